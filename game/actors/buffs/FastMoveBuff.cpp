/*
 * Changes the carrier's move speed through a zone borrowed from its moveSpeed attribute. OnInsert
 * takes the zone and ApplyZones writes the stack's value into it; OnRemove gives back the zone and
 * the effect.
 */
#include "game/actors/buffs/FastMoveBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

FastMoveBuff::FastMoveBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                           int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
}

void FastMoveBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    effect = buffparts::OnRoot(mon, "FastMove");
    if (MonsterController* const carrier = source.get())
        moveSpeedZone = carrier->moveSpeed.GetBuffMultiplierModifyZone();
    ApplyZones();
}


void FastMoveBuff::OnRemove(Monster*) {
    buffparts::Drop(moveSpeedZone);
    buffparts::Drop(effect);
}

void FastMoveBuff::ApplyZones() {
    // The zone is null when the carrier was already gone at insertion. A scaled stack of 3 writes
    // 0.3.
    if (moveSpeedZone) moveSpeedZone->Attribute(0.1f * static_cast<float>(buffparts::Scale(stack)));
}

} // namespace game
