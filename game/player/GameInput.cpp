/*
 * Gathers the player's input and works out the cost display. The joystick follows one finger at a
 * time and turns its distance from the centre into a direction of length 1 at most. GameInput adds
 * that direction to the key axes for movement, and puts button presses and releases as commands
 * into a queue, in the order they came. An inactive GameInput reports no movement and takes no
 * commands, and disabling it empties the queue.
 */
#include "game/player/GameInput.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace game {

void AttackCost::SetCost(int32_t cost, int32_t plus, int32_t minus) {
    const auto simplified = [this](Pip pip, int32_t n) {
        // The short form replaces the row of pips, so any left from an earlier call must be
        // hidden.
        std::fill(points.begin(), points.end(), Pip::Hidden);
        simplifiedPoint = true;
        simplifiedPointImg = pip;
        simplifiedPointNumColor = pip == Pip::Cost ? costColor : plusColor;
        char text[16];
        std::snprintf(text, sizeof text, "x%d", static_cast<int>(n));
        simplifiedPointNum = text;
    };
    // Cost is tested before plus, so a large cost wins when both are large. The minus count never
    // leads to the short form and is not shown in it.
    if (cost >= SimplifiedFrom) return simplified(Pip::Cost, cost);
    if (plus >= SimplifiedFrom) return simplified(Pip::Plus, plus);
    simplifiedPoint = false;
    for (size_t k = 0; k < points.size(); ++k) {
        const auto i = static_cast<int32_t>(k);
        // The row fills from the left with minus, then cost, then plus. For minus 1, cost 2 and
        // plus 1, pip 0 is Minus, 1 and 2 are Cost, 3 is Plus and the rest are hidden. Whatever
        // goes beyond the row is cut off.
        points[k] = i < minus ? Pip::Minus
                    : i < minus + cost ? Pip::Cost
                    : i < minus + cost + plus ? Pip::Plus
                                              : Pip::Hidden;
    }
}

void GameInput::SetDefenseCooldown(float fill) {
    // Kept even when there is no image to show it.
    defenseCooldownFill = fill;
    if (engine::Image* image = defenseCooldownImage.get()) image->SetFillAmount(fill);
}

bool GameInput::InteractButtonShown() const {
    const engine::GameObject* button = interactButton.get();
    return button && button->activeInHierarchy();
}

void MyJoystick::fix(bool value) {
    // Setting the same mode again must not move the centre or change the background, perhaps in
    // the middle of a drag.
    if (value == _fix) return;
    _fix = value;
    backgroundShown = value;
    center = fixedCenter;
}

void MyJoystick::Start() {
    // A floating stick stays out of sight until a finger lands.
    if (!_fix) backgroundShown = false;
}

bool MyJoystick::Inside(const engine::Vector2& p) const {
    return p.x >= areaMin.x && p.x <= areaMax.x && p.y >= areaMin.y && p.y <= areaMax.y;
}

void MyJoystick::OnPointerDown(int32_t finger, const engine::Vector2& position) {
    if (touch >= 0) return;  // a second finger waits for the first
    touch = finger;
    if (!_fix) {
        // The whole background stays inside the touch area.
        center.x = std::clamp(position.x, areaMin.x + radius, std::max(areaMax.x - radius, areaMin.x + radius));
        // With an area from 0 to 100 and radius 30, a touch at 10 puts the centre at 30. In an
        // area smaller than the background the inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        center.y = std::clamp(position.y, areaMin.y + radius, std::max(areaMax.y - radius, areaMin.y + radius));
        backgroundShown = true;
    }
    // The press itself counts as a first drag, so a touch away from the centre steers at once.
    OnDrag(finger, position);
}

void MyJoystick::OnDrag(int32_t finger, const engine::Vector2& position) {
    // Other fingers are ignored, and a radius of 0 would divide by zero.
    if (finger != touch || radius <= 0.0f) return;
    // With radius 50, a finger 25 to the right gives (0.5, 0); beyond the radius the length stays
    // 1.
    direction_ = engine::Vector2::ClampMagnitude((position - center) / radius, 1.0f);
}

void MyJoystick::OnPointerUp(int32_t finger) {
    if (finger != touch) return;
    touch = -1;
    direction_ = engine::Vector2();
    if (!_fix) backgroundShown = false;
}

