/*
 * Roots a carrier by closing its movement and its facing through two separate zones. The carrier
 * is not interrupted, so an action under way is not cut short from here. Removal gives back
 * whatever is held and also runs at the start of insertion.
 */
#include "game/actors/buffs/DuranceBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

DuranceBuff::DuranceBuff(MonsterController* source, RemoveType removeType, float duration,
                         int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
}

void DuranceBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (mon) effect = mon->PlayEffectOnRoot("Durance");
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    moveableZone = carrier->moveable.GetModifyZone();
    moveableZone->Attribute(false);
    faceableZone = carrier->faceable.GetModifyZone();
    faceableZone->Attribute(false);
}

void DuranceBuff::OnRemove(Monster*) {
    // Clear withdraws the value from the carrier before the handle is let go; both are guarded
    // because insertion may have stopped before taking them.
    if (moveableZone) moveableZone->Clear();
    if (faceableZone) faceableZone->Clear();
    moveableZone.reset();
    faceableZone.reset();
    if (engine::GameObject* const shown = effect.get()) engine::Destroy(shown);
    effect.reset();
}

} // namespace game
