#pragma once
#include "game/actors/Buff.h"

namespace game {

// A kind whose zones follow its stack: stacking runs the base rule, then
// sets the zones anew from the new stack.
class StackedZonesBuff : public Buff {
public:
    using Buff::Buff;

    bool OnStack(Monster* mon, RemoveType removeType, StackType stackType, float duration, int32_t rooms,
                 int32_t stack) override {
        const bool added = Buff::OnStack(mon, removeType, stackType, duration, rooms, stack);
        ApplyZones();
        return added;
    }

protected:
    virtual void ApplyZones() = 0;
};

} // namespace game