void MyJoystick::ClearInput() {
    // The finger is not released here: if it is still down, the next Update steers again.
    direction_ = engine::Vector2();
    if (!_fix) backgroundShown = false;
}

void MyJoystick::OnDisable() {
    // No lift is seen while disabled, and a finger still remembered would block every later touch.
    touch = -1;
    ClearInput();
}

void MyJoystick::Update() {
    for (const engine::Touch& t : engine::Input::touches()) {
        switch (t.phase) {
        case engine::TouchPhase::Began: {
            // A touch that begins on a widget belongs to the widget, not the stick.
            const engine::EventSystem* events = engine::EventSystem::current();
            // The area is tested only when a touch begins, so a drag may leave it and go on
            // steering.
            if (Inside(t.position) && !(events && events->IsPointerOverGameObject(t.fingerId)))
                OnPointerDown(t.fingerId, t.position);
            break;
        }
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            OnDrag(t.fingerId, t.position);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            OnPointerUp(t.fingerId);
            break;
        }
    }
}

void GameInput::AddInputCommand(InputCommand command) {
    if (gameObject()->activeInHierarchy()) inputs.push_back(command);
}

void GameInput::ClearInputMovement() {
    if (MyJoystick* stick = joystick.get()) stick->ClearInput();
}

engine::Vector2 GameInput::GetMovingDirection() const {
    if (!gameObject()->activeInHierarchy()) return {};
    engine::Vector2 axes(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical"));
    // Diagonal keys are no faster than straight ones: (1, 1) becomes about (0.71, 0.71). With no
    // key held there is no length to divide by, so zero is left alone.
    if (axes.sqrMagnitude() > 0.0f) axes = axes.normalized();
    // The joystick adds to the keys, so the sum may exceed length 1.
    if (const MyJoystick* stick = joystick.get()) axes = axes + stick->Direction();
    return axes;
}

void GameInput::OnShootPointerDown() {
    AddInputCommand(InputCommand::Shoot);
    // The flag follows the button even when the command was dropped because the object is
    // inactive.
    shooting = true;
}
void GameInput::OnShootPointerUp() {
    AddInputCommand(InputCommand::StopShoot);
    shooting = false;
}
void GameInput::OnShootSecPointerDown() {
    AddInputCommand(InputCommand::ShootSec);
    shootingSec = true;
}
void GameInput::OnShootSecPointerUp() {
    AddInputCommand(InputCommand::StopShootSec);
    shootingSec = false;
}
void GameInput::OnDefendPointerDown() { AddInputCommand(InputCommand::Defend); }
void GameInput::OnDefendPointerUp() { AddInputCommand(InputCommand::StopDefend); }
// Sends NextSkill, the same command as "Act6"; PowerUp comes from the "PowerUp" button alone.
void GameInput::OnPowerPointerDown() { AddInputCommand(InputCommand::NextSkill); }

void GameInput::Update() {
    using engine::Input;
    // Down is tested before up, so a press and release within one frame queue the start before the
    // stop.
    if (Input::GetButtonDown("Act1")) OnShootPointerDown();
    if (Input::GetButtonUp("Act1")) OnShootPointerUp();
    if (Input::GetButtonDown("Act2")) OnDefendPointerDown();
    if (Input::GetButtonUp("Act2")) OnDefendPointerUp();
    if (Input::GetButtonDown("Act4")) AddInputCommand(InputCommand::UseSkill);
    if (Input::GetButtonDown("Act5")) OnShootSecPointerDown();
    if (Input::GetButtonUp("Act5")) OnShootSecPointerUp();
    if (Input::GetButtonDown("Act6")) AddInputCommand(InputCommand::NextSkill);
    if (Input::GetButtonDown("Act7")) AddInputCommand(InputCommand::MainSkill);
    if (Input::GetButtonDown("PowerUp")) AddInputCommand(InputCommand::PowerUp);
}

// Commands still waiting are dropped, so old presses do not act once the object is enabled again.
void GameInput::OnDisable() { inputs.clear(); }

ENGINE_REGISTER_COMPONENT(AttackCost)
ENGINE_REGISTER_COMPONENT(MyJoystick)
ENGINE_REGISTER_COMPONENT(GameInput)

} // namespace game
