// The in-run player panel from its template: pages of abilities and the
// previews of the neighbouring pages, and the offer it shows.
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITest.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFixture.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/MonsterInfo.h"
#include "game/ui/widgets/AbilityUI.h"
#include "tests/game/ui/hud/InterfaceFixture.h"

namespace game::testing {
namespace {

// Drives the player panel of the fixture's GameUI, with the number of abilities set by
// HoldAbilities before the panel is opened. Filled reads the large places of the current page,
// Dots the small toggles of one page preview.
class MonsterInfoTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        info = ui->infoUI.info.get();
        ASSERT_NE(info, nullptr) << "the panel comes from its template";
        // The expected rows in these tests have four entries each, so another page size in the
        // template stops the tests here.
        ASSERT_EQ(info->PageSize(), 4);
    }
    // Brings the player to exactly n abilities from any number, one at a time. Forgetting passes
    // n, the first place past those to keep, which exists as long as the size is above n. A
    // refused change fails the ASSERT and returns, so neither loop can go on without progress.
    void HoldAbilities(size_t n) {
        while (player->abilities.size() > n) ASSERT_TRUE(player->ForgetAbility(static_cast<int32_t>(n), false));
        while (player->abilities.size() < n)
            ASSERT_TRUE(player->LearnCertainAbility(TaggedSetting({}), false, std::numeric_limits<int32_t>::max(),
                                                    false, MonsterController::LearnTrigger::All));
    }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
    static bool Shown(const engine::Ref<engine::Image>& o) { return o && o->gameObject()->activeInHierarchy(); }
    // The toggles of a preview, on or off.
    static std::vector<bool> Dots(const MonsterInfo::PageInfo& preview) {
        std::vector<bool> on;
        for (const auto& t : preview.toggles) on.push_back(t->isOn());
        return on;
    }
    // A place is filled when its background shows and its empty mark does not. A place that is
    // hidden altogether also counts as not filled.
    std::vector<bool> Filled() const {
        std::vector<bool> filled;
        for (const auto& place : info->abilities) filled.push_back(Shown(place.background) && !Shown(place.empty));
        return filled;
    }

    // Borrowed from the GameUI, which holds the panel; it is null until SetUp has fetched it.
    MonsterInfo* info = nullptr;
};

// The open panel drawn at the phone's size puts ink where its places are;
// with GAME_SCREENS_DIR set the picture is written there ("player-panel").
TEST_F(MonsterInfoTest, TheOpenPanelIsDrawnWithItsPlaces) {
    HoldAbilities(5);
    ui->ShowPlayerInfo(nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) app.Frame();
    engine::RenderTexture target{1080, 1920};
    engine::Canvas2D surface(target);
    const engine::Color background(0.12f, 0.13f, 0.16f, 1.0f);
    surface.Clear(background);
    for (engine::Canvas* canvas : ui->gameObject()->GetComponentsInChildren<engine::Canvas>(false))
        if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
    // The reference is read back from the target instead of computed from background, because a
    // channel such as 0.12 * 255 = 30.6 is rounded when stored. It is read after the drawing, so
    // anything that covers the whole screen, corner included, does not pass for ink.
    const engine::Color32 clear = target.GetPixel32(0, 0);
    int ink = 0;
    for (const auto& place : info->abilities) {
        ASSERT_TRUE(place.background);
        const auto c = place.background->rectTransform()->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: x from 100 to 300
        // gives 200.
        const int x = static_cast<int>((c[0].x + c[2].x) / 2), y = static_cast<int>((c[0].y + c[2].y) / 2);
        // The range is checked before the pixel is read. A place whose centre lies off the screen
        // is not counted, so the comparison after the loop fails for it.
        if (x >= 0 && y >= 0 && x < 1080 && y < 1920 && !(target.GetPixel32(x, y) == clear)) ++ink;
    }
    EXPECT_EQ(ink, static_cast<int>(info->abilities.size())) << "every ability place is drawn";
    // An empty value counts as not set, so no picture is written for it.
    if (const char* dir = std::getenv("GAME_SCREENS_DIR"); dir && *dir) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / "player-panel.png").string()));
    }
}

