/*
 * Declares the special cells of a dungeon floor; all derive from Voxel except the timed spike,
 * which is a plain component. Settings pass through Fields, while state built up during play stays
 * out of it. The pit and the stone work as a pair: the pit detects the stone, centres it and calls
 * FillHole, and each undoes its own part when enabled again with a living player. Ice and fire
 * share a base that follows the run's rule on enemies, whereas spikes follow it by themselves.
 */
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/common/EnumTraits.h"
#include "game/dungeon/Voxel.h"
#include "game/dungeon/Wall.h"
#include "game/settings/GameSettingLevel.h"
#include "game/settings/SettingRefs.h"

namespace game {

class GameManager;
class MonsterLotterySetting;
class PlayerController;

// Spikes hurt the actors that step on them. The player switches every spike
// of the same category off for a while, so standing still hurts once per
// interval. The category mask is shared by all spikes and starts at None
// with each run.
class Spikes : public Voxel {
public:
    // The values are bits of the shared mask, so a new category needs an unused bit, such as 4.
    ENGINE_ENUM(Category, int32_t, Flags, None = 0, Basic = 1, Red = 2);

    using Drop = Wall::Drop;  // a drop roll as walls make it

    // Multiplies the run's level damage to give the damage to the player.
    float damageFactor = 0.0f;
    // Multiplies the finished player damage, not the level damage.
    float enemyDamageFactor = 0.0f;
    bool ignoreShield = false;
    bool ignoreDefend = false;
    Category category = Category::Basic;
    engine::Ref<engine::GameObject> enableRenderer;
    engine::Ref<engine::GameObject> disableRenderer;
    std::vector<Drop> drops;
    static engine::Event<> OnEnableChanges;
    std::vector<engine::Ref<engine::Collider>> colliders;  // inside the trigger region
    // Filled by Start from the run, hence not among the Fields.
    int32_t damage = 0;

    template <class V>
    void Fields(V& v) {
        Voxel::Fields(v);
        v("damageFactor", damageFactor);
        v("enemyDamageFactor", enemyDamageFactor);
        v("ignoreShield", ignoreShield);
        v("ignoreDefend", ignoreDefend);
        v("category", category);
        v("enableRenderer", enableRenderer);
        v("disableRenderer", disableRenderer);
        v("drops", drops);
    }

    static int32_t Disable();
    // Replaces the whole mask. To change one category, combine its bit with the value that
    // Disable() returns, or the others are switched as well.
    static void Disable(int32_t mask);
    bool AffectEnemies() const { return affectEnemies_; }
    void AffectEnemies(bool value);
    // With mask 1, Basic is off and Red is on, since 2 & 1 is 0. A cell of category None is on
    // whatever the mask says.
    bool Enable() const { return (static_cast<int32_t>(category) & Disable()) == 0; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void ApplyDamage(engine::Collider* c);
    void OnSpikesEnableChanges();
    void OnNegativeTrapsAffectEnemiesChanges(bool to, bool from);

private:
    static int32_t& Mask();
    bool affectEnemies_ = false;
    // Handles of the two subscriptions, kept so that OnDisable can remove exactly what OnEnable
    // added.
    uint64_t enableListener_ = 0;
    uint64_t trapsListener_ = 0;
};

// Harmful terrain (ice, fire) also follows the run's rule for enemies.
class TrapCell : public Voxel {
public:
    bool AffectEnemies() const { return affectEnemies_; }
    void AffectEnemies(bool value);
    void OnEnable() override;
    void OnDisable() override;
    void OnNegativeTrapsAffectEnemiesChanges(bool to, bool /*from*/) { AffectEnemies(to); }

protected:
    bool affectEnemies_ = false;
    uint64_t trapsListener_ = 0;
};

// Applies Cold on entry only; staying on the cell does not renew it. The amount depends on the
// save's current level.
class Ice : public TrapCell {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

// Applies Burn on entry, with the same amount at every level.
class Fire : public TrapCell {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

// Derives from Voxel directly, so the rule on enemies does not change its layer.
class SpeedUp : public Voxel {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};

class RollingStone;

// A pit that blocks the way until a pushed stone fills it.
class Hole : public Voxel {
public:
    // Largest distance between the centres of stone and pit at which the stone drops in. One value
    // serves all pits.
    static float throshold;
    // Switched off while the pit is filled, which opens the way.
    std::vector<engine::Ref<engine::Collider>> colliders;
    // Doubles as the "is filled" state: while set, further stones are ignored.
    engine::Ref<RollingStone> filledStone;

    template <class V>
    void Fields(V& v) {
        Voxel::Fields(v);
        v("colliders", colliders);
    }

