/*
 * Builds a timeline of input changes, either through chained calls or from JSON. The chained calls
 * share a current frame, set by At, and pass through Push to Add, which keeps the steps sorted by
 * frame. FromJson checks each step, fills an InputOp with the fields its kind needs and uses the
 * same Add. InputState later walks the sorted steps with an index that only moves forward, so the
 * order must hold however the steps were added.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

// A negative frame becomes 0. Only this call moves the current frame; adding steps does not
// advance it.
InputScript& InputScript::At(int frame) {
    at_ = std::max(frame, 0);
    return *this;
}

// upper_bound finds the place after every step of the same frame, which keeps the order of adding
// within a frame. With steps at 0, 5, 5 and 9, a new one at 5 goes to index 3, just before the 9.
InputScript& InputScript::Add(int frame, InputOp op) {
    Step step{std::max(frame, 0), std::move(op)};
    auto it = std::upper_bound(steps_.begin(), steps_.end(), step.frame,
                               [](int f, const Step& s) { return f < s.frame; });
    steps_.insert(it, std::move(step));
    return *this;
}

InputScript& InputScript::Push(InputOp op) { return Add(at_, std::move(op)); }

namespace {
InputOp Named(InputOp::Kind kind, std::string name, float value = 0.0f) {
    InputOp op;
    op.kind = kind;
    op.name = std::move(name);
    op.value = value;
    return op;
}
// Serves the mouse too: id is then the button, and MouseMove passes 0 because it has none.
InputOp Finger(InputOp::Kind kind, int id, Vector2 position = {}) {
    InputOp op;
    op.kind = kind;
    op.id = id;
    op.position = position;
    return op;
}
InputOp Key(InputOp::Kind kind, KeyCode key) {
    InputOp op;
    op.kind = kind;
    op.key = key;
    return op;
}
} // namespace

InputScript& InputScript::PressButton(std::string name) { return Push(Named(InputOp::Kind::PressButton, std::move(name))); }
InputScript& InputScript::ReleaseButton(std::string name) {
    return Push(Named(InputOp::Kind::ReleaseButton, std::move(name)));
}
// A hold lasts at least one frame: at frame 10, 3 frames release at 13 and 0 frames at 11. The
// release goes in first because it copies the name, which the press then moves away. The current
// frame stays at the press, so later steps need their own At to follow the release.
InputScript& InputScript::HoldButton(std::string name, int frames) {
    Add(at_ + std::max(frames, 1), Named(InputOp::Kind::ReleaseButton, name));
    return Push(Named(InputOp::Kind::PressButton, std::move(name)));
}
InputScript& InputScript::SetAxis(std::string name, float value) {
    return Push(Named(InputOp::Kind::SetAxis, std::move(name), value));
}
InputScript& InputScript::PressKey(KeyCode key) { return Push(Key(InputOp::Kind::PressKey, key)); }
InputScript& InputScript::ReleaseKey(KeyCode key) { return Push(Key(InputOp::Kind::ReleaseKey, key)); }
InputScript& InputScript::TouchBegin(int fingerId, Vector2 position) {
    return Push(Finger(InputOp::Kind::TouchBegin, fingerId, position));
}
InputScript& InputScript::TouchMove(int fingerId, Vector2 position) {
    return Push(Finger(InputOp::Kind::TouchMove, fingerId, position));
}
InputScript& InputScript::TouchEnd(int fingerId) { return Push(Finger(InputOp::Kind::TouchEnd, fingerId)); }
InputScript& InputScript::TouchCancel(int fingerId) { return Push(Finger(InputOp::Kind::TouchCancel, fingerId)); }
InputScript& InputScript::MouseMove(Vector2 position) { return Push(Finger(InputOp::Kind::MouseMove, 0, position)); }
InputScript& InputScript::MouseDown(int button) { return Push(Finger(InputOp::Kind::MouseDown, button)); }
InputScript& InputScript::MouseUp(int button) { return Push(Finger(InputOp::Kind::MouseUp, button)); }

namespace {
// Used in both directions, by KindText and by FromJson. A new kind needs a row here and a case in
// FromJson's switch. Keep the array size equal to the number of rows, because spare elements would
// hold a null text.
constexpr std::array<std::pair<InputOp::Kind, const char*>, 12> kKinds{{
    {InputOp::Kind::PressButton, "PressButton"},
    {InputOp::Kind::ReleaseButton, "ReleaseButton"},
    {InputOp::Kind::SetAxis, "SetAxis"},
    {InputOp::Kind::PressKey, "PressKey"},
    {InputOp::Kind::ReleaseKey, "ReleaseKey"},
    {InputOp::Kind::TouchBegin, "TouchBegin"},
    {InputOp::Kind::TouchMove, "TouchMove"},
    {InputOp::Kind::TouchEnd, "TouchEnd"},
    {InputOp::Kind::TouchCancel, "TouchCancel"},
    {InputOp::Kind::MouseMove, "MouseMove"},
    {InputOp::Kind::MouseDown, "MouseDown"},
    {InputOp::Kind::MouseUp, "MouseUp"},
}};
// None has no row: KeyText falls back to "None" for it, but KeyFromText does not accept that word,
// so a script cannot press it.
constexpr std::array<std::pair<KeyCode, const char*>, 18> kKeys{{
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"},           {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},       {KeyCode::Space, "Space"},       {KeyCode::A, "A"},
    {KeyCode::D, "D"},                 {KeyCode::S, "S"},               {KeyCode::W, "W"},
    {KeyCode::UpArrow, "UpArrow"},     {KeyCode::DownArrow, "DownArrow"}, {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::LeftShift, "LeftShift"}, {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::Mouse0, "Mouse0"},       {KeyCode::Mouse1, "Mouse1"},     {KeyCode::Mouse2, "Mouse2"},
}};

// Thrown by the field readers below and caught in FromJson, which adds the file name. The path
// locates the value, as in "[3].x" for the x of the fourth step.
struct StepError {
    std::string path;
    std::string message;
};

// A required field: missing and wrongly typed give the same error.
std::string Text(const JsonValue& step, const char* key, const std::string& at) {
    auto it = step.find(key);
    if (it == step.end() || !it->is_string()) throw StepError{at + "." + key, "expected a string"};
    return it->get<std::string>();
}
// An optional field: the fallback covers only a missing key, so a null or a string in its place is
// an error.
float Number(const JsonValue& step, const char* key, const std::string& at, float fallback) {
    auto it = step.find(key);
    if (it == step.end()) return fallback;
    if (!it->is_number()) throw StepError{at + "." + key, "expected a number"};
    return it->get<float>();
}
// As Number, but a value written with a fraction is refused, even 2.0.
int Whole(const JsonValue& step, const char* key, const std::string& at, int fallback) {
    auto it = step.find(key);
    if (it == step.end()) return fallback;
    if (!it->is_number_integer()) throw StepError{at + "." + key, "expected a whole number"};
    return it->get<int>();
}
} // namespace

const char* InputScript::KindText(InputOp::Kind kind) {
    for (const auto& [k, text] : kKinds)
        if (k == kind) return text;
    return "?";
}

// The match is exact and case-sensitive: "uparrow" finds nothing.
std::optional<KeyCode> InputScript::KeyFromText(std::string_view text) {
    for (const auto& [k, name] : kKeys)
        if (text == name) return k;
    return std::nullopt;
}

const char* InputScript::KeyText(KeyCode key) {
    for (const auto& [k, name] : kKeys)
        if (k == key) return name;
    return "None";
}

// All or nothing: the first bad step throws, and the steps already read are dropped with the local
// script.
std::optional<InputScript> InputScript::FromJson(const JsonValue& json, const std::string& file) {
    try {
        if (!json.is_array()) throw StepError{"(root)", "expected an array of steps"};
        InputScript script;
        for (size_t i = 0; i < json.size(); ++i) {
            const JsonValue& step = json[i];
            // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "[" + string.
            std::string at(1, '[');
            at += std::to_string(i);
            at.push_back(']');
            if (!step.is_object()) throw StepError{at, "expected an object"};
            const int frame = Whole(step, "frame", at, 0);
            // Stricter than Add, which would quietly move a negative frame to 0.
            if (frame < 0) throw StepError{at + ".frame", "a frame cannot be negative"};
            const std::string kindText = Text(step, "do", at);
            auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const auto& k) { return kindText == k.second; });
            if (kind == kKinds.end()) throw StepError{at + ".do", "unknown input change '" + kindText + "'"};
            InputOp op;
            op.kind = kind->first;
            using K = InputOp::Kind;
            // Only the fields of the step's kind are read; other keys in the object are ignored.
            // Button and axis names are not looked up here, so an unknown one is reported when the
            // step is applied.
            switch (op.kind) {
            case K::PressButton:
            case K::ReleaseButton: op.name = Text(step, "name", at); break;
            case K::SetAxis:
                op.name = Text(step, "name", at);
                op.value = Number(step, "value", at, 0.0f);
                break;
            case K::PressKey:
            case K::ReleaseKey: {
                const std::string keyText = Text(step, "key", at);
                const auto key = KeyFromText(keyText);
                if (!key) throw StepError{at + ".key", "unknown key '" + keyText + "'"};
                op.key = *key;
                break;
            }
            case K::TouchBegin:
            case K::TouchMove:
            case K::MouseMove:
                // MouseMove accepts an id as well, but applying it uses only the position.
                op.id = Whole(step, "id", at, 0);
                op.position = Vector2(Number(step, "x", at, 0.0f), Number(step, "y", at, 0.0f));
                break;
            case K::TouchEnd:
            case K::TouchCancel:
            case K::MouseDown:
            case K::MouseUp: op.id = Whole(step, "id", at, 0); break;
            }
            // Add sorts as it inserts, so the JSON may list its steps in any frame order.
            script.Add(frame, std::move(op));
        }
        return script;
    } catch (const StepError& e) {
        Log::Error(file + ": " + e.path + ": " + e.message);
    }
    return std::nullopt;
}

} // namespace engine
