/*
 * Draws the collection, egg and daily screens into an in-memory picture and checks that each
 * leaves enough pixels unlike the backdrop. A test brings the store into a state worth showing,
 * opens a screen, and passes its object to Draw, which runs frames, repaints the shared target and
 * returns the count. Save then writes whatever Draw painted last, so it belongs directly after the
 * Draw it is meant to record.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "game/run/Scenes.h"
#include "game/ui/menus/CollectUI.h"
#include "game/ui/menus/DailyTaskUI.h"
#include "game/ui/menus/EggInfoUI.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/menus/SevenDaySignInUI.h"
#include "game/ui/menus/TurntableGameUI.h"
#include "tests/game/ui/menus/MenuScreenFixture.h"

namespace game::testing {
namespace {

// The collection, egg and daily screens drawn at 1080 x 1920 over the sample
// account: each draws its box with its texts. With GAME_SCREENS_DIR set the
// pictures are written there.
class MenuScreensPictureTest : public MenuScreenFixture {
protected:
    engine::RenderTexture target{1080, 1920};

    // Draws the root canvases under screen; the count of pixels unlike the backdrop.
    int Draw(engine::GameObject* screen) {
        // Lets changes made just before the call, such as a newly selected page, reach the screen
        // before it is painted.
        Frames(2);
        engine::Canvas2D surface(target);
        const engine::Color back(0.12f, 0.13f, 0.16f, 1.0f);
        surface.Clear(back);
        for (engine::Canvas* canvas : screen->GetComponentsInChildren<engine::Canvas>(false))
            if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
        // Taken from the finished picture, so the comparison uses the stored colour; it holds as
        // long as no screen covers this corner.
        const engine::Color32 backdrop = target.GetPixel32(2, 2);
        int ink = 0;
        // One pixel in 64 is sampled, 240 rows of 135, so the tests' limit of 1000 is about 3% of
        // 32400.
        for (int y = 0; y < 1920; y += 8)
            for (int x = 0; x < 1080; x += 8) ink += !(target.GetPixel32(x, y) == backdrop);
        return ink;
    }
    void Save(const std::string& name) const {
        const char* dir = std::getenv("GAME_SCREENS_DIR");
        // Without a directory the pictures are only counted, and no file is touched.
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / (name + ".png")).string()));
    }
};

TEST_F(MenuScreensPictureTest, TheCollectionAndAnEncyclopediaPageAreDrawn) {
    store->GetCollectInfo(1).status = CollectData::Info::Status::Unlocked;
    store->GetCollectInfo(2).status = CollectData::Info::Status::Discover;
    // The scenes have to be registered before one can be loaded by its number.
    RegisterScenes(false);
    engine::SceneManager::LoadScene(3);
    Frames(4);
    CollectUI* grid = engine::FindObjectOfType<CollectUI>();
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(Draw(grid->gameObject()), 1000);
    Save("collection");
    grid->SelectIcon(0);
    EXPECT_GT(Draw(grid->gameObject()), 1000);
    Save("encyclopedia");
    grid->wiki->OnClickTaskPanel();
    EXPECT_GT(Draw(grid->gameObject()), 1000);
    Save("encyclopedia-tasks");
}

TEST_F(MenuScreensPictureTest, TheEggScreensAreDrawn) {
    // The hatch button is not tapped here, so the action can be empty.
    EggInfoUI* info = EggInfoUI::Show(*GameSetting::instance()->eggSetting.eggSettings[0], [] {});
    ASSERT_NE(info, nullptr);
    EXPECT_GT(Draw(info->gameObject()), 1000);
    Save("egg-info");
    info->Hidden();
    store->GetDebugLottery(0);
    Frames(3);
    LotteryUI* lottery = LotteryUI::Show();
    EXPECT_GT(Draw(lottery->gameObject()), 1000);
    Save("egg-hatching");
    // Rolls until the first stage hatches, at most 200 times. These rolls go through the store, so
    // Refresh below brings the open screen up to date.
    for (int i = 0; i < 200 && store->GetPendingLottery()->stages.back().monster.id <= 0; ++i) {
        store->Lottery();
        Frames(3);
    }
    lottery->Refresh();
    EXPECT_GT(Draw(lottery->gameObject()), 1000);
    Save("egg-hatched");
}

TEST_F(MenuScreensPictureTest, TheDailyScreensAreDrawn) {
    At(kAccountStart + 2 * kDay);
    // The account's progress is written before the screens open, so they are drawn with it.
    store->data->sevenDayRewardReceived = {0};
    store->data->todayDailyTasks = {0, 0, 0};
    SevenDaySignInUI* signIn = SevenDaySignInUI::Show();
    EXPECT_GT(Draw(signIn->gameObject()), 1000);
    Save("sign-in");
    signIn->Hidden();
    TurntableGameUI* wheel = TurntableGameUI::Show();
    wheel->Update();
    EXPECT_GT(Draw(wheel->gameObject()), 1000);
    Save("lucky-wheel");
    wheel->Hidden();
    DailyTaskUI* tasks = DailyTaskUI::Show();
    EXPECT_GT(Draw(tasks->gameObject()), 1000);
    Save("daily-tasks");
}

} // namespace
} // namespace game::testing
