/*
 * Stuns a carrier by holding two zones, one denying control and one ignoring forces, and
 * interrupts what it was doing. Removal drops both zones and the effect, and is harmless when
 * nothing is held, so insertion can call it first.
 */
#include "game/actors/buffs/DizzyBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

DizzyBuff::DizzyBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                     int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
}

void DizzyBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    effect = buffparts::OnRoot(mon, "Dizzy");
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    controlableZone = carrier->controlable.GetModifyZone();
    controlableZone->Attribute(false);
    ignoreForceZone = carrier->ignoreForce.GetModifyZone();
    ignoreForceZone->Attribute(true);
    // Closing the zone alone would not end an action already under way, so it is interrupted as
    // well.
    carrier->Interrupt(false, false);
}

void DizzyBuff::OnRemove(Monster*) {
    buffparts::Drop(controlableZone);
    buffparts::Drop(ignoreForceZone);
    buffparts::Drop(effect);
}

} // namespace game
