#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/DynamicAttribute.h"

namespace engine {
class Animator;
class Button;
class GameObject;
} // namespace engine

namespace game {

class PlayerController;

// The power-up button: in battle with a full reserve it doubles the attack
// speed and loads one stored bullet every interval until the reserve is
// empty or the fight ends.
class PlayerPowerUp : public engine::Component {
public:
    float convertStoredBulletInterval = 0.3f;
    engine::Ref<engine::Button> powerUpButton;  // its click is the power-up
    engine::Ref<PlayerController> player;
    engine::Ref<engine::Animator> powerUpAnimator;  // the button's, taken when the component wakes
    DynamicMultiplierAttribute::ZonePtr attackSpeed;  // on the attack speed's multiplier
    bool inPowerUp = false;
    bool animatorAvailable = false;  // the button animator's "PowerUpAvailable"
    // The "PowerUp" effect on the player, made on first use.
    engine::GameObject* Effect();

    bool PowerUpAvailable();
    bool InPowerUp() const { return inPowerUp; }
    bool PowerUp();
    void DoPowerUp() { PowerUp(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Converting();
    engine::RoutineHandle converting_;
    engine::Ref<engine::GameObject> effect_;
};

} // namespace game
