/*
 * Clears the carrier's debuffs and refuses new ones through an immunity zone. At kReflectStack it
 * also listens for refusals, and OnImmueBuff inserts each refused buff on the carrier's current
 * target.
 */
#include "game/actors/buffs/PurifyBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

PurifyBuff::PurifyBuff(MonsterController* source, RemoveType removeType, float duration,
                       int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Continue;
}

void PurifyBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    immueZone = carrier->immueBuffMaskBit.GetModifyZone();
    immueZone->Attribute(buffparts::Group(BuffType::Debuff));
    carrier->RemoveAllDebuff();
    // An exact match: a stack of 1 or 3 gets the plain effect and does not reflect.
    if (stack == kReflectStack) {
        effect = buffparts::OnRoot(mon, "SoftEx");
        carrier->onImmueBuff.Add(this, &PurifyBuff::OnImmueBuff);
        listening = true;
    } else {
        effect = buffparts::OnRoot(mon, "Soft");
    }
}

void PurifyBuff::OnRemove(Monster*) {
    // The flag keeps the call at the top of OnInsert from removing a handler that was not added
    // yet.
    if (listening)
        if (MonsterController* const carrier = source.get())
            carrier->onImmueBuff.Remove(this, &PurifyBuff::OnImmueBuff);
    listening = false;
    buffparts::Drop(effect);
    buffparts::Drop(immueZone);
}

void PurifyBuff::OnImmueBuff(Monster*, const MonsterController::ImmueBuffEventArgs& refused) {
    MonsterController* const carrier = source.get();
    MonsterController* const target = carrier ? carrier->GetTarget() : nullptr;
    if (!target || reflecting) return;
    // Keeps this buff alive through the insertion below, which may lead to its removal before
    // reflecting is reset.
    const BuffPtr keep = buffparts::Held(carrier, this);
    // If the target reflects the buff back, the carrier's refusal calls this method again, finds
    // the flag set and stops there.
    reflecting = true;
    target->InsertBuff(refused.buff, refused.removeType, StackType::Auto, refused.duration, refused.rooms,
                       refused.stack, false, false, nullptr);
    reflecting = false;
}

} // namespace game
