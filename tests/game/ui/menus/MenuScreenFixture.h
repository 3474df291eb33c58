#pragma once
#include <string>

#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITest.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/RewardUI.h"
#include "tests/game/data/AccountDayFixture.h"
#include "tests/game/settings/SettingsFixture.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game::testing {

// A logged-in account with its queue running and the sample assets on a
// portrait screen in English: the hub's screens over a live store. The
// screens a test made are gone afterwards.
class MenuScreenFixture : public AccountDayFixture {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(ProjectAssetsRoot());
        GameSetting::ResetInstance();
        engine::Screen::SetResolution(1080, 1920);
        engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
        engine::Localization::Instance().SetLanguage("en");
        engine::UITest::EnsureEventSystem().readDeviceInput = false;
        RewardUI::Clear();
        RewardUI::ForceEnqueue = false;
        AccountDayFixture::SetUp();
        // The game's own presenter: failures open the message box, rewards the cards.
        if (previous) DataManager::SetPresenter(previous);
    }
    void TearDown() override;

    // Taps a control as a person would and lets the frame run.
    ::testing::AssertionResult Tap(const engine::Component* control) {
        ::testing::AssertionResult tapped = TapAtCentre(control ? control->gameObject() : nullptr);
        Frames(1);
        return tapped;
    }

private:
    std::string previousRoot_;
};

} // namespace game::testing
