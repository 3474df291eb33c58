#pragma once
#include <utility>
#include <vector>

#include "engine/bt/SharedVariable.h"
#include "game/behaviour/GameTask.h"

namespace game::tasks {

// The immediate tests: Success when the test holds.
#define GAME_ACTOR_TEST(Class, Slot)                 \
    class Class : public GameConditional {           \
    public:                                          \
        SharedMonsterController Slot;                \
        template <class V>                           \
        void Fields(V& v) {                          \
            v(#Slot, Slot);                          \
        }                                            \
        TaskStatus OnUpdate() override;              \
    };

GAME_ACTOR_TEST(IsAlive, source)
GAME_ACTOR_TEST(IsControlable, source)
GAME_ACTOR_TEST(IsMoveable, source)
GAME_ACTOR_TEST(IsDefensing, source)
GAME_ACTOR_TEST(IsStealthing, source)
GAME_ACTOR_TEST(IsPlayer, target)
GAME_ACTOR_TEST(IsInBattle, target)
#undef GAME_ACTOR_TEST

// Tests of two actors.
#define GAME_PAIR_TEST(Class)                        \
    class Class : public GameConditional {           \
    public:                                          \
        SharedMonsterController source;              \
        SharedMonsterController target;              \
        template <class V>                           \
        void Fields(V& v) {                          \
            v("source", source);                     \
            v("target", target);                     \
        }                                            \
        TaskStatus OnUpdate() override;              \
    };

GAME_PAIR_TEST(IsOpposite)
GAME_PAIR_TEST(IsSame)
GAME_PAIR_TEST(IsBetweenAttackRange)
GAME_PAIR_TEST(IsNotBetweenAttackRange)
#undef GAME_PAIR_TEST

// A wall between the actor and its target, cast from below the bodies.
class IsSeperateWithTarget : public GameConditional {
public:
    static constexpr float RaycastHeight = -5.0f;
    SharedMonsterController target;
    SharedMonsterController source;  // not read
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

class HasValidTarget : public GameConditional {
public:
    SharedMonsterController target;
    SharedMonsterController source;
    bool opposite = false;
    bool includeIgnoreBulletTarget = false;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("source", source);
        v("opposite", opposite);
        v("includeIgnoreBulletTarget", includeIgnoreBulletTarget);
    }
    TaskStatus OnUpdate() override;
};

// Health at or above (HighHealth) or at or below (LowHealth) percent of the maximum.
class HighHealth : public GameConditional {
public:
    engine::bt::SharedInt percent = 50;
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("percent", percent);
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

class LowHealth : public GameConditional {
public:
    engine::bt::SharedInt percent = 30;
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("percent", percent);
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

class IsDoingShot : public GameConditional {
public:
    SharedMonsterController source;
    engine::bt::SharedBool ai;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("ai", ai);
    }
    TaskStatus OnUpdate() override;
};

class IsStandFor : public GameConditional {
public:
    MonsterControllerTypes::Stand stand = MonsterControllerTypes::Stand::Undefined;
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("stand", stand);
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

class IsInBuff : public GameConditional {
public:
    SharedMonsterController target;
    SharedBuffType buff;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("buff", buff);
    }
    TaskStatus OnUpdate() override;
};

class IsFaceTo : public GameConditional {
public:
    SharedMonsterController source;
    engine::bt::SharedVector3 dir;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("dir", dir);
    }
    TaskStatus OnUpdate() override;
};

class IsSummonValid : public GameConditional {
public:
    engine::bt::SharedFloat lastSummonTime;
    float summonCooldown = 0.0f;
    template <class V>
    void Fields(V& v) {
        v("lastSummonTime", lastSummonTime);
        v("summonCooldown", summonCooldown);
    }
    TaskStatus OnUpdate() override;
};

// The target nearer than minDistance (IsInRange) or farther than maxDistance
// (IsOutRange); the distance is squared unless isSqrRoot.
class IsInRange : public GameConditional {
public:
    SharedMonsterController target;
    engine::bt::SharedFloat minDistance;
    bool isSqrRoot = false;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("minDistance", minDistance);
        v("isSqrRoot", isSqrRoot);
    }
    TaskStatus OnUpdate() override;
};

class IsOutRange : public GameConditional {
public:
    SharedMonsterController target;
    engine::bt::SharedFloat maxDistance;
    bool isSqrRoot = false;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("maxDistance", maxDistance);
        v("isSqrRoot", isSqrRoot);
    }
    TaskStatus OnUpdate() override;
};

