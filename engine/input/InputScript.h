#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/io/Json.h"
#include "engine/math/Vector2.h"

namespace engine {

// One change fed to the input device.
struct InputOp {
    enum class Kind {
        PressButton,
        ReleaseButton,
        SetAxis,
        PressKey,
        ReleaseKey,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        MouseMove,
        MouseDown,
        MouseUp,
    };
    Kind kind = Kind::PressButton;
    std::string name;  // button or axis
    int id = 0;        // finger id or mouse button
    KeyCode key = KeyCode::None;
    Vector2 position;
    float value = 0.0f;

    // A change of a finger on the touch screen (begin, move, end).
    static InputOp Touch(Kind kind, int finger, Vector2 at) {
        InputOp op;
        op.kind = kind;
        op.id = finger;
        op.position = at;
        return op;
    }
};

// A timeline of input: at frame N (counted from the frame after it is played,
// which is frame 0) feed these changes. Built in code:
//   InputScript s;
//   s.At(0).PressButton("Act1").At(10).ReleaseButton("Act1").At(12).TouchBegin(0, {100, 200});
// or read from JSON, an array of steps:
//   [{"frame": 0, "do": "PressButton", "name": "Act1"},
//    {"frame": 3, "do": "SetAxis", "name": "Horizontal", "value": -1},
//    {"frame": 4, "do": "PressKey", "key": "UpArrow"},
//    {"frame": 5, "do": "TouchBegin", "id": 0, "x": 100, "y": 200},
//    {"frame": 6, "do": "MouseDown", "id": 0}]
// "do" is one of the InputOp kinds by name.
class InputScript {
public:
    struct Step {
        int frame = 0;
        InputOp op;
    };

    // Steps added next apply at this frame.
    InputScript& At(int frame);
    InputScript& PressButton(std::string name);
    InputScript& ReleaseButton(std::string name);
    // Pressed at the current frame, released `frames` frames later.
    InputScript& HoldButton(std::string name, int frames);
    InputScript& SetAxis(std::string name, float value);
    InputScript& PressKey(KeyCode key);
    InputScript& ReleaseKey(KeyCode key);
    InputScript& TouchBegin(int fingerId, Vector2 position);
    InputScript& TouchMove(int fingerId, Vector2 position);
    InputScript& TouchEnd(int fingerId);
    InputScript& TouchCancel(int fingerId);
    InputScript& MouseMove(Vector2 position);
    InputScript& MouseDown(int button = 0);
    InputScript& MouseUp(int button = 0);
    InputScript& Add(int frame, InputOp op);

    // In frame order (steps of one frame in the order added).
    const std::vector<Step>& steps() const { return steps_; }
    // The last frame with a step; -1 when empty.
    int lastFrame() const { return steps_.empty() ? -1 : steps_.back().frame; }

    // A script from its JSON; none (the file and step logged) when malformed.
    static std::optional<InputScript> FromJson(const JsonValue& json, const std::string& file);

    static const char* KindText(InputOp::Kind kind);
    static std::optional<KeyCode> KeyFromText(std::string_view text);
    static const char* KeyText(KeyCode key);

private:
    InputScript& Push(InputOp op);
    int at_ = 0;
    std::vector<Step> steps_;
};

} // namespace engine
