/*
 * Makes the carrier ignore damage and refuse debuffs for as long as two zones on its attributes
 * are held. OnInsert fills both zones and clears existing debuffs; OnRemove gives the zones back,
 * which ends the protection.
 */
#include "game/actors/buffs/InvulnerableBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

InvulnerableBuff::InvulnerableBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                                   int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Override;
}

void InvulnerableBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get()) {
        immueZone = carrier->immueBuffMaskBit.GetModifyZone();
        // The immunity is in place before the present debuffs are removed, leaving no gap between
        // the two steps in which a new one could land.
        immueZone->Attribute(buffparts::Group(BuffType::Debuff));
        carrier->RemoveAllDebuff();
        ignoreDamageZone = carrier->ignoreDamage.GetModifyZone();
        ignoreDamageZone->Attribute(true);
    }
    effect = buffparts::OnBody(mon, "Invulnerable");
}

void InvulnerableBuff::OnRemove(Monster*) {
    buffparts::Drop(immueZone);
    buffparts::Drop(ignoreDamageZone);
    buffparts::Drop(effect);
}

} // namespace game