TEST_F(MonsterInfoTest, NineAbilitiesMakeThreePagesWithTheirPreviews) {
    HoldAbilities(9);
    ui->ShowPlayerInfo(nullptr, 0, 0);
    ASSERT_TRUE(Shown(ui->infoUI.UI));
    // Nine abilities at four a page fill two pages and leave one ability for the third.
    EXPECT_EQ(MonsterInfo::Pages(9, 4), 3);
    info->ShowPage(1, true);
    EXPECT_EQ(Filled(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Dots(info->curPage), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(Shown(info->nextPage.ui));
    EXPECT_EQ(Dots(info->nextPage), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(Shown(info->next2Page.ui));
    // The second neighbour of page 1 is page 3, which holds only the ninth ability, so one toggle
    // is on.
    EXPECT_EQ(Dots(info->next2Page), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(Shown(info->lastPage.ui));
    EXPECT_FALSE(Shown(info->last2Page.ui));

    // Pages count from 1, and 5 is past the end. On the last page the previews change sides: the
    // two pages before it show and the two after it are gone.
    info->ShowPage(5, false);
    EXPECT_EQ(info->page, 3) << "limited to the pages there are";
    EXPECT_EQ(Filled(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Dots(info->curPage), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(Shown(info->lastPage.ui));
    EXPECT_TRUE(Shown(info->last2Page.ui));
    EXPECT_FALSE(Shown(info->nextPage.ui));
    EXPECT_FALSE(Shown(info->next2Page.ui));

    // The page buttons turn the pages (no page-turn animation in the layout).
    ASSERT_TRUE(engine::UITest::Click(info->lastButton.get()));
    EXPECT_EQ(info->page, 2);
    ASSERT_TRUE(engine::UITest::Click(info->nextButton.get()));
    EXPECT_EQ(info->page, 3);
    // The page survives a closing: the panel reopens where it was left.
    ui->HideAllPop(false);
    EXPECT_FALSE(Shown(ui->infoUI.UI));
    ui->ShowPlayerInfo(nullptr, 0, 0);
    EXPECT_EQ(info->page, 3);
}

TEST_F(MonsterInfoTest, NoAbilitiesShowOneEmptyPageAndNoNeighbours) {
    HoldAbilities(0);
    ui->ShowPlayerInfo(nullptr, 0, 0);
    // An empty list still has a page 1, so the page number does not fall to 0.
    EXPECT_EQ(info->page, 1);
    EXPECT_EQ(Filled(), (std::vector<bool>{false, false, false, false}));
    for (const auto* preview : {&info->nextPage, &info->next2Page, &info->lastPage, &info->last2Page})
        EXPECT_FALSE(Shown(preview->ui));
    EXPECT_EQ(Dots(info->curPage), (std::vector<bool>{false, false, false, false}));
}

TEST_F(MonsterInfoTest, AnOfferShowsItsPriceAndTheDetailOpensThePopup) {
    HoldAbilities(2);
    AbilityTypes::Info offered;
    offered.ability = TaggedSetting({});
    ui->ShowPlayerInfo(&offered, 30, 0);
    EXPECT_TRUE(Shown(info->offer.ui));
    EXPECT_EQ(info->offer.price->text(), "30");
    EXPECT_EQ(info->myprice, 30);
    // The panel is opened again without being closed first, so the box of the earlier offer has to
    // be taken away by this call.
    ui->ShowPlayerInfo(nullptr, 0, 0);
    EXPECT_FALSE(Shown(info->offer.ui)) << "no offer, no offer box";
    ASSERT_TRUE(engine::UITest::Click(info->abilities[0].detail.get()));
    ASSERT_NE(AbilityUI::instance(), nullptr);
    EXPECT_TRUE(AbilityUI::instance()->visible()) << "the detail control opens the ability popup";
    // The popup is a single shared instance that this fixture does not remove, so the test deletes
    // it to keep it from reaching the next one.
    AbilityUI::DelInstance();
}

} // namespace
} // namespace game::testing
