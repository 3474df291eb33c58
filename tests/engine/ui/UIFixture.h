/*
 * Builds the scene the UI tests share: an application, a 1080 x 1920 screen, one root canvas with
 * a raycaster, and an event system. The constructor body runs after the application member exists,
 * and tests then add elements below the root through one helper.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITest.h"

namespace engine::testing {

// Gives null when the object has a plain transform, so callers use it on objects created with a
// RectTransform.
inline RectTransform* RectOf(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

// A portrait screen with one overlay canvas (world = screen pixels, origin
// bottom-left) and an event system.
class UIFixture : public ::testing::Test {
protected:
    UIFixture() {
        Screen::SetResolution(1080, 1920);
        canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        root = RectOf(canvasObject);
        events = &UITest::EnsureEventSystem();
        // Keeps the machine's real pointer out of the tests, which send their clicks through
        // UITest.
        events->readDeviceInput = false;
    }

    // An element centred at a screen point (anchored to the canvas centre).
    GameObject* Element(const std::string& name, const Vector2& screenCenter, const Vector2& size,
                        RectTransform* parent = nullptr) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent : root);
        RectTransform* rt = RectOf(go);
        rt->SetSizeDelta(size);
        // The canvas centre is (540, 960), so a screen point of (540, 1400) becomes an anchored
        // position of (0, 440). With a parent the point is used as it is, relative to the
        // element's anchor in that parent: (0, -200) lies 200 below it.
        if (!parent) rt->SetAnchoredPosition(screenCenter - Vector2(540.0f, 960.0f));
        else rt->SetAnchoredPosition(screenCenter);
        return go;
    }

    // A value member, so it is ready before the constructor body creates objects; the pointers
    // below do not own what they point to.
    Application app;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    EventSystem* events = nullptr;
};

} // namespace engine::testing
