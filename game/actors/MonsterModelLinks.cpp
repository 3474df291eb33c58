/*
 * Stands between the monster model and its actor, the current run and the audio source, so the
 * model needs no null checks of its own. Actor queries fall back to fixed values when the actor is
 * missing. For a shot, GetShotInfo fills a request and ShotBullet passes it to the model. Effect
 * calls go through GameManager and give null without a run, except SpawnInWorld, which then places
 * the effect directly in the scene.
 */
#include "game/actors/MonsterModelLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Instantiate.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/projectiles/MainBullet.h"

namespace game::links {

// Only the player's actor shares one pool across its team.
Monster::BulletPool* MirrorBullets(MonsterController*) { return nullptr; }
bool InBattle(MonsterController* c) { return c && c->battle; }
Monster* ModelOf(MonsterController* c) { return c ? c->Monster() : nullptr; }
Monster::Stand StandOf(MonsterController* c) { return c ? c->stand : Monster::Stand::Undefined; }
Monster::Type TypeOf(MonsterController* c) { return c ? c->type : Monster::Type::Default; }
float BodySizeScale(MonsterController* c) { return c ? c->BodySizeScale() : 1.0f; }
bool Alive(MonsterController* c) { return c && c->HP > 0; }
bool IsPlayer(MonsterController* c) { return c && c->IsPlayer(); }

// A missing actor has type Default and so gets 30.
float VisionRange(MonsterController* c) {
    switch (TypeOf(c)) {
        case Monster::Type::Baby: return 25.0f;
        case Monster::Type::Wild: return 30.0f;
        case Monster::Type::Elite: return 40.0f;
        case Monster::Type::Boss: return 50.0f;
        default: return 30.0f;
    }
}

// The fallback of 2 applies only here. GetShotInfo without an actor leaves whatever dmgf a new
// ShotInfo starts with.
float Dmgf(MonsterController* c) { return c ? c->dmgf : 2.0f; }

// The plain request of the actor's own attack; ammunition rules fill it
// further once shooting is built.
Monster::ShotInfoPtr GetShotInfo(MonsterController* c, Monster* model) {
    // The request is always created, so the result is never null. Without a model, the template,
    // cost and plus keep their initial values.
    auto info = std::make_shared<Monster::ShotInfo>();
    info->shooter = c;
    info->monster = c;
    if (model) {
        info->shotTemplate = model->mainBullet();
        info->cost = model->attackAction().cost;
        info->plus = model->attackAction().plus;
    }
    if (c) info->dmgf = c->dmgf;
    return info;
}

// Firing through the actor's ammunition comes with shooting; until then the
// model places the shot itself.
void ShotBullet(MonsterController* c, const Monster::ShotInfoPtr& info) {
    // The shot is dropped when the actor, its model or the request is missing.
    if (Monster* const m = ModelOf(c); m && info) m->DoShot(info);
}

// Goes by the sum, not by mere presence, so a tag whose values add up to zero or less counts as
// absent.
bool HasAbilityTag(MonsterController* c, std::string_view tag) {
    return c && c->GetAbilityTagSum(std::string(tag), false) > 0;
}
int GetAbilityTagSum(MonsterController* c, std::string_view tag) {
    return c ? c->GetAbilityTagSum(std::string(tag), false) : 0;
}
void PlaySoundEffect(MonsterController*, int, float) {}
void PlayAudio(MonsterController* c, const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!c || !clip || !c->audio) return;
    // The blend is refreshed from AudioManager before each clip. Without a manager the clip still
    // plays with the source's current blend.
    if (const AudioManager* const am = AudioManager::instance()) c->audio->SetSpatialBlend(am->spatialBlend);
    c->audio->PlayOneShot(clip, volume);
}
void OnInteract(MonsterController*, bool) {}
void ApplySkill(Settings::SkillSetting*, MonsterController*, const engine::Vector3&) {}

namespace {

engine::Transform* EffectRoot() {
    GameManager* const gm = GameManager::instance();
    return gm ? gm->effect.get() : nullptr;
}

// Null when the run, the room or the room's effect node is missing, so callers test a single
// pointer.
engine::Transform* RoomEffectNode() {
    GameManager* const gm = GameManager::instance();
    Room* const room = gm ? gm->CurrentRoom() : nullptr;
    return room ? room->effect.get() : nullptr;
}

} // namespace

// The original must not be null, as its transform is read first. Its local position acts as an
// offset: an original at (0, 2, 0) spawned at (10, 5, 0) gets local position (10, 7, 0). That
// equals the world position only while the effect root sits at the origin without rotation or
// scale.
engine::GameObject* SpawnInWorld(engine::GameObject* original, const engine::Vector3& worldPosition) {
    // As the run controller places a world effect: under its effect root
    // (the scene without one) at the given position plus the original's own
    // local placement.
    engine::Transform* const from = original->transform();
    engine::GameObject* const copy = engine::Instantiate(original, EffectRoot(), false);
    if (!copy) return nullptr;
    copy->transform()->SetLocalPosition(worldPosition + from->localPosition());
    copy->transform()->SetLocalRotation(from->localRotation());
    copy->transform()->SetLocalScale(from->localScale());
    return copy;
}

// With a run, placement is left to GameManager. Without one, the copy has no parent and its own
// local position is added to the requested point.
engine::GameObject* SpawnInWorld(const engine::Template& effect, const engine::Vector3& worldPosition) {
    if (GameManager* const gm = GameManager::instance()) return gm->PlayEffect(effect, worldPosition);
    engine::GameObject* const go = engine::Instantiate(effect, nullptr, false);
    if (go) go->transform()->SetPosition(worldPosition + go->transform()->localPosition());
    return go;
}

engine::GameObject* NamedEffect(const std::string& name, engine::Transform* parent) {
    GameManager* const gm = GameManager::instance();
    return gm ? gm->PlayEffect(name, parent, engine::Vector3::zero) : nullptr;
}

engine::GameObject* NamedEffectInWorld(const std::string& name, const engine::Vector3& worldPosition) {
    GameManager* const gm = GameManager::instance();
    return gm ? gm->PlayEffect(name, worldPosition) : nullptr;
}

// Unlike SpawnInWorld there is no fallback to the scene: without a room node nothing is played.
engine::GameObject* EffectInRoom(const std::string& name) {
    GameManager* const gm = GameManager::instance();
    engine::Transform* const node = RoomEffectNode();
    return gm && node ? gm->PlayEffect(name, node, engine::Vector3::zero) : nullptr;
}

engine::GameObject* EffectInRoom(const engine::Template& effect) {
    GameManager* const gm = GameManager::instance();
    engine::Transform* const node = RoomEffectNode();
    return gm && node ? gm->PlayEffect(effect, node, engine::Vector3::zero) : nullptr;
}

// A run without a player also gives false, since HasAbilityTag accepts a null actor.
bool PlayerHasAbilityTag(std::string_view tag) {
    GameManager* const gm = GameManager::instance();
    return gm && HasAbilityTag(gm->player.get(), tag);
}

} // namespace game::links
