#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

InputState::InputState() {
    for (const char* b : {"Act1", "Act2", "Act3", "Act4", "Act5", "Act6", "Act7", "PowerUp", "Submit", "Cancel",
                          "Fire1", "Jump"})
        DefineButton(b);
    for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"}) DefineAxis(a);
}

InputState& InputState::Get() {
    static InputState state;
    // Input belongs to the running application: a new one (another object, or
    // a frame count that went back) starts with nothing held.
    const Application* app = Application::Current();
    const long long frame = app ? app->frameIndex() : 0;
    if (app != state.owner_ || frame < state.lastFrame_) {
        state.Reset();
        state.owner_ = app;
    }
    state.lastFrame_ = frame;
    return state;
}

void InputState::Reset() {
    ReleaseAll();
    queue_.clear();
    script_ = InputScript();
    scriptNext_ = 0;
    scriptFrame_ = 0;
    mousePosition = Vector3();
}

void InputState::ReleaseAll() {
    for (auto& b : buttons_) b.flags = {};
    for (auto& a : axes_) a.value = 0.0f;
    keys_.clear();
    touches.clear();
    mouse = {};
    fedMouse_ = {};
}

void InputState::Play(InputScript script) {
    script_ = std::move(script);
    scriptNext_ = 0;
    scriptFrame_ = 0;
}

void InputState::DefineButton(std::string name) {
    if (!FindButton(name)) buttons_.push_back({std::move(name), {}, 0.0f});
}

void InputState::DefineAxis(std::string name) {
    if (!FindAxis(name)) axes_.push_back({std::move(name), {}, 0.0f});
}

