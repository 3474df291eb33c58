/*
 * Strengthens the carrier's shield and blocks control, force and interruption through four zones
 * held from OnInsert to OnRemove. Meanwhile OnCauseDamage listens to the damage the carrier deals
 * and turns part of it into shield.
 */
#include "game/actors/buffs/RageBuff.h"

#include <cstdint>

#include "game/actors/Monster.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

RageBuff::RageBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                   int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
}

void RageBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    shieldZone = carrier->shield.GetMultiplierModifyZone();
    ApplyZones();
    immueZone = carrier->immueBuffMaskBit.GetModifyZone();
    // Set before RemoveAllControl, so control effects are refused by the time the present ones are
    // cleared.
    immueZone->Attribute(buffparts::Group(BuffType::Contrl));
    ignoreForceZone = carrier->ignoreForce.GetModifyZone();
    ignoreForceZone->Attribute(true);
    ignoreInterruptZone = carrier->ignoreInterrupt.GetModifyZone();
    ignoreInterruptZone->Attribute(true);
    carrier->RemoveAllControl();
    effect = buffparts::OnBody(mon, "Rage");
    carrier->onCauseDamage.Add(this, &RageBuff::OnCauseDamage);
    listening = true;
}


void RageBuff::OnRemove(Monster*) {
    // OnInsert calls this first, when no handler may have been added yet; the flag limits the
    // removal to a handler that was.
    if (listening)
        if (MonsterController* const carrier = source.get())
            carrier->onCauseDamage.Remove(this, &RageBuff::OnCauseDamage);
    listening = false;
    buffparts::Drop(effect);
    buffparts::Drop(shieldZone);
    buffparts::Drop(immueZone);
    buffparts::Drop(ignoreForceZone);
    buffparts::Drop(ignoreInterruptZone);
}

void RageBuff::ApplyZones() {
    // A factor starting from 1: a scaled stack of 3 writes 1.3.
    if (shieldZone) shieldZone->Attribute(1.0f + 0.1f * static_cast<float>(buffparts::Scale(stack)));
}

void RageBuff::OnCauseDamage(Monster*, Monster*, const MonsterController::DamageResult& result) {
    MonsterController* const carrier = source.get();
    if (!carrier || !carrier->UseShield()) return;
    // The product is formed in 64 bits, and the division comes last to keep precision. A scaled
    // stack of 3 and 200 damage give 42; a stack of 1 and 10 damage give 0, so the shield is left
    // alone.
    const int64_t gain = static_cast<int64_t>(buffparts::Scale(stack)) * result.origin * 7 / 100;
    if (gain > 0) carrier->IncShield(static_cast<int32_t>(gain), true);
}

} // namespace game
