/*
 * Speeds up the carrier's attacks and its bullet recovery through two zones. OnInsert takes both,
 * ApplyZones fills them from one scaled stack, and OnRemove gives them back with the effect.
 */
#include "game/actors/buffs/QuickAttackBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

QuickAttackBuff::QuickAttackBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                                 int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
}

void QuickAttackBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get()) {
        attackSpeedZone = carrier->attackSpeed.GetBuffMultiplierModifyZone();
        bulletRecoverZone = carrier->bulletRecover.GetModifyZone();
    }
    ApplyZones();
    effect = buffparts::OnRoot(mon, "QuickAttack");
}


void QuickAttackBuff::OnRemove(Monster*) {
    buffparts::Drop(attackSpeedZone);
    buffparts::Drop(bulletRecoverZone);
    buffparts::Drop(effect);
}

void QuickAttackBuff::ApplyZones() {
    const float s = static_cast<float>(buffparts::Scale(stack));
    // The extra 0.1 does not depend on the stack: a scaled stack of 2 writes 0.3 here and -0.1 to
    // the recovery zone, where a lower value means a shorter wait.
    if (attackSpeedZone) attackSpeedZone->Attribute(0.1f * s + 0.1f);
    if (bulletRecoverZone) bulletRecoverZone->Attribute(-0.05f * s);
}

} // namespace game
