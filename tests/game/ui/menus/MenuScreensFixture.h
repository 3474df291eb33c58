/*
 * Prepares the shared engine state that hub screen tests need, around the setup and teardown of
 * the owned-monsters fixture, and restores the asset root afterwards.
 */
#pragma once
#include <string>

#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITest.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/OwnedMonstersFixture.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game::testing {

// The hub's screens over a store of the four test species, with the sample
// assets on a portrait screen, in English.
class MenuScreensFixture : public OwnedMonstersFixture {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        // The root and the settings reset come before the base setup, so that settings loaded from
        // there on come from the sample assets.
        engine::Resources::SetRoot(ProjectAssetsRoot());
        GameSetting::ResetInstance();
        OwnedMonstersFixture::SetUp();
        engine::Screen::SetResolution(1080, 1920);
        engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
        engine::Localization::Instance().SetLanguage("en");
        engine::UITest::EnsureEventSystem().readDeviceInput = false;
    }
    void TearDown() override {
        // This setting is static and would carry a test's changes into the next one.
        DataManager::monsterBlessSetting = MonsterBlessSetting{};
        OwnedMonstersFixture::TearDown();
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }
    // Looks a key up in the current language, so expectations need not repeat the English wording.
    static std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

private:
    std::string previousRoot_;
};

} // namespace game::testing
