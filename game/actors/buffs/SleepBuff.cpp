/*
 * Takes control away from the carrier while the buff is in, and trades the buff for a short Rage
 * at the first hit reported through onDamaged. OnInsert opens the zone and subscribes, and
 * OnRemove undoes both. The two share listening, which says whether there is a subscription to
 * take back.
 */
#include "game/actors/buffs/SleepBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

SleepBuff::SleepBuff(MonsterController* source, RemoveType removeType, float duration,
                     int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
}

void SleepBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    if (MonsterController* const carrier = source.get()) {
        controlableZone = carrier->controlable.GetModifyZone();
        controlableZone->Attribute(false);
        carrier->Interrupt(false, false);
        carrier->onDamaged.Add(this, &SleepBuff::OnDamaged);
        listening = true;
    }
    effect = buffparts::OnRoot(mon, "Sleep");
}

void SleepBuff::OnRemove(Monster*) {
    buffparts::Drop(effect);
    buffparts::Drop(controlableZone);
    if (!listening) return;
    if (MonsterController* const carrier = source.get()) carrier->onDamaged.Remove(this, &SleepBuff::OnDamaged);
    listening = false;
}

void SleepBuff::OnDamaged(Monster*, Monster*, const MonsterController::DamageResult&) {
    MonsterController* const carrier = source.get();
    // keep holds a reference to this buff across RemoveBuff, so the object outlives its own
    // removal while this method is still running. An empty result ends the call with nothing
    // changed.
    const BuffPtr keep = buffparts::Held(carrier, this);
    if (!keep) return;
    carrier->RemoveBuff(this);
    carrier->InsertBuff(BuffType::Rage, RemoveType::Duration, StackType::Auto, kRageOnWake, 0, 1,
                        false, false, nullptr);
}

} // namespace game
