/*
 * Sets up a complete account for tests of the hub's menus and takes it down again. SetUp pins the
 * clock, gives the test its own save folder, then creates, saves and logs in the account, starts
 * its work queue and routes its messages to the message box. Tests then act through Tap and Frames
 * and read the outcome through the store, Text and BoxShown. The singletons touched here are
 * global, so TearDown has to undo them for the next test.
 */
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/io/Localization.h"
#include "engine/io/PersistentData.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/data/DataPresenter.h"
#include "game/run/AudioManager.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/InputUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game::testing {

// The queue's failures open the message box, as in the game.
class MenuMessagePresenter final : public DataPresenter {
public:
    void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                     std::function<void()> onClose, bool ignoreOutside) override {
        MsgUI::Show(title, content, debug, std::move(onClose), ignoreOutside);
    }
    void SetNextGameMode(int32_t) override {}
};

// The hub's screens over a new account, saved and logged in, its queue
// running on a pinned clock, with the sample settings and the message box.
class SettingsScreensFixture : public WidgetFixture {
protected:
    static constexpr int64_t kStart = 1700000000;

    void SetUp() override {
        WidgetFixture::SetUp();
        // The clock is pinned before the account exists, so times taken while it is created start
        // from kStart.
        engine::TrustedClock::Pin(kStart);
        // The process id and test name keep tests that run side by side out of each other's saves;
        // the removal below clears what an aborted run with the same name left.
        folder = std::filesystem::temp_directory_path() /
                 ("md-menus-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        store = DataManager::NewInstance();
        store->Init();
        store->Save();
        store->login = true;
        store->StartWorking();
        // The presenter in force is remembered because TearDown must put it back: this fixture's
        // own presenter dies with the fixture.
        previous = DataManager::Presenter();
        DataManager::SetPresenter(&presenter);
        setting = GameSetting::instance();
    }
    void TearDown() override {
        RewardUI::Clear();
        RewardUI::DelInstance();
        DataManager::SetPresenter(previous);
        DataManager::DelInstance();
        AudioManager::DelInstance();
        // The save path is reset before the folder is deleted, and after the account that used it
        // is gone.
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
        engine::TrustedClock::Unpin();
        WidgetFixture::TearDown();
    }
    void Frames(int count = 3) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    ::testing::AssertionResult Tap(const engine::GameObject* widget) {
        ::testing::AssertionResult tapped = TapAtCentre(widget);
        // Queued work and the screens' reactions need a few frames after the tap before a test can
        // read them.
        Frames();
        return tapped;
    }
    static std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }
    static bool BoxShown() { return MsgUI::instance() && MsgUI::instance()->visible(); }
    static void CloseBox() {
        if (MsgUI* box = MsgUI::instance()) box->Close();
    }

    std::filesystem::path folder;
    DataManager* store = nullptr;
    std::shared_ptr<GameSetting> setting;
    MenuMessagePresenter presenter;
    DataPresenter* previous = nullptr;
};

} // namespace game::testing
