/*
 * Stops the carrier from attacking by holding a false value in a zone of its attackable attribute,
 * from OnInsert until OnRemove.
 */
#include "game/actors/buffs/PalsyBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

PalsyBuff::PalsyBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                     int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
}

void PalsyBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get()) {
        attackableZone = carrier->attackable.GetModifyZone();
        attackableZone->Attribute(false);
    }
    effect = buffparts::OnRoot(mon, "Palsy");
}

void PalsyBuff::OnRemove(Monster*) {
    // OnInsert also comes through here before a zone has been taken, so Drop meets an empty
    // pointer on a first insertion.
    buffparts::Drop(attackableZone);
    buffparts::Drop(effect);
}

} // namespace game
