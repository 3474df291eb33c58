#pragma once

namespace engine {
class Application;
class Component;
class GameObject;
} // namespace engine

// The taps the menu pilots make, as a finger would: down on the control's
// centre for one frame, then up. The joystick's finger is 0.
namespace pilot {

constexpr int Finger = 1;

void Frames(engine::Application& app, int count);
// False, with nothing pressed, when the control is missing or hidden.
bool Tap(engine::Application& app, const engine::GameObject* control);
bool Tap(engine::Application& app, const engine::Component* control);

} // namespace pilot
