/*
 * Raises the damage a carrier takes and stops its shield recovery while it burns, and reports each
 * tick to whoever set the fire. The resist zone follows the stack through ApplyZones, while the
 * shield zone is set once at insertion. Removal gives back both zones and the effect.
 */
#include "game/actors/buffs/BurnBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

BurnBuff::BurnBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                   int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
    // A fire nobody set has nobody to tell.
    if (origin) interval = 1.0f;
}

void BurnBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    effect = buffparts::OnRoot(mon, "Burn");
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    damageResistZone = carrier->damageResist.GetModifyZone();
    // The zone must be taken first, because ApplyZones skips a null zone and the burn would start
    // without its damage part.
    ApplyZones();
    shieldAutoRecoverZone = carrier->shieldAutoRecover.GetModifyZone();
    shieldAutoRecoverZone->Attribute(false);
}


void BurnBuff::OnUpdate(Monster*) {
    MonsterController* const setter = origin.get();
    // The setter may be gone before the fire is out; the burn then goes on without reporting.
    if (setter) setter->OnBurnHit(source.get());
}

void BurnBuff::OnRemove(Monster*) {
    buffparts::Drop(damageResistZone);
    buffparts::Drop(shieldAutoRecoverZone);
    buffparts::Drop(effect);
}

void BurnBuff::ApplyZones() {
    // One stack gives 0.10, three give 0.20, and five or more stay at 0.30.
    if (damageResistZone)
        damageResistZone->Attribute(0.05f * static_cast<float>(buffparts::Scale(stack)) + 0.05f);
}

} // namespace game
