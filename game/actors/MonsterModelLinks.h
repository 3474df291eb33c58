#pragma once
#include <memory>
#include <string_view>

#include "game/actors/Monster.h"

namespace engine {
class AudioClip;
class GameObject;
class Transform;
struct Vector3;
} // namespace engine

namespace game {

class MonsterController;

// What the species model asks of its actor and of the run controller, in one
// place; every call accepts a missing actor or run controller.
namespace links {

Monster::BulletPool* MirrorBullets(MonsterController* c);
bool InBattle(MonsterController* c);
Monster* ModelOf(MonsterController* c);
Monster::Stand StandOf(MonsterController* c);
Monster::Type TypeOf(MonsterController* c);
float BodySizeScale(MonsterController* c);
bool Alive(MonsterController* c);
bool IsPlayer(MonsterController* c);
float VisionRange(MonsterController* c);
float Dmgf(MonsterController* c);
Monster::ShotInfoPtr GetShotInfo(MonsterController* c, Monster* model);
void ShotBullet(MonsterController* c, const Monster::ShotInfoPtr& info);
bool HasAbilityTag(MonsterController* c, std::string_view tag);
int GetAbilityTagSum(MonsterController* c, std::string_view tag);
void PlaySoundEffect(MonsterController* c, int idx, float volume);
void PlayAudio(MonsterController* c, const std::shared_ptr<engine::AudioClip>& clip, float volume);
void OnInteract(MonsterController* c, bool interact);
void ApplySkill(Settings::SkillSetting* skill, MonsterController* source, const engine::Vector3& center);
bool PlayerHasAbilityTag(std::string_view tag);

// Effects through the run controller: a template under its effect root at a
// world position, a named effect under a parent, and the current room's node.
engine::GameObject* SpawnInWorld(engine::GameObject* original, const engine::Vector3& worldPosition);
engine::GameObject* SpawnInWorld(const engine::Template& effect, const engine::Vector3& worldPosition);
engine::GameObject* NamedEffect(const std::string& name, engine::Transform* parent);
engine::GameObject* NamedEffectInWorld(const std::string& name, const engine::Vector3& worldPosition);
engine::GameObject* EffectInRoom(const std::string& name);
engine::GameObject* EffectInRoom(const engine::Template& effect);

} // namespace links
} // namespace game
