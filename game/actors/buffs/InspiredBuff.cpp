/*
 * Multiplies the carrier's damage by a factor that grows with the scaled stack. OnInsert takes a
 * multiplier zone and lets ApplyZones fill it; OnRemove gives back zone and effect.
 */
#include "game/actors/buffs/InspiredBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

InspiredBuff::InspiredBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                           int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
}

void InspiredBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get())
        damageZone = carrier->damage.GetMultiplierModifyZone();
    ApplyZones();
    effect = buffparts::OnRoot(mon, "Inspired");
}


void InspiredBuff::OnRemove(Monster*) {
    buffparts::Drop(damageZone);
    buffparts::Drop(effect);
}

void InspiredBuff::ApplyZones() {
    // The value is a factor, so it starts from 1: a scaled stack of 3 writes 1.3, and 0 would
    // leave the damage unchanged.
    if (damageZone) damageZone->Attribute(1.0f + 0.1f * static_cast<float>(buffparts::Scale(stack)));
}

} // namespace game
