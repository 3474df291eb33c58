/*
 * Slows a carrier by writing one negative value into two multiplier zones, for attack and for
 * movement. Insertion clears old state, takes the zones and fills them through ApplyZones, which
 * reads the current stack on each call. Removal copes with zones that were never taken.
 */
#include "game/actors/buffs/ColdBuff.h"

#include <algorithm>

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

ColdBuff::ColdBuff(MonsterController* source, RemoveType removeType, float duration,
                   int32_t rooms, int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
}

void ColdBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (mon) effect = mon->PlayEffectOnRoot("Cold");
    MonsterController* const carrier = source.get();
    // The effect is already held at this point, so OnRemove can still destroy it when there is no
    // carrier.
    if (!carrier) return;
    attackSpeedZone = carrier->attackSpeed.GetBuffMultiplierModifyZone();
    moveSpeedZone = carrier->moveSpeed.GetBuffMultiplierModifyZone();
    ApplyZones();
}


void ColdBuff::OnRemove(Monster*) {
    if (attackSpeedZone) attackSpeedZone->Clear();
    if (moveSpeedZone) moveSpeedZone->Clear();
    attackSpeedZone.reset();
    moveSpeedZone.reset();
    if (engine::GameObject* const shown = effect.get()) engine::Destroy(shown);
    effect.reset();
}

void ColdBuff::ApplyZones() {
    // One stack gives -0.1 and three give -0.3; the clamp holds seven at -0.5, so stacking alone
    // never brings the carrier to a halt.
    const float slow = -0.1f * static_cast<float>(std::clamp(stack, 1, 5));
    if (attackSpeedZone) attackSpeedZone->Attribute(slow);
    if (moveSpeedZone) moveSpeedZone->Attribute(slow);
}

} // namespace game
