/*
 * Lowers the carrier's damageResist value by the scaled stack. OnInsert takes the zone, ApplyZones
 * fills it, and OnRemove gives it back with the effect, also clearing the way for a repeated
 * insertion.
 */
#include "game/actors/buffs/HardenBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

HardenBuff::HardenBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                       int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Override;
}

void HardenBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get())
        damageResistZone = carrier->damageResist.GetModifyZone();
    ApplyZones();
    effect = buffparts::OnRoot(mon, "Harden");
}


void HardenBuff::OnRemove(Monster*) {
    buffparts::Drop(damageResistZone);
    buffparts::Drop(effect);
}

void HardenBuff::ApplyZones() {
    // The sign is negative because a lower value means less damage taken: a scaled stack of 3
    // writes -0.3.
    if (damageResistZone) damageResistZone->Attribute(-0.1f * static_cast<float>(buffparts::Scale(stack)));
}

} // namespace game