    void OnEnable() override;
    void OnWallEnter(engine::GameObject* o);
    // Repeats the entry test during contact, because a stone usually touches the edge before its
    // centre is close enough.
    void OnWallStay(engine::GameObject* o) { OnWallEnter(o); }
    void OnWallExit(engine::GameObject*) {}
    void FillWithRollingStone(RollingStone* stone);
    void Reset();
};

// A stone the player pushes by walking into its sides.
class RollingStone : public Voxel {
public:
    // Names the direction the stone moves, not the side touched: a push on its left side is Right.
    enum class Status : int32_t { Idle = 0, Left = 1, Top = 2, Right = 3, Down = 4 };

    // Distance per bullet spent by the pusher; at 0 pushing is free.
    float consumeDistance = 0.0f;
    float pushSpeed = 1.0f;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Animation> fillAnimatin;
    std::vector<engine::Ref<engine::Collider>> colliders;
    engine::Ref<engine::GameObject> model;
    AudioClipRef dropHoleSound;
    engine::Ref<engine::AudioSource> audioSource;
    // World position of the stone at its first enable, while initModelPos is local to the model's
    // parent.
    engine::Vector3 initPos;
    engine::Vector3 initModelPos;
    // Set only during a push; this player's movement is constrained until the reference is
    // cleared.
    engine::Ref<PlayerController> pusher;
    float movedDistance = 0.0f;
    engine::Vector3 lastPosition;
    Status status = Status::Idle;

    template <class V>
    void Fields(V& v) {
        Voxel::Fields(v);
        v("consumeDistance", consumeDistance);
        v("pushSpeed", pushSpeed);
        v("body", body);
        v("fillAnimatin", fillAnimatin);
        v("colliders", colliders);
        v("model", model);
        v("dropHoleSound", dropHoleSound);
        v("audioSource", audioSource);
    }

    bool Pushing() const { return pushing_; }
    void Pushing(bool value);
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionStay(engine::Collision& contact) override;
    void OnFirstCollisionEnter(engine::Collision& contact) override;
    void OnLatestCollisionExist(engine::Collision& contact) override;
    void Reset();
    Status CheckPushStatus(const engine::Collision& contact, MonsterController* pusher) const;
    void ShowTalkNotice(MonsterController* actor);
    void SetStatus(Status s, PlayerController* pusher);
    void SetPusher(PlayerController* p, Status s);
    void ConsumeBullet(int32_t count);
    void FillHole();
    void Filled();

private:
    static PlayerController* PlayerOf(const engine::Collision& contact);
    bool pushing_ = false;
    // Tells the first enable, which records the home position, from later ones, which return to
    // it.
    bool initialised_ = false;
};

// Carries the player to another room of the named kinds.
class Portal : public Voxel {
public:
    std::vector<GameSettingLevelTypes::Level::Room::Type> types;
    // Both flags widen the search by type only; the fallback to a neighbouring room does not look
    // at them.
    bool includeCurrent = false;
    bool includeUndiscovered = false;

    template <class V>
    void Fields(V& v) {
        Voxel::Fields(v);
        v("types", types);
        v("includeCurrent", includeCurrent);
        v("includeUndiscovered", includeUndiscovered);
    }

    void OnTriggerEnter(engine::Collider* other) override;
};

// Ground that gives way once, on about half of the player's entries.
class CrackedGround : public Voxel {
public:
    // Shown once the ground has given way, while crackedVoxel is the look before that.
    engine::Ref<engine::GameObject> voxel;
    engine::Ref<engine::GameObject> crackedVoxel;
    // Goes from true to false once and then blocks any further use.
    bool cracked = true;

    template <class V>
    void Fields(V& v) {
        Voxel::Fields(v);
        v("voxel", voxel);
        v("crackedVoxel", crackedVoxel);
    }

    bool SkillShouldApply(Monster* target) override;
    bool ApplySkill(Monster* target) override;
};

// Raises and lowers a spike object on a timer.
class SpikeTrap : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    engine::Ref<engine::Transform> spike;
    std::string playerTag = "Player";
    float activeDuration = 2.0f;
    float inactiveDuration = 2.0f;
    bool startActive = true;
    bool randomize = false;
    bool isActive = false;

    template <class V>
    void Fields(V& v) {
        v("spike", spike);
        v("playerTag", playerTag);
        v("activeDuration", activeDuration);
        v("inactiveDuration", inactiveDuration);
        v("startActive", startActive);
        v("randomize", randomize);
    }

    void Start() override;
    void SetActive();
    void SetInactive();
    bool GetStatus() const { return isActive; }

private:
    // Length of the next phase: the given duration, or a random one around it when randomize is
    // set.
    float Span(float duration) const;
};

} // namespace game
