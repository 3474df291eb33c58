/*
 * Holds a stealth zone at true while the buff is in, and gives itself up once inStealthing turns
 * false. The zone and the listener are let go together in Release, which both insertion and
 * removal call.
 */
#include "game/actors/buffs/StealthBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

StealthBuff::StealthBuff(MonsterController* source, RemoveType removeType, float duration,
                         int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Continue;
}

void StealthBuff::OnInsert(Monster*) {
    // Release and not OnRemove, because OnRemove also makes the carrier act, and putting the buff
    // in again should not count as that.
    Release();  // a restored buff applies anew, never twice
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    stealthZone = carrier->stealth.GetModifyZone();
    stealthZone->Attribute(true);
    carrier->inStealthing.onAttributeChanges.Add(this, &StealthBuff::OnStealthingChanges);
    listening = true;
    carrier->PlayEffect(kSound, 1.0f);
}

void StealthBuff::OnRemove(Monster*) {
    Release();
    // Coming out of hiding counts as acting.
    if (MonsterController* const carrier = source.get()) carrier->Act();
}

void StealthBuff::Release() {
    buffparts::Drop(stealthZone);
    if (!listening) return;
    if (MonsterController* const carrier = source.get())
        carrier->inStealthing.onAttributeChanges.Remove(this, &StealthBuff::OnStealthingChanges);
    listening = false;
}

void StealthBuff::OnStealthingChanges(bool to, bool) {
    // Only a change to false matters. The buff is marked here, not removed on the spot, since this
    // runs inside the attribute's own notification.
    if (!to) MarkAsRemove();
}

} // namespace game