InputState::Named* InputState::FindButton(std::string_view name) {
    for (auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

InputState::Named* InputState::FindAxis(std::string_view name) {
    for (auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

void InputState::Report(const std::string& kind, std::string_view name) {
    std::string key = kind + ":" + std::string(name);
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(std::move(key));
    Log::Error("Input " + kind + " " + std::string(name) + " is not setup.");
}

const InputState::Flags* InputState::Button(std::string_view name) {
    if (Named* b = FindButton(name)) return &b->flags;
    Report("Button", name);
    return nullptr;
}

const InputState::Named* InputState::Axis(std::string_view name) {
    if (Named* a = FindAxis(name)) return a;
    Report("Axis", name);
    return nullptr;
}

const InputState::Flags* InputState::KeyState(KeyCode key) const {
    for (const auto& k : keys_)
        if (k.key == key) return &k.flags;
    return nullptr;
}

InputState::Flags& InputState::KeyAt(KeyCode key) {
    for (auto& k : keys_)
        if (k.key == key) return k.flags;
    keys_.push_back({key, {}});
    return keys_.back().flags;
}

bool InputState::AnyKey(bool downOnly) const {
    auto hit = [&](const Flags& f) { return downOnly ? f.down : f.held; };
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyFlags& k) { return hit(k.flags); }) ||
           std::any_of(buttons_.begin(), buttons_.end(), [&](const Named& b) { return hit(b.flags); }) ||
           std::any_of(mouse.begin(), mouse.end(), hit);
}

Touch* InputState::FindTouch(int fingerId) {
    for (auto& t : touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

namespace {
bool Press(InputState::Flags& f) {
    if (f.held) return false;
    f.held = true;
    f.down = true;
    return true;
}
bool Release(InputState::Flags& f) {
    if (!f.held) return false;
    f.held = false;
    f.up = true;
    return true;
}
// What a change acts on; changes of one target are one per frame. Empty:
// any number per frame (an axis value, the pointer position).
std::string TargetOf(const InputOp& op) {
    using K = InputOp::Kind;
    switch (op.kind) {
    case K::PressButton:
    case K::ReleaseButton: return "b:" + op.name;
    case K::PressKey:
    case K::ReleaseKey: return "k:" + std::to_string(static_cast<int>(op.key));
    case K::TouchBegin:
    case K::TouchMove:
    case K::TouchEnd:
    case K::TouchCancel: return "t:" + std::to_string(op.id);
    case K::MouseDown:
    case K::MouseUp: return "m:" + std::to_string(op.id);
    case K::SetAxis:
    case K::MouseMove: return {};
    }
    return {};
}
} // namespace

bool InputState::Apply(const InputOp& op) {
    using K = InputOp::Kind;
    switch (op.kind) {
    case K::PressButton:
    case K::ReleaseButton: {
        Named* b = FindButton(op.name);
        if (!b) {
            Report("Button", op.name);
            return false;
        }
        return op.kind == K::PressButton ? Press(b->flags) : Release(b->flags);
    }
    case K::SetAxis: {
        Named* a = FindAxis(op.name);
        if (!a) {
            Report("Axis", op.name);
            return false;
        }
        a->value = std::clamp(op.value, -1.0f, 1.0f);
        return true;
    }
    case K::PressKey: return Press(KeyAt(op.key));
    case K::ReleaseKey: return Release(KeyAt(op.key));
    case K::TouchBegin: {
        if (FindTouch(op.id)) {
            Log::Warning("input: touch " + std::to_string(op.id) + " began while it is down; ignored");
            return false;
        }
        // A finger lifted last frame and put down again gets a fresh touch.
        std::erase_if(touches, [&](const Touch& t) { return t.fingerId == op.id; });
        Touch t;
        t.fingerId = op.id;
        t.position = t.rawPosition = op.position;
        t.phase = TouchPhase::Began;
        touches.push_back(t);
        return true;
    }
    case K::TouchMove: {
        Touch* t = FindTouch(op.id);
        if (!t) {
            Log::Warning("input: touch " + std::to_string(op.id) + " moved while it is not down; ignored");
            return false;
        }
        t->deltaPosition = t->deltaPosition + (op.position - t->position);
        t->position = op.position;
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        return true;
    }
    case K::TouchEnd:
    case K::TouchCancel: {
        Touch* t = FindTouch(op.id);
        if (!t) {
            Log::Warning("input: touch " + std::to_string(op.id) + " ended while it is not down; ignored");
            return false;
        }
        t->phase = op.kind == K::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
    case K::MouseMove: mousePosition = Vector3(op.position.x, op.position.y, 0.0f); return true;
    case K::MouseDown:
    case K::MouseUp:
        if (op.id < 0 || op.id > 2) return false;
        if (fedMouse_[static_cast<size_t>(op.id)] == (op.kind == K::MouseDown)) return false;
        fedMouse_[static_cast<size_t>(op.id)] = op.kind == K::MouseDown;
        return true;
    }
    return false;
}

void InputState::BeginFrame() {
    for (auto& b : buttons_) b.flags.down = b.flags.up = false;
    for (auto& k : keys_) k.flags.down = k.flags.up = false;
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }

    // The script's steps of this frame join what was fed since the last frame.
    const auto& steps = script_.steps();
    while (scriptNext_ < steps.size() && steps[scriptNext_].frame <= scriptFrame_) queue_.push_back(steps[scriptNext_++].op);
    ++scriptFrame_;

    std::vector<InputOp> pending = std::move(queue_);
    queue_.clear();
    std::vector<std::string> changed;
    for (auto& op : pending) {
        const std::string target = TargetOf(op);
        if (!target.empty() && std::find(changed.begin(), changed.end(), target) != changed.end()) {
            queue_.push_back(std::move(op));  // its second change: next frame, in order
            continue;
        }
        if (Apply(op) && !target.empty()) changed.push_back(target);
    }

    // The mouse: what was fed, and the first touch standing in for button 0.
    const Touch* primary = simulateMouse && !touches.empty() ? &touches.front() : nullptr;
    for (size_t b = 0; b < mouse.size(); ++b) {
        bool now = fedMouse_[b];
        if (b == 0 && primary) now = now || (primary->phase != TouchPhase::Ended && primary->phase != TouchPhase::Canceled);
        mouse[b].down = now && !mouse[b].held;
        mouse[b].up = !now && mouse[b].held;
        mouse[b].held = now;
    }
    if (primary) mousePosition = Vector3(primary->position.x, primary->position.y, 0.0f);
}

} // namespace engine
