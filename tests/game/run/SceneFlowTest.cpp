/*
 * Plays the program's real scenes from the start screen to a run, through the story on a first
 * login and through the menu on a later one. The fixture gives each test an empty data folder and
 * the real assets, and the tests poll frame by frame until a scene or state is reached. The
 * remaining tests cover a game scene that has no run save and the queue of overlay transitions.
 * Run mode, cached save, settings and paths are shared by the whole process, so they are put back
 * after each test.
 */
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/SystemInfo.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/run/OpenScene.h"
#include "game/run/Scenes.h"
#include "game/run/StoryScene.h"
#include "game/run/TransitUI.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MenuUI.h"

namespace game::testing {
namespace {

// The program's scenes over a fresh data folder, played frame by frame.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        GameSetting::ResetInstance();
        // The process id and the test name keep tests running side by side out of each other's
        // folder. Whatever an earlier process with the same id left there is deleted before use.
        folder = std::filesystem::temp_directory_path() /
                 ("md-flow-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        engine::SystemInfo::SetSystemLanguage(engine::SystemLanguage::English);
        RegisterScenes();
    }
    void TearDown() override {
        // These two are static and would outlive the test: a leftover cache or mode would change
        // how the next test's run is set up.
        GameManager::cache = nullptr;
        GameManager::NextGameMode = 1;
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }

    std::string Active() const { return app.activeScene() ? app.activeScene()->name() : std::string(); }
    // Plays frames until the condition holds; false after the limit.
    template <class F>
    bool RunUntil(F&& done, int frames = 600) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last, so a change made by that frame still counts.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            app.Frame();
        }
        return done();
    }
    // Taps the intro once the first second is over and presses the start control.
    void PassStartScene() {
        // Scenes are loaded by index: 0 is Open, 1 is Menu and 2 is Game. The assertions below end
        // only this helper when they fail, not the test that called it.
        engine::SceneManager::LoadScene(0);
        app.Frame();
        ASSERT_EQ(Active(), "Open");
        auto* open = engine::FindObjectOfType<OpenScene>();
        ASSERT_TRUE(open);
        open->Skip();  // too early: nothing
        EXPECT_FALSE(open->loading);
        app.RunFor(1.1f);
        open->Skip();
        EXPECT_TRUE(open->loading);
        // The start control appears some frames after the intro is skipped, so Login waits until
        // it is active in the hierarchy.
        ASSERT_TRUE(RunUntil([&] { return open->active && open->active->activeInHierarchy(); }));
        open->Login();
    }
    // Polled while the scene is still loading, so the run is checked for null before its fields
    // are read. A finished set-up is not enough: the run must also have a current room.
    bool InGameAndEntered() {
        GameManager* run = GameManager::instance();
        return Active() == "Game" && run && run->init.done && run->CurrentRoom();
    }

    engine::Application app;
    std::filesystem::path folder;
    engine::LogCapture log;

private:
    std::string previousRoot_;
};

TEST_F(SceneFlowTest, TheFirstLoginGoesThroughTheStoryIntoTheTutorialRunAndBack) {
    PassStartScene();
    ASSERT_TRUE(RunUntil([&] { return Active() == "Story"; })) << Active() << " "
        << (DataManager::instance() ? DataManager::instance()->data->loginTimes : -1);
    auto* story = engine::FindObjectOfType<StoryScene>();
    ASSERT_TRUE(story);
    // Ends the story at once instead of playing it through.
    story->PlayDone();
    ASSERT_TRUE(RunUntil([&] { return InGameAndEntered(); }));
    GameManager* run = GameManager::instance();
    EXPECT_EQ(run->save->mode, 0);
    EXPECT_FALSE(GameManager::cache);
    // The set-up's phases in order, and the overlay lifted once the player stands in the source room.
    const char* phases[] = {"initing data...", "initing level...", "initing player...", "initing ui...", "inited!"};
    // Index of the next phase expected. It moves on only when an entry matches that phase, so
    // other messages may stand in between, but a missing or misplaced phase keeps it from reaching
    // the end.
    size_t at = 0;
    for (const auto& e : log.Entries())
        if (at < std::size(phases) && e.text == phases[at]) ++at;
    EXPECT_EQ(at, std::size(phases));
    EXPECT_EQ(engine::Vector2Int(run->curX, run->curY), run->sourcePoint);
    for (const auto& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    ASSERT_TRUE(RunUntil([&] { return !TransitUI::instance()->gameObject()->activeInHierarchy(); }));
    auto* player = dynamic_cast<PlayerController*>(run->player.get());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->gameObject()->activeInHierarchy());
    EXPECT_TRUE(player->monster);

    // Back to the menu under the overlay.
    TransitUI::Transit(std::function<void()>([] { engine::SceneManager::LoadScene(1); }));
    ASSERT_TRUE(RunUntil([&] { return Active() == "Menu"; }));
    EXPECT_TRUE(MenuUI::GetMenu());
}

