#pragma once
#include "engine/math/Vector2.h"

namespace engine {

class EventSystem;
class GameObject;

// Drives the interface the way a finger does, for tests and the scripted
// player: input goes through the event system's raycast like a real touch
// (never straight to a handler), and each helper runs the frames it needs.
class UITest {
public:
    static constexpr int kFinger = 0;

    // The current event system, made (on a new object) when there is none.
    static EventSystem& EnsureEventSystem();
    // The screen point at the centre of an object's rectangle.
    static Vector2 ScreenCenterOf(const GameObject* object);

    // Press and release at a point, in one frame.
    static void Click(const Vector2& screenPosition, int pointerId = kFinger);
    // Clicks at the centre of the object's rectangle; true when the press
    // landed on the object or something inside it (not on what covers it).
    static bool Click(const GameObject* object, int pointerId = kFinger);
    // Press (one frame), `steps` moves evenly to `to` (a frame each), release (one frame).
    static void Drag(const Vector2& from, const Vector2& to, int steps = 10, int pointerId = kFinger);
    // Press, or release, and run one frame.
    static void Press(const Vector2& screenPosition, int pointerId = kFinger);
    static void MoveTo(const Vector2& screenPosition, int pointerId = kFinger);
    static void Release(const Vector2& screenPosition, int pointerId = kFinger);
};

} // namespace engine
