#pragma once
#include <string_view>

#include "engine/input/InputScript.h"

namespace engine {

// The headless input device. Each change is queued and shows from the start
// of the next frame (see Input). A played script feeds its steps on their
// frames, beside whatever is fed directly.
class InputFeed {
public:
    static void PressButton(std::string_view name);
    static void ReleaseButton(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void TouchBegin(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchEnd(int fingerId);
    static void TouchCancel(int fingerId);
    static void MouseMove(Vector2 position);
    static void MouseDown(int button = 0);
    static void MouseUp(int button = 0);
    static void Feed(InputOp op);

    // Replaces the running script; its frame 0 is the next frame.
    static void Play(InputScript script);
    // The running script has fed all its steps (true when none runs).
    static bool scriptDone();
    // Releases everything, forgets queued changes and the script.
    static void Reset();
};

} // namespace engine
