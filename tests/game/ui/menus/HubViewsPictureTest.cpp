/*
 * Renders four hub screens into an in-memory picture and checks, for each, a few values or texts
 * and that the picture is not blank. A test prepares the account data, opens or isolates one view
 * and runs frames so that its texts are filled in. It then calls Draw, which paints the shared
 * target, and Ink, which samples that same target, so Ink must follow Draw. Saving a PNG is
 * optional and does not affect the pixel check.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "game/data/MonsterBook.h"
#include "game/ui/menus/AbilityCollectUI.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "tests/game/ui/menus/MenuViewsFixture.h"

namespace game::testing {
namespace {

// The bed and simulated-battle views, the blessing screen and the ability
// book drawn at 1080 x 1920; with GAME_SCREENS_DIR set the pictures are
// written there. Each shows its texts.
class HubViewsPictureTest : public MenuViewsTest {
protected:
    engine::RenderTexture target{1080, 1920};

    void TearDown() override {
        // Both instances are looked up before the loop destroys anything, and a screen the test
        // did not open gives null and is skipped. They go before the base teardown so that they do
        // not outlive the state they were opened over.
        for (engine::GameObject* o : {MonsterBlessUI::instance() ? MonsterBlessUI::instance()->gameObject() : nullptr,
                                      AbilityCollectUI::instance() ? AbilityCollectUI::instance()->gameObject() : nullptr})
            if (o) engine::DestroyImmediate(o);
        MenuViewsTest::TearDown();
    }
    void Draw(engine::GameObject* screen, const std::string& name) {
        engine::Canvas2D surface(target);
        surface.Clear(engine::Color(0.12f, 0.13f, 0.16f, 1.0f));
        for (engine::Canvas* canvas : screen->GetComponentsInChildren<engine::Canvas>(false))
            if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
        // An unset or empty variable ends the method here, with the picture still in target for
        // Ink.
        const char* dir = std::getenv("GAME_SCREENS_DIR");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / (name + ".png")).string()));
    }
    // Pixels unlike the background: something was drawn.
    int Ink() const {
        // Looks at every fourth pixel both ways, 480 rows of 270, so at most 129600 can count and
        // the tests' limit of 1000 is under one percent.
        int ink = 0;
        // The background is read back from the picture, so rounding of the float clear colour
        // cannot matter; it relies on no screen painting this corner.
        const engine::Color32 back = target.GetPixel32(2, 2);
        for (int y = 0; y < 1920; y += 4)
            for (int x = 0; x < 1080; x += 4) ink += !(target.GetPixel32(x, y) == back);
        return ink;
    }
    // The result of Find is used at once, so name must be a child that exists in the hub.
    engine::GameObject* View(const char* name) const { return hub->transform()->Find(name)->gameObject(); }
};

TEST_F(HubViewsPictureTest, TheBedViewShowsTheSleeperItsHeartsAndTheCountdown) {
    Own(1, -1);
    Own(1, -2);
    View("SimulateBattleView")->SetActive(false);
    EnterBed();
    SelectCellOfOwned(1);
    Frames(3);
    ASSERT_EQ(store->data->monster.sleep, 1);
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds. The value is set after the
    // monster is asleep, and one frame then carries it to the label.
    store->nextSummarizeTime.Attribute(3725);
    Frames(1);
    EXPECT_EQ(menu->sleepView.sleepRemainTime->text(), "01:02:05");
    Draw(hub, "bed-view");
    EXPECT_GT(Ink(), 1000);
}

TEST_F(HubViewsPictureTest, TheSimulatedBattleViewShowsTheTeamTheScoreAndTheFactors) {
    Own(4, -1);
    Own(1, -1);
    SetFactorSets({{4, 4, 7}, {1, 3}, {5, 6, 6}, {2}, {0, 4}});
    View("SleepView")->SetActive(false);
    EnterSimulate();
    SelectCellOfOwned(0);  // the King leads
    Frames(3);
    ASSERT_EQ(menu->simulateBattleView.teamLeader.selectedDataIdx, 0);
    View("Carousel")->SetActive(false);  // the hub places its carousel below the view
    EXPECT_EQ(menu->CurrentScore(), 5);
    EXPECT_EQ(menu->simulateBattleView.selectedScore->text(), "3");
    Draw(hub, "simulated-battle-view");
    EXPECT_GT(Ink(), 1000);
}

TEST_F(HubViewsPictureTest, TheBlessingScreenShowsTheIntimacyAndTheNextUpgrades) {
    MonsterBook::Set({King()});
    DataManager::monsterBlessSetting = DataManager::GetMonsterBlessSetting();  // the sample's curve
    // These overrides must follow the assignment above, which replaces the whole setting.
    DataManager::monsterBlessSetting.maxIntimacy = 300;
    auto next = std::make_shared<MonsterBlessSetting::HeartTypeUpgrade>();
    // The monster's intimacy of 40 set below lies under this step at 100, so an upgrade is still
    // ahead of it.
    next->intimacy = 100;
    next->heartType = DataManager::HeartType::Strong;
    next->heartUpgradeDescription = "100565";
    DataManager::monsterBlessSetting.kingHeartUpgrade = {next};
    Own(1, -1);
    store->data->monster.monsters[0].monster.intimacy = 40;
    store->data->blesses.monsters = {3};
    MonsterBlessUI* screen = MonsterBlessUI::Show(store->data->monster.monsters[0]);
    ASSERT_NE(screen, nullptr);
    Frames(3);
    EXPECT_EQ(screen->intimacyText->text(), "Intimacy 40");
    Draw(screen->gameObject(), "blessing");
    EXPECT_GT(Ink(), 1000);
}

TEST_F(HubViewsPictureTest, TheAbilityBookShowsItsGridAndTheSelectedAbility) {
    // Two different known states are stored before the book opens; it opens on ability 1, the
    // unlocked one.
    store->GetAbilityCollect(1).status = CollectData::Ability::Status::Unlocked;
    store->GetAbilityCollect(3).status = CollectData::Ability::Status::Discover;
    store->Save();
    AbilityCollectUI* book = AbilityCollectUI::Show(1);
    ASSERT_NE(book, nullptr);
    Frames(3);
    EXPECT_TRUE(book->knownPanel->activeSelf());
    EXPECT_FALSE(book->abName->text().empty());
    Draw(book->gameObject(), "ability-book");
    EXPECT_GT(Ink(), 1000);
}

} // namespace
} // namespace game::testing
