/*
 * Takes a share of the carrier's maximum health on each OnUpdate, with the interval set to one
 * second. TickDamage works out the amount, and OnUpdate deals it as an indirect hit and restarts
 * the cloud animation if another tick is due.
 */
#include "game/actors/buffs/PoisonBuff.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

PoisonBuff::PoisonBuff(MonsterController* source, RemoveType removeType, float duration,
                       int32_t rooms, int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
    interval = 1.0f;
}

void PoisonBuff::OnInsert(Monster* mon) {
    buffparts::Drop(effect);  // a restored buff applies anew, never twice
    effect = buffparts::OnRoot(mon, "Poison");
}

// A player with 45 maximum health loses 5, rounded up. A monster with 310 and a multiplier of 2
// counts as 155 and loses 15, rounded down; a zero multiplier gives 0 rather than a division by
// zero.
int32_t PoisonBuff::TickDamage(MonsterController* carrier) {
    if (!carrier) return 0;
    const int32_t maxHealth = carrier->health.Attribute();
    // The player's health is shown unscaled; monsters lose a share of their
    // unscaled health.
    if (carrier->IsPlayer()) return static_cast<int32_t>(std::ceil(static_cast<float>(maxHealth) * 0.1f));
    const float multiplier = carrier->health.Multiplier();
    if (multiplier == 0.0f) return 0;
    return static_cast<int32_t>(std::floor(static_cast<float>(maxHealth) / multiplier * 0.1f));
}

void PoisonBuff::OnUpdate(Monster*) {
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    // Poison whose origin is the carrier itself is dealt without a poisoner, so the carrier is not
    // named as its own attacker.
    MonsterController* const poisoner = origin.get() == carrier ? nullptr : origin.get();
    MonsterController::DamageArgs hit(poisoner, TickDamage(carrier));
    hit.indirect = true;
    carrier->Damage(hit);

    // Replay the cloud for the next tick, when there is one.
    if (duration - elapsed < interval - engine::Time::deltaTime()) return;
    engine::GameObject* const shown = effect.get();
    engine::Animation* const animation =
        shown ? shown->GetComponentInChildren<engine::Animation>(true) : nullptr;
    if (!animation) return;
    animation->Stop();
    animation->Play();
}

// OnInsert drops the old cloud without this delay, so that a replaced cloud is not asked to linger
// beside the new one.
void PoisonBuff::OnRemove(Monster*) { buffparts::Drop(effect, kEffectLinger); }

} // namespace game
