/*
 * Redirects hits from an actor to its summoner and counts what the summoner really lost. Damage
 * asks PassesHit first and leaves refused hits to KeepHit, so a subclass can change either rule
 * alone. The count lives in damageInPeriod, which DoPeriod closes again after ProtectPeriod.
 */
#include "game/actors/controllers/SharedHitController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace game {

void MNGVAR004::Update() {
    MonsterController::Update();
    if (game::Monster* const m = Monster()) m->SetVariation(3);
}

bool MNGVAR004::PassesHit(const DamageArgs&) { return summoner && !ignoreDamage.Attribute(); }

MonsterController::DamageResult MNGVAR004::Damage(DamageArgs args) {
    MonsterController* const s = summoner.get();
    if (!s || !PassesHit(args)) return KeepHit(args);
    // Rounds down, so a hit of 7 passes on 3 and a hit of 1 passes on 0.
    args.value = static_cast<int32_t>(std::floor(static_cast<float>(args.value) * 0.5f));
    game::Monster* const m = Monster();
    if (m && m->animator) m->animator->SetTrigger(game::Monster::hurtHash);
    if (m && !m->configs.empty() && m->configs.back() && m->configs.back()->reference &&
        !m->configs.back()->reference->audio.empty())
        PlayAudio(m->configs.back()->reference->audio.front().shared(), 1.0f);
    args.disableRoar = true;
    const DamageResult result = s->Damage(args);
    // The hit that opens the window is also its first entry: 30 and then 25 within the period make
    // 55, and the second hit brings the protection.
    if (damageInPeriod < 0) {
        damageInPeriod = result.actual;
        StartCoroutine(DoPeriod());
    } else {
        damageInPeriod += result.actual;
        if (damageInPeriod >= ProtectDamage)
            InsertBuff(BuffType::Invulnerable, Buff::RemoveType::Duration, Buff::StackType::Auto, ProtectDuration, 0,
                       1);
    }
    return result;
}

engine::Routine MNGVAR004::DoPeriod() {
    co_await engine::WaitForSeconds{ProtectPeriod};
    damageInPeriod = -1;
}

void MNGVAR004::OnDisable() {
    MonsterController::OnDisable();
    // Closes the window here as well. If the routine were cut short, the count would stay at 0 or
    // more and no new window could open.
    damageInPeriod = -1;
}

bool MONLegendaryFather::PassesHit(const DamageArgs& args) {
    return summoner && (!ignoreDamage.Attribute() || args.trueDamage);
}

MonsterController::DamageResult MONLegendaryFather::KeepHit(DamageArgs args) {
    // The base still handles the hit with a value of 0, so the caller gets an ordinary result.
    args.value = 0;  // untouchable without a summoner
    return MonsterController::Damage(args);
}

ENGINE_REGISTER_COMPONENT(MNGVAR004)
ENGINE_REGISTER_COMPONENT(MONLegendaryFather)

} // namespace game
