/*
 * Implements the common part of a timed effect: hooks that do nothing, the moving of its timer
 * fields, and the rules for inserting a kind already held. The timer fields live either in the
 * buff or in a holder's clock, and OnStack writes through them without needing to know which.
 */
#include "game/actors/Buff.h"

#include <algorithm>

#include "game/actors/MonsterController.h"

namespace game {

Buff::Buff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
           int32_t stack, MonsterController* origin)
    : duration(duration),
      removeType(removeType),
      rooms(rooms),
      stack(stack),
      source(source),
      origin(origin) {}

void Buff::OnInsert(Monster*) {}
void Buff::OnRemove(Monster*) {}
void Buff::OnUpdate(Monster*) {}
int32_t Buff::OnProtect(int32_t) { return 0; }

// Carries the current values along. All five fields must move together, because Clocked judges by
// elapsed alone.
void Buff::MoveClockTo(BuffClock* clock) {
    elapsed.MoveTo(clock ? &clock->elapsed : nullptr);
    interval.MoveTo(clock ? &clock->interval : nullptr);
    duration.MoveTo(clock ? &clock->duration : nullptr);
    removeType.MoveTo(clock ? &clock->removeType : nullptr);
    toRemove.MoveTo(clock ? &clock->toRemove : nullptr);
}

// Copies nothing: the clock must already hold the values and must not be null.
void Buff::RebindClock(BuffClock* clock) {
    elapsed.Rebind(&clock->elapsed);
    interval.Rebind(&clock->interval);
    duration.Rebind(&clock->duration);
    removeType.Rebind(&clock->removeType);
    toRemove.Rebind(&clock->toRemove);
}

int32_t Buff::ClampStack(int32_t value) const {
    // A kind may keep its bounds crossed (min above max); max wins then, as a
    // plain lower-then-upper clamp gives.
    return std::min(std::max(value, minStack), maxStack);
}

bool Buff::OnStack(Monster*, RemoveType newRemoveType, StackType newStackType,
                   float newDuration, int32_t newRooms, int32_t newStack) {
    if (toRemove) {
        // Revived as if freshly inserted.
        elapsed = 0.0f;
        duration = newDuration;
        rooms = newRooms;
        stack = newStack;
        removeType = newRemoveType;
        toRemove = false;
        return true;
    }

    StackType rule = StackType::Ignore;
    // A buff that never ends ignores further insertions, whatever rule is asked for.
    if (removeType != RemoveType::Never)
        rule = newStackType == StackType::Auto ? stackType : newStackType;
    // Equal stacks count as an override, so inserting 3 over 3 refreshes the timers.
    if (rule == StackType::Stronger) rule = stack > newStack ? StackType::Ignore : StackType::Override;

    const bool sameRemoveType = removeType == newRemoveType;
    switch (rule) {
    case StackType::Override:
        // Remove types are compared as bit flags, and one shared bit is enough. With none shared
        // the buff stays as it was, yet the caller is still told it was applied.
        if ((static_cast<int32_t>(RemoveType{removeType}) & static_cast<int32_t>(newRemoveType)) != 0) {
            elapsed = 0.0f;
            duration = newDuration;
            rooms = newRooms;
            stack = ClampStack(newStack);
        }
        return true;
    case StackType::Continue:
        if (sameRemoveType) {
            duration += newDuration;
            rooms += newRooms;
        }
        return false;
    case StackType::Stack:
        // Stacks add up while the timers restart: with a maximum of 5, 4 plus 3 ends at 5.
        if (sameRemoveType) {
            elapsed = 0.0f;
            duration = newDuration;
            rooms = newRooms;
            // Summed wide: two huge stacks must clamp, not wrap.
            const int64_t sum = static_cast<int64_t>(stack) + newStack;
            stack = ClampStack(static_cast<int32_t>(
                std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
        }
        return false;
    default:
        return false;
    }
}

} // namespace game
