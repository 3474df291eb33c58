/*
 * Holds a zone on the carrier's frequencyUp and fills it from the signed stack. OnInsert and
 * OnStack both go through ApplyZones and ShowEffect, so the number and the visible effect follow
 * the same stack.
 */
#include "game/actors/buffs/FrequencyUpBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

FrequencyUpBuff::FrequencyUpBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                                 int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
    // At -20 a stack, these bounds correspond to zone values from 100 down to -100.
    minStack = -5;
    maxStack = 5;
}

void FrequencyUpBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    ShowEffect(mon);
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    frequencyUpZone = carrier->frequencyUp.GetModifyZone();
    ApplyZones();
    carrier->RemoveAllControl();
}

bool FrequencyUpBuff::OnStack(Monster* mon, RemoveType newRemoveType, StackType newStackType,
                              float newDuration, int32_t newRooms, int32_t newStack) {
    // The base class handles the new stack first, since ApplyZones and ShowEffect read the stack
    // field.
    const bool added = Buff::OnStack(mon, newRemoveType, newStackType, newDuration, newRooms, newStack);
    ApplyZones();
    // The sign may have flipped: show the matching effect.
    buffparts::Drop(effect);
    ShowEffect(mon);
    return added;
}

void FrequencyUpBuff::OnRemove(Monster*) {
    buffparts::Drop(frequencyUpZone);
    buffparts::Drop(effect);
}

// A stack of 2 writes -40, a stack of -2 writes 40.
void FrequencyUpBuff::ApplyZones() {
    // The stack keeps its sign: a slowing stack raises the waits.
    if (frequencyUpZone) frequencyUpZone->Attribute(-20.0f * static_cast<float>(stack));
}

// A stack of zero counts as not negative and shows FrequencyUp.
void FrequencyUpBuff::ShowEffect(Monster* mon) {
    effect = buffparts::OnRoot(mon, stack < 0 ? "DifficultyUp" : "FrequencyUp");
}

} // namespace game
