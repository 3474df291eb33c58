/*
 * Lets the carrier's bullets pass walls by holding a true value in a zone of its bulletIgnoreWall
 * attribute, from OnInsert until OnRemove.
 */
#include "game/actors/buffs/PenetrateBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

PenetrateBuff::PenetrateBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                             int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Auto;
}

void PenetrateBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get()) {
        bulletIgnoreWallZone = carrier->bulletIgnoreWall.GetModifyZone();
        bulletIgnoreWallZone->Attribute(true);
    }
    // Outside the carrier check, so the effect is requested even when no zone could be taken.
    effect = buffparts::OnBody(mon, "Penetrate");
}

void PenetrateBuff::OnRemove(Monster*) {
    buffparts::Drop(bulletIgnoreWallZone);
    buffparts::Drop(effect);
}

} // namespace game
