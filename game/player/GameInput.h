#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class Animator;
class Image;
} // namespace engine

namespace game {

// The pips of one attack button: the shot cost, the extra (debt) cost and
// spent points; above ten the simplified pip with "x{n}" stands for them.
class AttackCost : public engine::Component {
public:
    enum class Pip : int32_t { Hidden = 0, Minus = 1, Cost = 2, Plus = 3 };
    static constexpr int32_t SimplifiedFrom = 11;

    std::vector<Pip> points = std::vector<Pip>(10, Pip::Hidden);
    bool simplifiedPoint = false;
    std::string simplifiedPointNum;
    Pip simplifiedPointImg = Pip::Hidden;  // the sprite of the simplified pip
    engine::Color costColor = engine::Color::white;
    engine::Color plusColor = engine::Color::white;
    engine::Color minusColor = engine::Color::white;
    engine::Color simplifiedPointNumColor = engine::Color::white;  // the simplified pip's text colour

    void SetCost(int32_t cost, int32_t plus, int32_t minus);
};

// The virtual joystick: one held touch steers. A floating stick centres its
// background where the touch began, kept wholly inside its touch area; the
// direction is the offset from the centre over the radius, at most length 1.
class MyJoystick : public engine::Component {
public:
    // The touch area and the background, in screen pixels.
    engine::Vector2 areaMin{0.0f, 0.0f};
    engine::Vector2 areaMax{540.0f, 960.0f};
    float radius = 100.0f;
    engine::Vector2 fixedCenter{180.0f, 150.0f};
    engine::Vector2 center{180.0f, 150.0f};
    bool backgroundShown = true;
    // The held touch's finger, -1 for none (at most one).
    int32_t touch = -1;

    bool fix() const { return _fix; }
    void fix(bool value);
    engine::Vector2 Direction() const { return direction_; }
    void ClearInput();

    void OnPointerDown(int32_t finger, const engine::Vector2& position);
    void OnDrag(int32_t finger, const engine::Vector2& position);
    void OnPointerUp(int32_t finger);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Inside(const engine::Vector2& p) const;
    bool _fix = false;
    engine::Vector2 direction_;
};

// The HUD's input: the platform's named buttons and axes and the joystick
// become commands, queued until the player's frame works them.
class GameInput : public engine::Component {
public:
    enum class InputCommand : int32_t {
        UseSkill = 0,
        Shoot = 1,
        ShootSec = 2,
        StopShoot = 3,
        StopShootSec = 4,
        Defend = 5,
        StopDefend = 6,
        NextSkill = 7,
        MainSkill = 8,
        PowerUp = 9,
    };
    struct AttackButton {
        engine::Ref<engine::GameObject> button;
        engine::Ref<AttackCost> cost;
    };

    std::vector<InputCommand> inputs;
    bool shooting = false;
    bool shootingSec = false;
    std::array<AttackButton, 2> attackBtns;
    engine::Ref<MyJoystick> joystick;
    float defenseCooldownFill = 1.0f;  // the defend cooldown image's fill
    engine::Ref<engine::Image> defenseCooldownImage;
    // The separate interact button; hidden, the skill button interacts too.
    engine::Ref<engine::GameObject> interactButton;
    engine::Ref<engine::Image> interactButtonIcon;
    engine::Ref<engine::Animator> interactAnimator;
    engine::Ref<engine::GameObject> moveIcon;  // hidden while the joystick is fixed
    // The defend cooldown's fill, shown on the image when there is one.
    void SetDefenseCooldown(float fill);
    bool InteractButtonShown() const;

    // Dropped while the object is inactive.
    void AddInputCommand(InputCommand command);
    std::vector<InputCommand> GetInputCommand() const { return inputs; }
    void SetInputCommand(std::vector<InputCommand> commands) { inputs = std::move(commands); }
    void ClearInputCommands() { inputs.clear(); }
    void ClearInputMovement();
    engine::Vector2 GetMovingDirection() const;
    bool Shooting() const { return shooting || shootingSec; }

    void OnShootPointerDown();
    void OnShootPointerUp();
    void OnShootSecPointerDown();
    void OnShootSecPointerUp();
    void OnDefendPointerDown();
    void OnDefendPointerUp();
    void OnPowerPointerDown();

    void Update() override;
    void OnDisable() override;
};

} // namespace game
