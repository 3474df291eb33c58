// Shield points and the routine that recovers them.
#include <algorithm>
#include <cstdint>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"

namespace game {

bool MonsterController::FullShield() { return SD >= shield.Attribute(); }

void MonsterController::Shield(bool recover) {
    if (useShield) return;
    // Raised before the calls below, because IncShield and TryDoShield both refuse to work while
    // it is false.
    useShield = true;
    if (recover) {
        IncShield(shield.Attribute(), true);
    } else if (!FullShield()) {
        TryDoShield(false);
    }
}

void MonsterController::Unshield() {
    useShield = false;
    StopShieldRecovery();
}

void MonsterController::StopShieldRecovery() {
    if (shieldRoutine_) StopCoroutine(shieldRoutine_);
    shieldRoutine_.Reset();
    doingShield = false;
}

void MonsterController::TryDoShield(bool force) {
    if (!useShield || (doingShield && !force)) return;
    if (!isActiveAndEnabled() || FullShield()) return;  // a disabled actor hosts no routine
    // A forced call drops the running routine and starts a new one, so the initial delay counts
    // from the beginning again. Without force, a running recovery is left alone.
    if (force && doingShield) StopShieldRecovery();
    shieldRoutine_ = StartCoroutine(DoShield(false));
}

void MonsterController::TryDoShieldImmediately() {
    if (!useShield || doingShield) return;
    if (!isActiveAndEnabled() || FullShield()) return;  // a disabled actor hosts no routine
    shieldRoutine_ = StartCoroutine(DoShield(true));
}

// Returns the points really gained: with a maximum of 100 and SD at 90, a value of 30 gives 10. A
// gain that stops short of the maximum also starts recovery without the initial delay.
int32_t MonsterController::IncShield(int32_t value, bool effected) {
    if (value <= 0 || !useShield) return 0;
    const int32_t maximum = shield.Attribute();
    value = std::clamp(value, 0, maximum);
    const int32_t before = SD;
    // Summed wide: the largest gain (a revive's full shield) must not wrap.
    SD = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(SD) + value, 0, maximum));
    if (SD <= before) return 0;
    if (effected && !stealthing)
        if (game::Monster* m = monster.get()) m->PlayEffectOnRoot("RecoverSD");
    if (SD < maximum) {
        TryDoShieldImmediately();
    } else {
        inShieldBreak.Attribute(false);
    }
    return SD - before;
}

// Returns the part of the hit the shield took: SD 30 against 50 gives 30 and breaks the shield.
int32_t MonsterController::DecShield(int32_t value, MonsterController* source) {
    if (value <= 0 || !useShield || SD <= 0) return 0;
    const int32_t before = SD;
    SD = std::clamp(SD - value, 0, shield.Attribute());
    if (SD == 0) {
        inShieldBreak.Attribute(true);
        Ability::ApplyPassiveAbilities(this, source, Ability::When::OnShieldBreak);
    }
    // Not forced, so a hit during a running recovery does not restart its delay.
    TryDoShield(false);
    return before - SD;
}

void MonsterController::OnShieldProtect(int32_t shieldedDamage, const DamageArgs& args) {
    MonsterController* const source = args.source.get();
    if (args.indirect || !source) return;
    const int32_t t = GetAbilityTagSum("ReboundShieldedDamage", false);
    if (t <= 0) return;
    // Sent back as an indirect hit, so two rebounding shields cannot bounce forever.
    DamageArgs back(this, static_cast<int32_t>(static_cast<int64_t>(shieldedDamage) * t / 100));
    back.indirect = true;
    source->Damage(back);
    source->PlayEffect(15, 1.0f);
}

// Recovers in steps until IncShield reports no gain, which happens once the shield is full, or
// until automatic recovery is switched off. The immediate form skips only the first delay, not the
// pauses between steps.
engine::Routine MonsterController::DoShield(bool immediate) {
    doingShield = true;
    if (shieldAutoRecover.Attribute() && !immediate)
        co_await engine::WaitForSeconds{shieldDelayDuration * std::max(ShieldRecoverSpeed(), 0.0f)};
    for (;;) {
        // A fifth of the maximum, read again each round so that a changed maximum counts. At 100 a
        // step is 20; at 4 the fifth rounds down to 0, and the floor of 1 keeps recovery moving.
        const auto step = std::max(static_cast<int32_t>(std::floor(static_cast<float>(shield.Attribute()) * 0.2f)), 1);
        // The routine itself is running, so the gain must not start another.
        if (!shieldAutoRecover.Attribute() || IncShield(step, true) <= 0) break;
        co_await engine::WaitForSeconds{shieldUpdateInterval * std::max(ShieldRecoverSpeed(), 0.0f)};
    }
    doingShield = false;
    shieldRoutine_.Reset();
}

} // namespace game
