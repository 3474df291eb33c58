#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class SphereCollider;
}

namespace game {

namespace Settings {
class SkillSetting;
}

// An area hit: everything in a sphere around a point. Its sphere collider
// gives the radius (and, for hits made by a shot's play or an animation
// event, the centre).
class SphereHit : public engine::Component {
public:
    bool absolute = false;  // damage is the hit's factor unchanged
    float damage = 1.0f;
    float softss = 0.0f;
    float hardss = 0.0f;
    float shake = 0.0f;
    float slowdown = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    bool ignoreWall = false;  // otherwise the area always reaches walls
    bool truedamage = false;
    bool indirect = false;
    bool defended = false;
    engine::Ref<SphereHit> subhit;
    TemplateRef effect;
    TemplateRef hiteff;
    engine::Ref<engine::SphereCollider> sphere;
    AssetRef<Settings::SkillSetting> skill;
    AssetRef<Settings::SkillSetting> voxelHitSkill;
    int strongDamageProbability = 0;  // per mille

    template <class V>
    void Fields(V& v) {
        v("absolute", absolute);
        v("damage", damage);
        v("softss", softss);
        v("hardss", hardss);
        v("shake", shake);
        v("slowdown", slowdown);
        v("force", force);
        v("impulse", impulse);
        v("ignoreWall", ignoreWall);
        v("truedamage", truedamage);
        v("indirect", indirect);
        v("defended", defended);
        v("subhit", subhit);
        v("effect", effect);
        v("hiteff", hiteff);
        v("sphere", sphere);
        v("skill", skill);
        v("voxelHitSkill", voxelHitSkill);
        v("strongDamageProbability", strongDamageProbability);
    }

    void Awake() override;
    // The world position of the sphere's centre (the object's without one).
    engine::Vector3 WorldCenter() const;
    // The mean of the sphere's world scale factors times its radius; 0 without one.
    float WorldRadius() const;
};

} // namespace game
