#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/Task.h"
#include "engine/bt/TaskStatus.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/behaviour/SharedVariables.h"

namespace game {
class Room;
}

namespace game::tasks {

using engine::bt::TaskStatus;

// Game time: scales with the time scale and stands still in pauses and hit-stops.
float Now();
// The run's level cooldown factor (1 outside a run).
float LevelCooldownFactor();
// The slot's actor when it is alive, else none.
MonsterController* Alive(const SharedMonsterController& slot);
// The run's current room; none outside a run or between rooms.
Room* CurrentRoom();
// Adds stress to the run camera's skill shake; nothing without a camera.
void ShakeSkill(float stress);
// The task's own position (its tree's object), zero without one.
engine::Vector3 OwnPosition(const engine::bt::Task& task);
engine::Vector2 Flat(const engine::Vector3& v);
// Writes the tree's "Attacking" flag when the tree declares it.
void SetAttacking(const engine::bt::Task& task, bool attacking);
// The log line of an input left unset: names the tree and the task.
void LogMissing(const engine::bt::Task& task, std::string_view input);

// A start time that does not run while the tree is paused.
struct PausedClock {
    float startTime = 0.0f;
    float pauseTime = 0.0f;
    void Start() { startTime = Now(); }
    void Pause(bool paused) {
        if (paused) pauseTime = Now();
        else startTime += Now() - pauseTime;
    }
    float Elapsed() const { return Now() - startTime; }
};

// The base of the game's tasks: a missing input fails the tick, and the
// first time also says which tree and task lacked it.
template <class Base>
class GameTask : public Base {
protected:
    TaskStatus Missing(std::string_view input) {
        if (!warned_) LogMissing(*this, input);
        warned_ = true;
        return TaskStatus::Failure;
    }
    // The actor of the slot when alive; logs when the author left the slot
    // unset (a bound variable that holds no actor yet is no fault).
    MonsterController* Need(const SharedMonsterController& slot, std::string_view input) {
        if (slot.isNone() || (!slot.isShared() && !slot.value())) {
            Missing(input);
            return nullptr;
        }
        return Alive(slot);
    }

    // One handler for the event whatever its argument count (0 to 3 untyped);
    // heard(args, count). The ids go into ids.
    template <class F>
    void RegisterAnyArity(const std::string& name, F heard, std::vector<engine::bt::EventId>& ids) {
        using engine::bt::BoxedValue;
        ids.push_back(this->RegisterEvent(name, [heard] { heard(nullptr, 0); }));
        ids.push_back(this->RegisterEvent(name, [heard](const BoxedValue& a) {
            const BoxedValue args[] = {a};
            heard(args, 1);
        }));
        ids.push_back(this->RegisterEvent(name, [heard](const BoxedValue& a, const BoxedValue& b) {
            const BoxedValue args[] = {a, b};
            heard(args, 2);
        }));
        ids.push_back(this->RegisterEvent(name, [heard](const BoxedValue& a, const BoxedValue& b, const BoxedValue& c) {
            const BoxedValue args[] = {a, b, c};
            heard(args, 3);
        }));
    }
    void UnregisterAll(std::vector<engine::bt::EventId>& ids) {
        for (auto id : ids) this->UnregisterEvent(id);
        ids.clear();
    }
    // Stores the arguments in order into the slots that are set.
    static void StoreArguments(const engine::bt::BoxedValue* args, int count, engine::bt::SharedAny& a,
                               engine::bt::SharedAny& b, engine::bt::SharedAny& c) {
        engine::bt::SharedAny* slots[] = {&a, &b, &c};
        for (int i = 0; i < count && i < 3; ++i)
            if (!slots[i]->isNone()) slots[i]->SetBoxedValue(args[i]);
    }

private:
    bool warned_ = false;
};

using GameAction = GameTask<engine::bt::Action>;
using GameConditional = GameTask<engine::bt::Conditional>;

} // namespace game::tasks
