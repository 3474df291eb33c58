#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The keys the game reads (the engine's stored values).
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    A = 97,
    D = 100,
    S = 115,
    W = 119,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    LeftShift = 304,
    LeftControl = 306,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;  // where it began
    Vector2 deltaPosition;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// The device input as the game polls it: named buttons, named axes, keys,
// touches and the mouse. The state advances once at the start of every frame
// (a frame-start hook of the application calls BeginFrame): a change fed
// since the previous frame shows from this frame on, and "down" and "up" are
// true exactly in the frame of the change. A thing changes at most once per
// frame; a second change fed for it in the same frame (a press and its
// release, a touch's begin and its first move) waits for the next frame, so
// every press is held for at least one frame.
//
// Headless, the device is an InputFeed: tests and the main command feed it.
// Axes are not smoothed (GetAxis reads as GetAxisRaw): a fed value plus the
// arrow and WASD keys, within [-1, 1]. The first touch also drives mouse
// button 0 and the mouse position, as the engine simulates the mouse.
//
// Buttons: "Act1" to "Act7", "PowerUp", "Submit", "Cancel", "Fire1", "Jump";
// axes: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel";
// DefineButton/DefineAxis add more. Reading or feeding a name that is not set
// up logs an error once ("Input Button X is not setup.") and reads false / 0.
//
// The state belongs to the running application: a new application starts
// with nothing pressed.
class Input {
public:
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static int touchCount();
    // Index out of range logs an error and gives a default touch.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    static bool touchSupported() { return true; }

    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool value);

    // Releases everything at once (nothing down or up this frame).
    static void ResetInputAxes();

    static void DefineButton(std::string name);
    static void DefineAxis(std::string name);
    // Whether the name is set up, without reporting it when not.
    static bool IsButton(std::string_view name);
    static bool IsAxis(std::string_view name);

    // Advances the state to a new frame; the frame loop calls it.
    static void BeginFrame();
};

} // namespace engine
