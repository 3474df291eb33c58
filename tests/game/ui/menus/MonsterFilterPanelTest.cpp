/*
 * Checks that the filter panel writes the player's choice into the stored config and that the
 * carousel it points at follows. SetUp builds the carousel from its template and joins it to a
 * bare panel; the tests then change the account, press the panel's buttons and read back the
 * list's cells. Clicks are given a few frames before the result is read.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MonsterFilterPanel.h"
#include "tests/game/data/OwnedMonstersFixture.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game::testing {
namespace {

// The panel over the sample carousel and four colours, on an account of
// owned monsters of the fixture's species.
class MonsterFilterPanelTest : public OwnedMonstersFixture {
protected:
    void SetUp() override {
        // The old root is kept for TearDown. The root changes before the setting is reset, so that
        // a setting loaded from here on comes from the project assets.
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(ProjectAssetsRoot());
        GameSetting::ResetInstance();
        OwnedMonstersFixture::SetUp();
        const auto screen = engine::Resources::Load<engine::Template>("Templates/UI/MonIconCarousel");
        ASSERT_TRUE(screen);
        list = engine::Instantiate(*screen)->GetComponentInChildren<MonIconHorScrollView>();
        ASSERT_NE(list, nullptr);
        panel = engine::GameObject::Create("Panel")->AddComponent<MonsterFilterPanel>();
        panel->monsters = list;
    }
    void TearDown() override {
        // The base goes first, while the project assets are still the root; the setting is dropped
        // before the old root returns.
        OwnedMonstersFixture::TearDown();
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot);
    }
    // Ids in cell order, with the random cell as id 0 at the front.
    std::vector<int32_t> Shown() const {
        std::vector<int32_t> ids;
        for (const auto& m : list->CellData()) ids.push_back(m.monster.id);
        return ids;
    }

    std::string previousRoot;
    MonIconHorScrollView* list = nullptr;
    MonsterFilterPanel* panel = nullptr;
};

TEST_F(MonsterFilterPanelTest, TheColourButtonWrapsTheLastColourToNoFilter) {
    Own(1);
    store->data->monster.monsters[0].monster.colorA = 3;
    Own(2);
    store->data->monster.monsters[1].monster.colorA = 1;
    store->Save();
    panel->RefreshMonsters(false);
    EXPECT_EQ(Shown().size(), 3u);
    // Written straight to the config, so the list is not filtered by 2; the click moves on from it
    // to 3, which only monster 1 matches.
    store->data->config.filterColorA = 2;
    panel->OnClickFilterColorA();  // 2 -> 3
    Frames(3);
    EXPECT_EQ(store->data->config.filterColorA, 3);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 1}));
    panel->OnClickFilterColorA();  // the last of four colours -> no filter
    Frames(3);
    EXPECT_EQ(store->data->config.filterColorA, 0);
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(MonsterFilterPanelTest, AViewsForcedModeOrdersByHeartWhateverThePlayersMode) {
    Own(1, 0);
    Own(4, 3);  // a Perfect heart
    store->data->config.filterType = 1;
    // A forced mode leaves the stored filterType at 1; -1 lifts it, and the player's mode shows
    // again.
    panel->SetOverrideFilterType(2);
    EXPECT_EQ(list->monTypeIcon(), MonIcon::TypeIcon::Heart);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 4, 1}));
    panel->SetOverrideFilterType(-1);
    EXPECT_EQ(list->monTypeIcon(), MonIcon::TypeIcon::None);
    // With nothing forced, the click changes the stored mode from 1 to 0 and the list's mark
    // follows.
    panel->OnClickFilterTypeA();
    Frames(3);
    EXPECT_EQ(store->data->config.filterType, 0);
    EXPECT_EQ(list->monTypeIcon(), MonIcon::TypeIcon::Type);
}

} // namespace
} // namespace game::testing
