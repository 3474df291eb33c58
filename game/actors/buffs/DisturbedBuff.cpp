#include "game/actors/buffs/DisturbedBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

DisturbedBuff::DisturbedBuff(MonsterController* source, RemoveType removeType, float duration,
                             int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Auto;
}

void DisturbedBuff::OnInsert(Monster* mon) {
    Release();  // a restored buff applies anew, never twice
    effect = buffparts::OnRoot(mon, "Disturbed");
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    disturbedZone = carrier->disturbed.GetModifyZone();
    disturbedZone->Attribute(true);
    // The move under way turns round now, not at the next steering.
    carrier->Move(carrier->GetMoveDir());
}

void DisturbedBuff::OnRemove(Monster*) {
    Release();
    if (MonsterController* const carrier = source.get()) carrier->Move(carrier->GetMoveDir());
}

void DisturbedBuff::Release() {
    buffparts::Drop(disturbedZone);
    buffparts::Drop(effect);
}

} // namespace game
