#pragma once
#include <optional>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/actors/DynamicAttribute.h"
#include "game/actors/defend/IDefend.h"

namespace game {

class PlayerController;

// The player's dodge: a dash along the facing pushed by the defend force
// curve, aimed by ability tags, with a cooldown counted in unscaled time so
// slow motion and hit-stop do not lengthen it.
class PlayerDodge : public IDefend {
public:
    explicit PlayerDodge(PlayerController* controller);
    ~PlayerDodge() override;

    void Dispose() override;
    bool Press(const engine::Vector2& direction, float distance, float speed) override;
    void Release() override {}
    engine::Routine Do(engine::Vector2 direction, float distance, float speed) override;
    bool Valid() override;
    bool Doing() override { return doing; }
    bool CanMove() override { return !controling; }
    bool Interrupt() override;
    bool ResetCooldown() override;
    bool CooldownElapse(float dt) override;
    float CooldownPercentage() override;

    engine::Ref<PlayerController> controller;
    bool doing = false;
    bool controling = false;
    float cooldownTime = 0.0f;
    float cooldownStart = 0.0f;  // unscaled time
    std::optional<bool> sucess;  // none while running

private:
    void Finish();
    DynamicOrBoolAttribute::ZonePtr ignoreBulletDuringDefend_;
    engine::RoutineHandle sequence_;
};

} // namespace game
