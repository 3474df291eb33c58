/*
 * Declares behaviour tree actions that change actors, copy shared variables or write readings into
 * them. Each class keeps its inputs and outputs as shared slots and names them in Fields for a
 * visitor; OnUpdate then reads the inputs and stores the outputs. CopySlot has its whole body here
 * because it is a template that the classes below it instantiate.
 */
#pragma once
#include "engine/bt/SharedVariable.h"
#include "game/behaviour/GameTask.h"
#include "game/dungeon/Wall.h"

namespace game::tasks {

// The target dies by the source's hand (no triggers).
class Kill : public GameAction {
public:
    // Passed on to the victim without a check; only target has to be set.
    SharedMonsterController source;
    SharedMonsterController target;
    // The visitor knows each slot by the quoted name, so a slot left out here stays unknown to it,
    // and changing a string renames the slot even if the member keeps its name.
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
    }
    TaskStatus OnUpdate() override;
};

// Works for a source that is no longer alive too, since OnUpdate tests only for null.
class KillAllSummons : public GameAction {
public:
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

// The actor leaves quietly.
class Disappear : public GameAction {
public:
    SharedMonsterController source;
    template <class V>
    void Fields(V& v) {
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

class Stealth : public GameAction {
public:
    SharedMonsterController source;
    engine::bt::SharedFloat duration;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("duration", duration);
    }
    TaskStatus OnUpdate() override;
};

// Writes the source's health, its maximum and the percentage.
class GetHP : public GameAction {
public:
    SharedMonsterController source;
    // The three outputs are written together or not at all: without a source OnUpdate leaves
    // before the first SetValue and they keep their earlier values.
    engine::bt::SharedInt percent;
    engine::bt::SharedInt hp;
    engine::bt::SharedInt maxhp;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("percent", percent);
        v("hp", hp);
        v("maxhp", maxhp);
    }
    TaskStatus OnUpdate() override;
};

// The squared distance between the two actors (0 without a target).
class GetDistanceBetweenMonsters : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedFloat distance;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("distance", distance);
    }
    TaskStatus OnUpdate() override;
};

// Copies one slot into another; both are cleared on reset.
template <class TShared>
class CopySlot : public GameAction {
public:
    // The value to copy from; targetVariable is the one written.
    TShared targetValue;
    TShared targetVariable;
    template <class V>
    void Fields(V& v) {
        v("targetValue", targetValue);
        v("targetVariable", targetVariable);
    }
    TaskStatus OnUpdate() override {
        targetVariable.SetValue(targetValue.value());
        return TaskStatus::Success;
    }
    void OnReset() override {
        // The braces give the empty value of whatever type the slot holds, so one body serves
        // actors and walls.
        targetValue.SetValue({});
        targetVariable.SetValue({});
    }
};

// TShared is all that differs; the named classes give the registration macro a plain class name to
// work with.
class SetSharedMonsterController : public CopySlot<SharedMonsterController> {};
class SetSharedWall : public CopySlot<SharedWall> {};

class AngleToVector2 : public GameAction {
public:
    engine::bt::SharedInt angle;
    engine::bt::SharedVector2 vector2;
    template <class V>
    void Fields(V& v) {
        v("angle", angle);
        v("vector2", vector2);
    }
    TaskStatus OnUpdate() override;
    void OnReset() override {
        angle.SetValue(0);
        vector2.SetValue({});
    }
};

// Adds trauma to the camera's skill shake.
class ShakeScreen : public GameAction {
public:
    engine::bt::SharedFloat shake;
    // Governs the sound only; the shake happens either way.
    engine::bt::SharedBool audio;
    template <class V>
    void Fields(V& v) {
        v("shake", shake);
        v("audio", audio);
    }
    TaskStatus OnUpdate() override;
};

// Gives the source the buff; the new buffs go first in storedValue.
class GetBuff : public GameAction {
public:
    SharedMonsterController source;
    SharedBuffType buff;
    SharedBuffRemoveType removeType;
    SharedBuffStackType stackType;
    engine::bt::SharedFloat duration;
    engine::bt::SharedInt stack = 1;
    engine::bt::SharedBool absolute = false;
    engine::bt::SharedBool force = false;
    // Input as well as output: each success puts back a longer list, so buffs collect over several
    // runs, and a failure leaves it alone.
    SharedBuffList storedValue;
    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("buff", buff);
        v("removeType", removeType);
        v("stackType", stackType);
        v("duration", duration);
        v("stack", stack);
        v("absolute", absolute);
        v("force", force);
        v("storedValue", storedValue);
    }
    TaskStatus OnUpdate() override;
};

} // namespace game::tasks
