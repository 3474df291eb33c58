/*
 * Takes control away from a pushed carrier and listens for a wall until the push ends. Insertion
 * closes the control zone and subscribes to the carrier's wall event; a hit there stuns, damages
 * and stops the carrier, then removes the buff. Release undoes zone and subscription together and
 * can run at any time, so insertion starts with it and removal ends with it.
 */
#include "game/actors/buffs/BlowBuff.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

BlowBuff::BlowBuff(MonsterController* source, RemoveType, float duration, int32_t rooms,
                   int32_t stack, MonsterController* origin)
    // Whatever was asked, a knock-back lasts as long as the push.
    : Buff(source, RemoveType::StopForceMoving, duration, rooms, stack, origin) {
    // A new push replaces the one under way instead of adding to it.
    stackType = StackType::Override;
}

void BlowBuff::OnInsert(Monster* mon) {
    Release();  // a restored buff applies anew, never twice
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    controlableZone = carrier->controlable.GetModifyZone();
    controlableZone->Attribute(false);
    carrier->onTouchWall.Add(this, &BlowBuff::OnTouchWall);
    listening = true;
    // The knock-back borrows the death animation's trigger, which is why OnRemove has to clear it
    // again.
    if (engine::Animator* const animator = mon ? mon->animator.get() : nullptr)
        animator->SetTrigger(Monster::deadHash);
    carrier->Interrupt(false, false);
    carrier->Defended(false, false);
}

void BlowBuff::OnRemove(Monster* mon) {
    if (engine::Animator* const animator = mon ? mon->animator.get() : nullptr) {
        // A death trigger not yet consumed would play after the push is over, so it is cleared
        // before the interrupt trigger leads out of the pose.
        animator->ResetTrigger(Monster::deadHash);
        animator->SetTrigger(Monster::interruptHash);
    }
    Release();
}

void BlowBuff::Release() {
    buffparts::Drop(controlableZone);
    // The flag keeps a second call, or one before any insertion, from unsubscribing a handler that
    // was never added.
    if (!listening) return;
    if (MonsterController* const carrier = source.get()) carrier->onTouchWall.Remove(this, &BlowBuff::OnTouchWall);
    listening = false;
}

int32_t BlowBuff::WallDamage(MonsterController* carrier) {
    if (!carrier) return 0;
    const int32_t maxHealth = carrier->health.Attribute();
    // The player's share rounds up: 101 health gives 30.3 and costs 31.
    if (carrier->IsPlayer()) return static_cast<int32_t>(std::ceil(static_cast<float>(maxHealth) * 0.3f));
    const float multiplier = carrier->health.Multiplier();
    // Others lose a share of their health before the multiplier, rounded down: 250 at multiplier 2
    // gives 125, then 37.5, so 37. Zero is caught first because it would divide by zero.
    if (multiplier == 0.0f) return 0;
    return static_cast<int32_t>(std::floor(static_cast<float>(maxHealth) / multiplier * 0.3f));
}

void BlowBuff::OnTouchWall(Monster*) {
    MonsterController* const carrier = source.get();
    // The hit below may end the carrier and with it this buff.
    const BuffPtr keep = buffparts::Held(carrier, this);
    // Null means the carrier is gone or holds a different buff of this type, so a late wall event
    // from a replaced push does nothing.
    if (!keep) return;
    carrier->InsertBuff(BuffType::Dizzy, RemoveType::Duration, StackType::Auto, kDizzyAfterWall, 0, 1,
                        false, false, nullptr);
    carrier->Damage(MonsterController::DamageArgs(carrier, WallDamage(carrier)));
    carrier->ClearForce();
    carrier->RemoveBuff(this);
}

} // namespace game
