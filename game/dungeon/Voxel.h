#pragma once
#include <cstdint>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Collider;
class GameObject;
struct Collision;
} // namespace engine

namespace game {

class Monster;
class MonsterController;
class Room;
namespace Settings {
class SkillSetting;
}

// A terrain cell. Below quality 0 it cannot be destroyed by hits; 0 has hit
// points and goes by soft damage; 1 or more goes after exactly that many
// strong hits (2 or more is a rare cell). It counts the bodies touching it,
// may apply a skill to the player walking in, and hands shot particles that
// hit it to their shot.
class Voxel : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    int32_t quality = -1;
    float hp = -1.0f;
    TemplateRef destroyEffect;
    engine::Ref<engine::Animator> animator;
    AssetRef<Settings::SkillSetting> onTriggerEnterSkill;
    static const int shakeHash;
    std::map<engine::GameObject*, int32_t> collisions;  // contacts per touching object
    int32_t hitted = 0;  // strong hits taken

    template <class V>
    void Fields(V& v) {
        v("quality", quality);
        v("hp", hp);
        v("destroyEffect", destroyEffect);
        v("animator", animator);
        v("onTriggerEnterSkill", onTriggerEnterSkill);
    }

    engine::Collider* Collider() const { return collider_.get(); }

    void Awake() override;
    void OnDisable() override;

    // The largest hit a soft cell can take (2^31): every cell of quality 0 breaks.
    static constexpr float SmashDamage = 2147483648.0f;

    // True when the hit counted or destroyed the cell.
    bool DamageStrong(MonsterController* source);
    // True when the soft damage was applied.
    bool DamageWeak(float damage, MonsterController* source);
    void Shake();
    // Takes the cell out of play: bodies pass at once, the object goes at the end of the frame.
    virtual void Remove(Room* room);
    void PlayDestroyEffect();

    virtual bool DamageShouldApply(bool strong, MonsterController* source);
    virtual bool SkillShouldApply(Monster* target);
    virtual bool ApplySkill(Monster* target);
    virtual void OnFirstCollisionEnter(engine::Collision& contact);
    virtual void OnLatestCollisionExist(engine::Collision& contact);

    virtual void OnCollisionEnter(engine::Collision& contact);
    virtual void OnCollisionStay(engine::Collision& contact);
    virtual void OnCollisionExit(engine::Collision& contact);
    virtual void OnTriggerEnter(engine::Collider* other);
    virtual void OnTriggerStay(engine::Collider* other);
    virtual void OnTriggerExit(engine::Collider* other);

protected:
    // The model and actor of a body, or none: cells react only to actors.
    static Monster* ModelOf(engine::Collider* other);

private:
    void OnParticleCollision(engine::GameObject* other);

    engine::Ref<engine::Collider> collider_;
};

} // namespace game