TEST_F(SceneFlowTest, ALaterLoginGoesToTheMenuWhoseStartLoadsTheRun) {
    {
        // An account that has logged in before.
        DataManager* data = DataManager::NewInstance();
        // Logs in once and then drops the manager, so the start scene has to learn of the earlier
        // login from the stored data and not from an instance still in memory.
        data->Login(nullptr);
        DataManager::DelInstance();
        app.Frame();
    }
    PassStartScene();
    ASSERT_TRUE(RunUntil([&] { return Active() == "Menu"; }));
    ASSERT_TRUE(MenuUI::GetMenu());
    // The hub logs in and fills its carousel before its start button starts anything.
    ASSERT_TRUE(RunUntil([&] { return MenuUI::GetMenu() && MenuUI::GetMenu()->ready; }));
    MenuUI* menu = MenuUI::GetMenu();
    EXPECT_GE(menu->GetSelectedIndex(), 0);
    menu->OnClickStartBtn();
    // The menu's start leads to a normal run, mode 1, on level 1 and floor 1, where the first
    // login led to mode 0.
    ASSERT_TRUE(RunUntil([&] { return InGameAndEntered(); }));
    GameManager* run = GameManager::instance();
    EXPECT_EQ(run->save->mode, 1);
    EXPECT_EQ(run->save->curLevel, 1);
    EXPECT_EQ(run->save->curFloor, 1);
    EXPECT_GT(run->randoms.size(), 0u);
}

TEST_F(SceneFlowTest, AGameSceneWithoutARunSaveStopsWithAClearError) {
    GameManager::NextGameMode = 2;  // no simulated battle was started
    engine::SceneManager::LoadScene(2);
    app.RunFor(0.5f);
    GameManager* run = GameManager::instance();
    ASSERT_TRUE(run);
    // The failure is visible in three ways: the run keeps an error text, the log has an error
    // entry, and init.done stays false. The absent level message shows that set-up stopped before
    // that phase.
    EXPECT_FALSE(run->setupError.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no run save for mode 2: the run cannot be set up"));
    EXPECT_FALSE(run->init.done);
    EXPECT_FALSE(log.Contains("initing level..."));
}

TEST_F(SceneFlowTest, ATransitionAskedWhileOneShowsWaitsItsTurn) {
    std::vector<int> ran;
    // The explicit wrapping picks the overload. A lambda returning bool would also convert to a
    // function returning nothing, and its answer would then be lost.
    TransitUI::Transit(TransitUI::Callback([&] {
        ran.push_back(1);
        return true;
    }));
    TransitUI::Transit(TransitUI::Callback([&] {
        ran.push_back(2);
        return false;  // stays covered until Done
    }));
    TransitUI::Transit(std::function<void()>([&] { ran.push_back(3); }));
    // Ten frames are enough for the first two callbacks. The first returns true and makes way for
    // the second, whose false keeps the overlay up and the third waiting.
    for (int i = 0; i < 10; ++i) app.Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    TransitUI* overlay = TransitUI::instance();
    EXPECT_TRUE(overlay->gameObject()->activeInHierarchy());
    // Releases the second transition. The third then runs and, having no result to hold the
    // overlay, lets it close by itself.
    overlay->Done();
    for (int i = 0; i < 10; ++i) app.Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(overlay->gameObject()->activeInHierarchy());
}

} // namespace
} // namespace game::testing
