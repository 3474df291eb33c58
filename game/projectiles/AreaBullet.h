#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Collider;
}

namespace game {

class MainBullet;
class Monster;
namespace Settings {
class SkillSetting;
}

// A re-hit list shared by every area of one group name, across shots and
// actors: a target leaves it after clearInterval / speed seconds.
class AreaTargetGroup : public engine::Component {
public:
    float clearInterval = 1.0f;
    std::string groupName;
    // Weak handles: a target gone from the scene simply no longer counts.
    static std::map<std::string, std::vector<engine::Ref<engine::GameObject>>>& targetMap();
    // The run is over: every group forgets its targets.
    static void ClearAll();

    template <class V>
    void Fields(V& v) {
        v("clearInterval", clearInterval);
        v("groupName", groupName);
    }

    bool ContainsTarget(const engine::GameObject* object) const;
    void InsertTarget(engine::GameObject* object, float speed);
};

// A trigger area of a shot: whatever enters or stays in it is hit, once per
// interval per target; it may creep toward the nearest enemy.
class AreaBullet : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    float damage = 1.0f;
    float softss = 0.0f;
    float hardss = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    float follow = 0.0f;    // creeping speed
    float interval = 1.0f;  // 0 or less: on entry only
    bool truedamage = false;
    bool indirect = false;
    AssetRef<Settings::SkillSetting> hitSkill;
    TemplateRef hitEffect;
    engine::Ref<MainBullet> main;
    std::vector<engine::Ref<engine::Collider>> colliders;
    engine::Ref<AreaTargetGroup> targetGroup;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Vector3 originPosition;

    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("softss", softss);
        v("hardss", hardss);
        v("force", force);
        v("impulse", impulse);
        v("follow", follow);
        v("interval", interval);
        v("truedamage", truedamage);
        v("indirect", indirect);
        v("hitSkill", hitSkill);
        v("hitEffect", hitEffect);
        v("main", main);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool ContainsTarget(const engine::GameObject* object) const;
    void InsertTarget(engine::GameObject* object, float unused);
    void DamageObject(engine::GameObject* object);
    void Interrupt();
    void OnTriggerEnter(engine::Collider* other);
    void OnTriggerStay(engine::Collider* other);

private:
    engine::Routine ForgetAfter(engine::Ref<engine::GameObject> object, float seconds);
};

// A two-dimensional trigger area kept for its authored values: it changes
// nothing in the game.
class Area : public engine::Component {
public:
    float damageMod = 0.1f;
    float speedMod = -0.5f;
    float interval = 1.0f;
    float elapsed = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("damageMod", damageMod);
        v("speedMod", speedMod);
        v("interval", interval);
        v("elapsed", elapsed);
    }

    void FixedUpdate() override;
    bool NeedUpdateTargets() const { return damageMod > 0.0f; }
    void InsertTarget(Monster*) {}
    void RemoveTarget(Monster*) {}
};

} // namespace game
