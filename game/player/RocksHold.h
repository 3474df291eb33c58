#pragma once
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"
#include "game/actors/defend/IDefend.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class MainBullet;
class PlayerController;
class ShakeableTransform;

// The player's rock guard: held with the button for at most a second, paid
// with stored bullets, it makes the player immune and answers every prevented
// hit with a counter-shot; then the same dash as the dodge.
class RocksHold : public IDefend {
public:
    static constexpr float MaxHoldingTime = 1.0f;

    explicit RocksHold(PlayerController* controller);
    ~RocksHold() override;

    void Dispose() override;
    bool Press(const engine::Vector2& direction, float distance, float speed) override;
    void Release() override { holding = false; }
    engine::Routine Do(engine::Vector2 direction, float distance, float speed) override;
    bool Valid() override;
    bool Doing() override { return holding || doing; }
    bool CanMove() override { return !controling; }
    bool Interrupt() override;
    bool ResetCooldown() override;
    bool CooldownElapse(float dt) override;
    float CooldownPercentage() override;

    // The prevented-hit listener: a counter-shot at the source.
    void OnControllerImmueDamage(game::Monster* source, game::Monster* target,
                                 const MonsterController::DamageResult& result);
    // The resident guard effect, made hidden on first use.
    ShakeableTransform* effect();

    engine::Ref<PlayerController> controller;
    bool holding = false;
    float startTime = 0.0f;     // unscaled
    float cooldown = 1.0f;      // length
    float cooldownTime = 0.0f;  // unscaled start; 0 = not cooling
    std::optional<bool> sucess;
    bool doing = false;
    bool controling = false;
    DynamicOrBoolAttribute::ZonePtr ignoreDamage;
    DynamicOrBoolAttribute::ZonePtr disableShoot;
    DynamicFloatAttribute::ZonePtr colliderRadius;
    DynamicMultiplierAttribute::ZonePtr globalMoveSpeed;
    DynamicOrBoolAttribute::ZonePtr ignoreBulletDuringDefend;
    engine::Ref<engine::GameObject> fastMoveEffect;

private:
    void Guard(bool up);
    MainBullet* CounterShot();
    engine::Ref<MainBullet> counterShot_;
    engine::Ref<ShakeableTransform> effect_;
    engine::Ref<engine::GameObject> effectObject_;
    engine::RoutineHandle sequence_;
    engine::Event<game::Monster*, game::Monster*, const MonsterController::DamageResult&>::Id listener_ = 0;
};

} // namespace game
