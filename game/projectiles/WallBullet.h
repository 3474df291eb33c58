#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/events/EventQueue.h"
#include "engine/math/Vector3.h"
#include "game/common/DynamicAttribute.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/settings/SettingRefs.h"

namespace engine {
struct Collision;
class Collider;
} // namespace engine

namespace game {

class MainBullet;
class Monster;
class MonsterController;
class SphereHit;
class Voxel;
namespace Settings {
class SkillSetting;
}

// A solid collider part of a shot (a wall, a blade, a ram): it hurts the
// opposite monsters and the terrain it touches, once per interval per
// target, and as a body part stands for its owner's body.
class WallBullet : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    float damage = 1.0f;
    float softss = 0.0f;
    float hardss = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    float rforce = 0.0f;  // recoil on the owner after a monster hit
    bool asBody = false;
    float bodyDamage = 0.0f;
    bool truedamage = false;
    bool indirect = false;
    bool defended = false;
    bool constantLayer = false;
    float interval = 1.0f;  // re-hit interval per target; 0 or less: none
    float updateInterval = 0.0f;
    AssetRef<Settings::SkillSetting> skill;
    engine::Ref<SphereHit> updateHit;
    bool removeOnHit = false;
    engine::Ref<SphereHit> removeHit;  // one tick after the part goes off
    TemplateRef hitEffect;
    engine::Ref<MainBullet> main;
    std::vector<engine::Ref<engine::GameObject>> targets;
    DynamicFloatAttribute::ZonePtr damageResist;
    int layer = 0;

    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("softss", softss);
        v("hardss", hardss);
        v("force", force);
        v("impulse", impulse);
        v("rforce", rforce);
        v("asBody", asBody);
        v("bodyDamage", bodyDamage);
        v("truedamage", truedamage);
        v("indirect", indirect);
        v("defended", defended);
        v("constantLayer", constantLayer);
        v("interval", interval);
        v("updateInterval", updateInterval);
        v("skill", skill);
        v("updateHit", updateHit);
        v("removeOnHit", removeOnHit);
        v("removeHit", removeHit);
        v("hitEffect", hitEffect);
        v("main", main);
        v("layer", layer);
    }

    void OnEnable() override;
    void OnDisable() override;
    bool DamageTarget(Monster* target, const engine::Vector3& point);
    void DamageTarget(Voxel* target, const engine::Vector3& point);
    void Interrupt();

    // Engine entries: particles and body contacts.
    virtual void OnParticleCollision(engine::GameObject* other);
    virtual void OnContactBegin(engine::Collision& collision);
    virtual void OnContactStay(engine::Collision& collision);
    virtual void OnContactEnd(engine::Collision& collision);

protected:
    MonsterController* SourceController() const;
    // The owner's body no longer pushes against this part.
    void IgnoreOwnerShape(bool ignore);

private:
    bool InTargets(const engine::GameObject* object) const;
    void Remember(engine::GameObject* object);
    // An opposite monster in the contact: hit, recoil, forward; whether there was one.
    bool TouchMonster(engine::Collision& collision, bool begins);
    engine::Routine ForgetAfter(engine::Ref<engine::GameObject> object, float seconds);
    engine::Routine RepeatHit();
};

// A wall part that protects its owner while it is active.
class BodyBullet : public WallBullet {
public:
    float protectDamage = 0.0f;
    MonsterControllerTypes::BuffType protectBuff = MonsterControllerTypes::BuffType::None;
    bool protectSteal = false;
    DynamicFloatAttribute::ZonePtr immueDamage;
    DynamicAttribute<int32_t>::ZonePtr immueBuffMaskBit;
    DynamicAttribute<bool>::ZonePtr immueSteal;

    template <class V>
    void Fields(V& v) {
        WallBullet::Fields(v);
        v("protectDamage", protectDamage);
        v("protectBuff", protectBuff);
        v("protectSteal", protectSteal);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnParticleCollision(engine::GameObject* other) override;
    void OnContactBegin(engine::Collision& collision) override;
    void OnContactStay(engine::Collision& collision) override;
    void OnContactEnd(engine::Collision& collision) override;
};

// Makes a wall part's closing sphere hit one tick after the part went off.
class WallBulletOnDisabledEvent : public engine::TimedEvent {
public:
    engine::Ref<WallBullet> wall;  // gone with the part: no hit
    void Execute() override;
    void Reset() override { wall.reset(); }
};

} // namespace game
