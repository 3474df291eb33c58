/*
 * Plays pointer input into the event system and runs application frames so that it takes effect.
 * Input is injected first and the frame run after, so it has had a frame to act by the time a
 * helper returns. Drag is made of Press, MoveTo and Release, and clicking an object ends in
 * clicking a point.
 */
#include "engine/ui/UITest.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

EventSystem& UITest::EnsureEventSystem() {
    if (EventSystem* es = EventSystem::current()) return *es;
    return *GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

Vector2 UITest::ScreenCenterOf(const GameObject* object) {
    const auto* rt = object ? dynamic_cast<const RectTransform*>(object->transform()) : nullptr;
    if (!rt) return Vector2::zero;
    const auto c = rt->GetWorldCorners();
    // Corners 0 and 2 are opposite, so their midpoint is the centre even when the rectangle is
    // rotated.
    const Vector3 mid = (c[0] + c[2]) * 0.5f;
    return {mid.x, mid.y};
}

void UITest::Click(const Vector2& p, int pointerId) {
    EventSystem& es = EnsureEventSystem();
    es.InjectPointerDown(pointerId, p);
    es.InjectPointerUp(pointerId, p);
    Application::Get().Frame();
}

bool UITest::Click(const GameObject* object, int pointerId) {
    if (!object) return false;
    const Vector2 p = ScreenCenterOf(object);
    // Looked up before the click, whose frame may move or destroy things. The click is sent even
    // when something else covers the object; only the result tells.
    GameObject* hit = EnsureEventSystem().RaycastTop(p);
    bool inside = false;
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == object) inside = true;
    Click(p, pointerId);
    return inside;
}

void UITest::Drag(const Vector2& from, const Vector2& to, int steps, int pointerId) {
    Press(from, pointerId);
    if (steps < 1) steps = 1;
    // Counting from 1 to steps makes the last move land on `to`: 4 steps from x 0 to 100 visit 25,
    // 50, 75 and 100.
    for (int i = 1; i <= steps; ++i)
        MoveTo(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    Release(to, pointerId);
}

void UITest::Press(const Vector2& p, int pointerId) {
    EnsureEventSystem().InjectPointerDown(pointerId, p);
    Application::Get().Frame();
}

void UITest::MoveTo(const Vector2& p, int pointerId) {
    EnsureEventSystem().InjectPointerMove(pointerId, p);
    Application::Get().Frame();
}

void UITest::Release(const Vector2& p, int pointerId) {
    EnsureEventSystem().InjectPointerUp(pointerId, p);
    Application::Get().Frame();
}

} // namespace engine