// Some valid opposite actor is in the current room.
class HasEmeny : public GameConditional {
public:
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

// Some other live actor of the room, not neutral and not opposite, stands with the source.
class HasMate : public GameConditional {
public:
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

// The actor may act and attack now with its own default shot.
class IsAttackable : public GameConditional {
public:
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

// Full: the magazine holds bulletNumber or more; empty: at most one attack's cost is left.
class BulletFullOrEmpty : public GameConditional {
public:
    SharedMonsterController source;
    bool fullOrEmpty = false;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("fullOrEmpty", fullOrEmpty);
    }
    TaskStatus OnUpdate() override;
};

// The player holds a shoot input.
class IsInputShooting : public GameConditional {
public:
    template <class V>
    void Fields(V&) {}
    TaskStatus OnUpdate() override;
};

// The player stands within the source's vision range, inside the 90-degree cone it faces.
class IsPlayerInDetectRange : public GameConditional {
public:
    SharedMonsterController source;
    engine::Ref<MonsterController> player;
    template <class V>
    void Fields(V& v) {
        v("source", source);
    }
    void OnStart() override;
    TaskStatus OnUpdate() override;
};

// A hidden door among the current room's doors.
class IsCurrentRoomHasHiddenEntrance : public GameConditional {
public:
    template <class V>
    void Fields(V&) {}
    TaskStatus OnUpdate() override;
};

// Success once its event arrived; remembers an arrival between runs until "ClearEvent".
class ReceivedEvent : public GameConditional {
public:
    static constexpr const char* ClearEventName = "ClearEvent";
    engine::bt::SharedString eventName;
    engine::bt::SharedAny storedValue1;
    engine::bt::SharedAny storedValue2;
    engine::bt::SharedAny storedValue3;
    bool clearEventEnabled = false;
    bool eventReceived = false;
    bool registered = false;

    template <class V>
    void Fields(V& v) {
        v("eventName", eventName);
        v("storedValue1", storedValue1);
        v("storedValue2", storedValue2);
        v("storedValue3", storedValue3);
        v("clearEventEnabled", clearEventEnabled);
    }
    void OnStart() override;
    TaskStatus OnUpdate() override { return eventReceived ? TaskStatus::Success : TaskStatus::Failure; }
    void OnEnd() override;
    void OnBehaviorComplete() override;
    void OnReset() override { eventName.SetValue(""); }

private:
    void Unregister();
    std::vector<engine::bt::EventId> ids_;
};

// Running until the actor lost healthPercent of its maximum health within periodTime seconds.
class UntilDamagePeriod : public GameConditional {
public:
    SharedMonsterController source;
    engine::bt::SharedFloat periodTime;
    engine::bt::SharedFloat healthPercent;
    bool registered = false;
    bool result = false;
    std::vector<std::pair<float, float>> history;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("periodTime", periodTime);
        v("healthPercent", healthPercent);
    }
    void OnStart() override;
    TaskStatus OnUpdate() override { return result ? TaskStatus::Success : TaskStatus::Running; }
    void OnEnd() override { Unregister(); }
    void OnBehaviorComplete() override { Unregister(); }
    // Whether the window holds enough damage at now.
    bool Test(float now) const;

private:
    void Unregister();
    engine::bt::EventId id_ = 0;
};

} // namespace game::tasks
