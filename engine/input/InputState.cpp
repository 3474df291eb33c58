/*
 * Holds the input state that readers poll, and advances it once per frame. Fed changes wait in a
 * queue; BeginFrame clears last frame's edges, adds the script's due steps, applies what it can
 * and puts back a second change of the same target. A round number stamped on each changed target
 * is how it knows. The mouse comes last, because it depends on the touches as they stand after the
 * queue has been applied.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

// Runs once for the process. Reset keeps the names, so these and any added later last across
// applications.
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
    // Each access passes through here, so a switch is noticed by whichever call comes first. A
    // last seen frame of 120 followed by 0 resets even if the new application has the same address
    // as the old one.
    if (app != state.owner_ || frame < state.lastFrame_) {
        state.Reset();
        state.owner_ = app;
    }
    state.lastFrame_ = frame;
    return state;
}

// Goes further than ReleaseAll by dropping what is still to come: queued changes and the script.
// The list of reported names stays, so an unknown name is not logged again for a new application.
void InputState::Reset() {
    ReleaseAll();
    queue_.clear();
    script_ = InputScript();
    scriptNext_ = 0;
    scriptFrame_ = 0;
    mousePosition = Vector3();
}

// Clears the edges together with the held flags, so no "up" is seen. touches and fingers_ must be
// emptied together, since fingers_ stores positions in touches.
void InputState::ReleaseAll() {
    for (auto& b : buttons_) b.flags = {};
    for (auto& a : axes_) a.value = 0.0f;
    keys_.clear();
    touches.clear();
    fingers_.clear();
    mouse = {};
    fedMouse_ = {};
}

// With the counter at 0, the next BeginFrame feeds the frame 0 steps. Changes of the former script
// that are already in the queue still apply.
void InputState::Play(InputScript script) {
    script_ = std::move(script);
    scriptNext_ = 0;
    scriptFrame_ = 0;
}

// Defining a name again keeps the existing entry and its state.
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

// Remembers each kind and name pair, so a reader polling a wrong name every frame logs once. With
// the kind in the key, a button and an axis of the same name are reported separately.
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

// Unlike KeyState, this adds a released record for a key not seen before, so a press has something
// to set.
InputState::Flags& InputState::KeyAt(KeyCode key) {
    for (auto& k : keys_)
        if (k.key == key) return k.flags;
    keys_.push_back({key, {}});
    return keys_.back().flags;
}

// Touches count only through simulated mouse button 0, and axis values do not count at all.
bool InputState::AnyKey(bool downOnly) const {
    auto hit = [&](const Flags& f) { return downOnly ? f.down : f.held; };
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyFlags& k) { return hit(k.flags); }) ||
           std::any_of(buttons_.begin(), buttons_.end(), [&](const Named& b) { return hit(b.flags); }) ||
           std::any_of(mouse.begin(), mouse.end(), hit);
}

// A lifted finger stays listed until the next frame but is not found here, so it can no longer be
// moved or ended.
Touch* InputState::FindTouch(int fingerId) {
    const auto finger = fingers_.find(fingerId);
    if (finger == fingers_.end()) return nullptr;
    Touch& t = touches[finger->second.at];
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled ? &t : nullptr;
}

// After touches left the list: each finger's new place; fingers gone are dropped.
void InputState::IndexTouches() {
    // Marks every finger as gone, then overwrites the mark for those still listed. If fingers 4
    // and 7 were at 0 and 1 and 4 has left, 7 moves to 0 and 4 is erased. Updating in place keeps
    // each remaining finger's changedIn stamp.
    constexpr size_t kGone = static_cast<size_t>(-1);
    for (auto& [id, finger] : fingers_) finger.at = kGone;
    for (size_t i = 0; i < touches.size(); ++i) fingers_[touches[i].fingerId].at = i;
    std::erase_if(fingers_, [](const auto& entry) { return entry.second.at == kGone; });
}

namespace {
// Returns whether anything changed. A press of something already held returns false and leaves no
// stamp, so a release fed after it in the same frame is not put off.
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
} // namespace

// Changes of one target (a button, a key, a finger, a mouse button) are one
// per frame; an axis value or the pointer position may change any number of times.
uint64_t* InputState::ChangedIn(const InputOp& op) {
    using K = InputOp::Kind;
    // Null means the change need not wait: its kind is unlimited, or its target has no record yet,
    // as with a key's first press.
    switch (op.kind) {
    case K::PressButton:
    case K::ReleaseButton: {
        Named* b = FindButton(op.name);
        return b ? &b->changedIn : nullptr;
    }
    case K::PressKey:
    case K::ReleaseKey:
        for (auto& k : keys_)
            if (k.key == op.key) return &k.changedIn;
        return nullptr;
    case K::TouchBegin:
    case K::TouchMove:
    case K::TouchEnd:
    case K::TouchCancel: {
        const auto finger = fingers_.find(op.id);
        return finger != fingers_.end() ? &finger->second.changedIn : nullptr;
    }
    case K::MouseDown:
    case K::MouseUp:
        if (op.id < 0 || op.id >= static_cast<int>(mouseChangedIn_.size())) return nullptr;
        return &mouseChangedIn_[static_cast<size_t>(op.id)];
    case K::SetAxis:
    case K::MouseMove: return nullptr;
    }
    return nullptr;
}

// True only when the change took effect, which is what lets BeginFrame stamp the target.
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
        if (const auto lifted = fingers_.find(op.id); lifted != fingers_.end()) {
            touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(lifted->second.at));
            IndexTouches();
        }
        Touch t;
        t.fingerId = op.id;
        t.position = t.rawPosition = op.position;
        t.phase = TouchPhase::Began;
        touches.push_back(t);
        fingers_[op.id].at = touches.size() - 1;
        return true;
    }
    case K::TouchMove: {
        Touch* t = FindTouch(op.id);
        if (!t) {
            Log::Warning("input: touch " + std::to_string(op.id) + " moved while it is not down; ignored");
            return false;
        }
        // The delta is this frame's movement: from (100, 200) to (110, 195) it is (10, -5).
        // BeginFrame sets it back to zero.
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
        // The touch stays in the list for this frame so that readers see the final phase; the next
        // BeginFrame removes it.
        t->phase = op.kind == K::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
    case K::MouseMove: mousePosition = Vector3(op.position.x, op.position.y, 0.0f); return true;
    case K::MouseDown:
    case K::MouseUp:
        if (op.id < 0 || op.id > 2) return false;
        // Only the fed state is recorded here, and a repeat is ignored. BeginFrame derives held,
        // down and up from it.
        if (fedMouse_[static_cast<size_t>(op.id)] == (op.kind == K::MouseDown)) return false;
        fedMouse_[static_cast<size_t>(op.id)] = op.kind == K::MouseDown;
        return true;
    }
    return false;
}

void InputState::BeginFrame() {
    for (auto& b : buttons_) b.flags.down = b.flags.up = false;
    for (auto& k : keys_) k.flags.down = k.flags.up = false;
    const auto ended = [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; };
    // Ended touches must go before the loop below, which would otherwise turn them back into
    // Stationary ones.
    if (std::erase_if(touches, ended) > 0) IndexTouches();
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }

    // The script's steps of this frame join what was fed since the last frame.
    const auto& steps = script_.steps();
    while (scriptNext_ < steps.size() && steps[scriptNext_].frame <= scriptFrame_) queue_.push_back(steps[scriptNext_++].op);
    // Advances after the steps are taken, so the first BeginFrame after Play handles frame 0.
    ++scriptFrame_;

    // The queue is moved out because the loop refills queue_ with postponed changes. Those then
    // stand ahead of anything fed before the next frame, which keeps the order.
    std::vector<InputOp> pending = std::move(queue_);
    queue_.clear();
    // A new number makes all earlier stamps stale at once, so none has to be cleared.
    ++round_;
    for (auto& op : pending) {
        // Press, release and press of one button fed together spread over three frames: the first
        // press applies now and the other two wait; next frame the release applies and the last
        // press waits again.
        if (const uint64_t* changed = ChangedIn(op); changed && *changed == round_) {
            queue_.push_back(std::move(op));  // its second change: next frame, in order
            continue;
        }
        // The target is looked up again after applying, because a key's first press or a new touch
        // creates its record only in Apply.
        if (Apply(op))
            if (uint64_t* changed = ChangedIn(op)) *changed = round_;
    }

    // The mouse: what was fed, and the first touch standing in for button 0.
    const Touch* primary = simulateMouse && !touches.empty() ? &touches.front() : nullptr;
    // Edges come from comparing with last frame's held, so a mouse press and a touch that overlap
    // make a single press. When the first of two fingers lifts, button 0 goes up, then down again
    // next frame as the other finger becomes the front touch.
    for (size_t b = 0; b < mouse.size(); ++b) {
        bool now = fedMouse_[b];
        if (b == 0 && primary) now = now || (primary->phase != TouchPhase::Ended && primary->phase != TouchPhase::Canceled);
        mouse[b].down = now && !mouse[b].held;
        mouse[b].up = !now && mouse[b].held;
        mouse[b].held = now;
    }
    // A touch overrides a MouseMove fed for the same frame. After it lifts, the position stays at
    // its last point until something moves it.
    if (primary) mousePosition = Vector3(primary->position.x, primary->position.y, 0.0f);
}

} // namespace engine
