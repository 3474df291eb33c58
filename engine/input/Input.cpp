/*
 * Answers the game's polling calls from the single InputState, which it fetches afresh through
 * InputState::Get on each call. A frame-start hook, registered while the program's statics are
 * initialised, moves that state on, so reads within one frame agree unless something is reset.
 * Button and key reads fetch a flags record and pick held, down or up from it; a null record reads
 * as false. Axis reads combine the fed value with the keyboard.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace engine {

namespace {
// The frame loop advances the input before anything else of a frame.
const bool hooked = (Application::AddFrameStartHook([] { Input::BeginFrame(); }), true);

// A key that was never fed has no record and counts as not held. Holding both keys gives 1 - 1 =
// 0.
float KeyAxis(InputState& s, KeyCode minus, KeyCode plus) {
    const auto* m = s.KeyState(minus);
    const auto* p = s.KeyState(plus);
    return (p && p->held ? 1.0f : 0.0f) - (m && m->held ? 1.0f : 0.0f);
}
} // namespace

void Input::BeginFrame() { InputState::Get().BeginFrame(); }

bool Input::GetButton(std::string_view buttonName) {
    const auto* f = InputState::Get().Button(buttonName);
    return f && f->held;
}
bool Input::GetButtonDown(std::string_view buttonName) {
    const auto* f = InputState::Get().Button(buttonName);
    return f && f->down;
}
bool Input::GetButtonUp(std::string_view buttonName) {
    const auto* f = InputState::Get().Button(buttonName);
    return f && f->up;
}

// The axis must be set up even when only keys drive it, since an unknown name returns before the
// keys are looked at. A fed 0.5 with LeftArrow held gives -0.5; with RightArrow and D held it sums
// to 2.5 and is clamped to 1.
float Input::GetAxisRaw(std::string_view axisName) {
    InputState& s = InputState::Get();
    const auto* a = s.Axis(axisName);
    if (!a) return 0.0f;
    float v = a->value;
    if (axisName == "Horizontal") v += KeyAxis(s, KeyCode::LeftArrow, KeyCode::RightArrow) + KeyAxis(s, KeyCode::A, KeyCode::D);
    else if (axisName == "Vertical") v += KeyAxis(s, KeyCode::DownArrow, KeyCode::UpArrow) + KeyAxis(s, KeyCode::S, KeyCode::W);
    return std::clamp(v, -1.0f, 1.0f);
}
float Input::GetAxis(std::string_view axisName) { return GetAxisRaw(axisName); }

namespace {
// Mouse keys read the mouse array, so a touch that simulates button 0 also shows as
// KeyCode::Mouse0.
const InputState::Flags* KeyFlags(KeyCode key) {
    InputState& s = InputState::Get();
    switch (key) {
    case KeyCode::Mouse0: return &s.mouse[0];
    case KeyCode::Mouse1: return &s.mouse[1];
    case KeyCode::Mouse2: return &s.mouse[2];
    default: return s.KeyState(key);
    }
}
} // namespace

bool Input::GetKey(KeyCode key) {
    const auto* f = KeyFlags(key);
    return f && f->held;
}
bool Input::GetKeyDown(KeyCode key) {
    const auto* f = KeyFlags(key);
    return f && f->down;
}
bool Input::GetKeyUp(KeyCode key) {
    const auto* f = KeyFlags(key);
    return f && f->up;
}
bool Input::anyKey() { return InputState::Get().AnyKey(false); }
bool Input::anyKeyDown() { return InputState::Get().AnyKey(true); }

int Input::touchCount() { return static_cast<int>(InputState::Get().touches.size()); }

// The default touch reads as finger 0 in phase Began, so keep the index below touchCount.
Touch Input::GetTouch(int index) {
    const auto& touches = InputState::Get().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of bounds (" +
                   std::to_string(touches.size()) + " touches)");
        return {};
    }
    return touches[static_cast<size_t>(index)];
}

std::vector<Touch> Input::touches() { return InputState::Get().touches; }

Vector3 Input::mousePosition() { return InputState::Get().mousePosition; }

// The range test comes first because it guards the array index; other buttons read false without a
// log.
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && InputState::Get().mouse[static_cast<size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && InputState::Get().mouse[static_cast<size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && InputState::Get().mouse[static_cast<size_t>(button)].up;
}
bool Input::simulateMouseWithTouches() { return InputState::Get().simulateMouse; }
// Takes effect at the next BeginFrame: switched off while a touch holds button 0, the button then
// goes up unless the mouse itself is held.
void Input::SetSimulateMouseWithTouches(bool value) { InputState::Get().simulateMouse = value; }

// Queued changes and the running script survive this, so a press fed earlier in the frame still
// lands on the next one.
void Input::ResetInputAxes() { InputState::Get().ReleaseAll(); }

void Input::DefineButton(std::string name) { InputState::Get().DefineButton(std::move(name)); }
void Input::DefineAxis(std::string name) { InputState::Get().DefineAxis(std::move(name)); }
bool Input::IsButton(std::string_view name) { return InputState::Get().IsButton(name); }
bool Input::IsAxis(std::string_view name) { return InputState::Get().IsAxis(name); }

} // namespace engine
