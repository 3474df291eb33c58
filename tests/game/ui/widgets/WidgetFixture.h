#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITest.h"
#include "game/actors/Monster.h"
#include "game/settings/GameSetting.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game::testing {

// Taps the centre of a widget's rectangle through the event system, after
// checking that the raycast there finds the widget (or something inside
// it) first: a covered widget is a failure, not a silent miss.
inline ::testing::AssertionResult TapAtCentre(const engine::GameObject* widget) {
    if (!widget) return ::testing::AssertionFailure() << "no widget to tap";
    const engine::Vector2 p = engine::UITest::ScreenCenterOf(widget);
    engine::GameObject* hit = engine::UITest::EnsureEventSystem().RaycastTop(p);
    bool inside = false;
    for (const engine::Transform* t = hit ? hit->transform() : nullptr; t && !inside; t = t->parent())
        inside = t->gameObject() == widget;
    if (!inside)
        return ::testing::AssertionFailure() << "the raycast at (" << p.x << ", " << p.y << ") finds "
                                             << (hit ? hit->name : std::string("nothing")) << " before "
                                             << widget->name;
    engine::UITest::Click(p);
    return ::testing::AssertionSuccess();
}

// A species task without a title: its notice's title is the text of "100049".
inline Monster::Start::Task UntitledTask() {
    Monster::Start::Task task;
    task.description = "100372";
    return task;
}

// The sample assets on a portrait screen with an event system, in English;
// the dialogs and notices made by a test are gone afterwards.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(ProjectAssetsRoot());
        GameSetting::ResetInstance();
        engine::Screen::SetResolution(1080, 1920);
        engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
        engine::Localization::Instance().SetLanguage("en");
        engine::UITest::EnsureEventSystem().readDeviceInput = false;
    }
    void TearDown() override;

    engine::Application app;

private:
    std::string previousRoot_;
};

} // namespace game::testing
