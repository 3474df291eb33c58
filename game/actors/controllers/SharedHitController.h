#pragma once
#include <cstdint>

#include "engine/core/Routine.h"
#include "game/actors/MonsterController.h"

namespace game {

// An actor that passes half of each hit to its summoner and, after a burst
// of damage on the summoner, turns invulnerable for a while.
class MNGVAR004 : public MonsterController {
public:
    static constexpr float ProtectPeriod = 3.0f;
    static constexpr float ProtectDuration = 3.0f;
    static constexpr int32_t ProtectDamage = 50;

    int32_t damageInPeriod = -1;  // -1: no window open

    void Update() override;
    float BodySizeScale() override { return 0.5f; }
    DamageResult Damage(DamageArgs args) override;
    void OnDisable() override;

protected:
    // Whether this hit goes to the summoner.
    virtual bool PassesHit(const DamageArgs& args);
    // A hit that stays with the actor.
    virtual DamageResult KeepHit(DamageArgs args) { return MonsterController::Damage(args); }

private:
    engine::Routine DoPeriod();
};

// As MNGVAR004, but without a summoner it loses no health at all, and true
// damage passes even while it ignores damage.
class MONLegendaryFather : public MNGVAR004 {
protected:
    bool PassesHit(const DamageArgs& args) override;
    DamageResult KeepHit(DamageArgs args) override;
};

} // namespace game
