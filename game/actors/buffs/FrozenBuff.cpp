/*
 * Takes control from the carrier while the buff lasts, then puts Cold on it when the buff is
 * removed. Zone and effect are given up in Release, which both OnInsert and OnRemove call.
 */
#include "game/actors/buffs/FrozenBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

FrozenBuff::FrozenBuff(MonsterController* source, RemoveType removeType, float duration,
                       int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
}

void FrozenBuff::OnInsert(Monster* mon) {
    // OnRemove would not do here: it would also insert Cold at the very start of the freeze.
    Release();  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get()) {
        controlableZone = carrier->controlable.GetModifyZone();
        controlableZone->Attribute(false);
        carrier->Interrupt(false, false);
    }
    effect = buffparts::OnRoot(mon, "Frozen");
}

void FrozenBuff::OnRemove(Monster*) {
    // Runs before the carrier check, so zone and effect go even when the carrier is gone.
    Release();
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    const bool caused = origin.get() != nullptr;
    carrier->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Override, kColdAfter, 0,
                        kColdStack, false, caused, origin.get());
}

void FrozenBuff::Release() {
    buffparts::Drop(controlableZone);
    buffparts::Drop(effect);
}

} // namespace game
