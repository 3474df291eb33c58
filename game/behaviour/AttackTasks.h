/*
 * Declares the attack, defend and skill nodes of the monsters' behaviour trees, together with the
 * state they carry between ticks. Each task lists its configurable members to a visitor in Fields,
 * while phases, clocks and remembered times stay out of that list. OnStart and OnReset renew the
 * phase of a timed task but leave its last attack or defend time alone, so that cooldowns last
 * across runs. Tasks that hold something outside themselves, such as event handlers or a buff,
 * override OnEnd to let go of it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/bt/Composites.h"
#include "engine/bt/SharedVariable.h"
#include "engine/core/Object.h"
#include "game/behaviour/GameTask.h"

namespace game::tasks {

// The timed attack: warn (prepare), shoot, rest; Failure in cooldown.
// Phases: -1 interrupted, 0 ready, 1 preparing, 2 shooting, 3 resting.
class Attack : public GameAction {
public:
    // What a tick in cooldown reads and writes (its start, its update) comes
    // first, on the task's first lines.
    int state = 0;
    // Zero stands for no attack yet and lets OnStart place the staggered time.
    float lastAttackTime = 0.0f;
    // Skips the cooldown check and nothing else; the preparation and the rest still apply.
    bool force = false;
    bool bubble = true;
    // The working copies of prepareTime and idleTime, scaled by the actor's difficulty when the
    // attack leaves phase 0.
    float prepareDuration = 0.0f;
    float idleDuration = 0.0f;
    PausedClock clock;
    SharedMonsterController source;
    engine::bt::SharedFloat cooldown;
    engine::bt::SharedFloat prepareTime;
    engine::bt::SharedFloat idleTime;
    engine::bt::SharedBool startWithSameLastAttackTime = false;
    SharedMonsterController target;
    engine::bt::SharedFloat speed = 1.0f;
    engine::bt::SharedBool disableAutoAim;
    engine::bt::SharedBool moving;
    // When empty, the standard attack bubble is shown instead of a spoken line.
    std::string talk;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("prepareTime", prepareTime);
        v("idleTime", idleTime);
        v("cooldown", cooldown);
        v("speed", speed);
        v("startWithSameLastAttackTime", startWithSameLastAttackTime);
        v("disableAutoAim", disableAutoAim);
        v("moving", moving);
        v("force", force);
        v("bubble", bubble);
        v("talk", talk);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void OnPause(bool paused) override { clock.Pause(paused); }
    // The handlers must also go when the whole tree completes, or they would go on writing to this
    // task.
    void OnBehaviorComplete() override { Unregister(); }
    void OnReset() override { state = 0; }

private:
    TaskStatus Wait(MonsterController* actor);
    void Register();
    void Unregister();
    // The ids mean something only while registered_ is true; Unregister does not clear them.
    engine::bt::EventId onAttack_ = 0;
    engine::bt::EventId onInterrupt_ = 0;
    bool registered_ = false;
};

// The defend dash, in cooldown between two of this node's.
class Defend : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedFloat cooldown;
    engine::bt::SharedFloat speed = 1.0f;
    engine::bt::SharedFloat distance = 1.0f;
    // The largest random change to distance, up or down, drawn anew for each dash that gets past
    // the cooldown.
    engine::bt::SharedFloat distanceDiff = 0.0f;
    bool reverse = false;
    bool transverse = false;
    // With a target present, raycast wins over transverse, and transverse over reverse.
    bool raycast = false;

    // Stamped when the actor accepts the dash, not when the dash ends, so the dash itself uses up
    // part of the cooldown.
    float lastDefendTime = 0.0f;
    bool defensing = false;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("cooldown", cooldown);
        v("speed", speed);
        v("distance", distance);
        v("distanceDiff", distanceDiff);
        v("reverse", reverse);
        v("transverse", transverse);
        v("raycast", raycast);
    }

    void OnStart() override { defensing = false; }
    TaskStatus OnUpdate() override;
    void OnReset() override { defensing = false; }
};

// Marks the target's place, waits, then strikes it with a skill through the
// scripted attack. The Rage it gives is taken back however the task ends.
class AreaAttack : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedFloat delay;
    engine::bt::SharedFloat radius;
    engine::bt::SharedFloat speed;
    SharedSkill skill;
    engine::bt::SharedObject warnning;

    int state = 0;
    // Chosen once in the first phase and then fixed, so a target that walks away leaves the strike
    // behind.
    engine::Vector3 targetPosition;
    engine::Ref<engine::GameObject> go;
    PausedClock clock;
    // 0 while the strike is pending, 1 when it left the target's HP undiminished, -1 when the HP
    // dropped or no strike was possible.
    int result = 0;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("delay", delay);
        v("radius", radius);
        v("speed", speed);
        v("skill", skill);
        v("warnning", warnning);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
    // After a normal finish this is the second Clear, which finds the references already null.
    void OnEnd() override { Clear(); }
    void OnPause(bool paused) override { clock.Pause(paused); }
    void OnReset() override { Clear(); }

private:
    void Clear();
    void Strike();
    void DropWarning();
    void DropRage();
    engine::Ref<MonsterController> raged_;  // the actor holding this task's Rage
};

// A stomp: the scripted attack's moment applies the skill and shakes the room.
class Earthquake : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    SharedSkill skill;
    engine::bt::SharedInt damage;
    engine::bt::SharedFloat speed;
    // Counted from the start of the task, with the wind-up of the stomp included.
    engine::bt::SharedFloat duration;
    engine::bt::SharedFloat force;
    engine::bt::SharedObject effect;

    int state = 0;
    PausedClock clock;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("skill", skill);
        v("damage", damage);
        v("speed", speed);
        v("duration", duration);
        v("force", force);
        v("effect", effect);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override { state = 0; }
    void OnPause(bool paused) override { clock.Pause(paused); }
    void OnReset() override { state = 0; }

private:
    void Quake();
};

// Applies a skill when it starts.
class UseSkill : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    SharedSkill skill;
    // When false, the skill is applied at the task's own position and center is ignored.
    engine::bt::SharedBool useCenter;
    engine::bt::SharedVector3 center;
    // Settled in OnStart and merely repeated by OnUpdate, so the skill is applied once per run.
    TaskStatus result = TaskStatus::Failure;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("skill", skill);
        v("useCenter", useCenter);
        v("center", center);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override { return result; }

protected:
    bool Apply();
};

// Applies its skill on every arrival of the named event while registered.
class UseSkillOnEvent : public UseSkill {
public:
    engine::bt::SharedString eventName;
    engine::bt::SharedAny storedValue1;
    engine::bt::SharedAny storedValue2;
    engine::bt::SharedAny storedValue3;
    // May turn true between two runs, as the handler can stay registered after a run without an
    // arrival.
    bool eventReceived = false;
    bool registered = false;

    template <class V>
    void Fields(V& v) {
        UseSkill::Fields(v);
        v("eventName", eventName);
        v("storedValue1", storedValue1);
        v("storedValue2", storedValue2);
        v("storedValue3", storedValue3);
    }

    void OnStart() override;
    // The task does not wait in Running: a tick before the arrival fails, and the tree has to come
    // back to it.
    TaskStatus OnUpdate() override { return eventReceived ? TaskStatus::Success : TaskStatus::Failure; }
    void OnEnd() override;
    void OnBehaviorComplete() override;
    void OnReset() override { eventName.SetValue(""); }

private:
    void Arrived(const engine::bt::BoxedValue* args, int count);
    void Unregister();
    std::vector<engine::bt::EventId> ids_;
};

// Stamps the next time: nowtime + cooldown x the level factor.
class Cooldown : public GameAction {
public:
    engine::bt::SharedFloat nowtime;
    engine::bt::SharedFloat cooldown;
    engine::bt::SharedFloat nexttime;

    template <class V>
    void Fields(V& v) {
        v("nowtime", nowtime);
        v("cooldown", cooldown);
        v("nexttime", nexttime);
    }

    TaskStatus OnUpdate() override;
    // Clears the shared variables themselves, so a node sharing them would see the zeros too.
    void OnReset() override {
        nowtime.SetValue(0.0f);
        cooldown.SetValue(0.0f);
        nexttime.SetValue(0.0f);
    }
};

// A sequence that, after a success, fails without running a child until its
// cooldown has passed in real time (pauses included).
class SequenceWithCooldown : public engine::bt::Sequence {
public:
    engine::bt::SharedFloat cooldown;
    float cooldownMultiplier = 1.0f;
    // Negative until the first success, which InCooldown reads as no cooldown. A cooldown of zero
    // or less is never stamped.
    float lastSucessTime = -1.0f;
    // Carries the final status from OverrideStatus to OnEnd, which then puts it back to Success
    // for the next run.
    TaskStatus executionStatusKept = TaskStatus::Success;

    template <class V>
    void Fields(V& v) {
        v("cooldown", cooldown);
    }

    void OnAwake() override;
    // Blocking the children is half of the work; OverrideStatus also has to turn the result into
    // Failure.
    bool CanExecute() const override { return !InCooldown() && Sequence::CanExecute(); }
    TaskStatus OverrideStatus(TaskStatus status) override;
    void OnEnd() override;
    bool InCooldown() const;
};

} // namespace game::tasks
