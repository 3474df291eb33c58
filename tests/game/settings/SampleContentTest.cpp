#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/io/Resources.h"
#include "game/settings/CheckAssets.h"
#include "game/settings/DataManagerSetting.h"
#include "game/settings/GameSetting.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game {
namespace {

TEST(SampleContent, EveryAssetLoadsWithoutAProblem) {
    const AssetCheckReport report = CheckAssets(testing::ProjectAssetsRoot());
    EXPECT_TRUE(report.ok()) << report.Text();
    EXPECT_GE(report.species, 3);
    EXPECT_GE(report.abilities, 5);
    EXPECT_GE(report.skills, 5);
    EXPECT_GE(report.lotteries, 10);
    EXPECT_GE(report.levels, 1);
    EXPECT_GE(report.floors, 3);
    EXPECT_GE(report.rooms, 5);
    EXPECT_GT(report.localizationEntries, 50);
}

// Every room layout and floor of the content is counted, also one that only
// a room template will reach.
TEST(SampleContent, TheCheckCountsEveryRoomAndFloorItChecked) {
    const std::string root = testing::ProjectAssetsRoot();
    const auto filesIn = [&root](const char* folder) {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / folder))
            if (entry.path().extension() == ".json") ++n;
        return n;
    };
    const AssetCheckReport report = CheckAssets(root);
    EXPECT_EQ(report.rooms, filesIn("Settings/Rooms"));
    EXPECT_EQ(report.floors, filesIn("Settings/Floors"));
}

// The shape a run relies on: five ranks, four qualities, one level of four
// floors with a boss on the last, and species that resolve by id.
TEST(SampleContent, EnoughForARunOfAFewFloors) {
    const std::string previousRoot = engine::Resources::Root();
    const std::string root = testing::ProjectAssetsRoot();
    engine::LayerMask::LoadFromFile(root + "/ProjectSettings/TagManager.json");
    engine::Resources::SetRoot(root);
    GameSetting::ResetInstance();
    const auto setting = GameSetting::instance();
    ASSERT_NE(setting, nullptr);

    EXPECT_EQ(setting->monTypeSetting.size(), 5u);
    EXPECT_EQ(setting->monQuaSetting.size(), 4u);
    for (int id = 1; id <= static_cast<int>(setting->monsterMap.size()); ++id) {
        const auto monster = setting->GetMonsterTemplate(id);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(setting->GetMonsterId(monster.get()), id);
    }
    ASSERT_EQ(setting->levelSetting.levels.size(), 1u);
    const auto& level = setting->levelSetting.levels[0]->selects.at(0)->level;
    ASSERT_NE(level, nullptr);
    const auto& floors = level->ranks.at(0)->floors;
    ASSERT_EQ(floors.size(), 4u);
    EXPECT_NE(floors[3]->roomBoss, nullptr);
    for (const auto& floor : floors) {
        ASSERT_NE(floor->room, nullptr);
        for (const auto& select : floor->room->selects) {
            ASSERT_NE(select.room, nullptr);
            // Each layout is the editor's serialized string: header record first, end record last.
            const auto bytes = select.room->bin->bytes();
            ASSERT_GT(bytes.size(), 23u);
            EXPECT_EQ(bytes.front(), 0);
            EXPECT_EQ(bytes[17], 6);
            EXPECT_EQ(bytes.back(), 11);
        }
    }
    GameSetting::ResetInstance();
    engine::Resources::SetRoot(previousRoot);
}

// The account's rules have what they draw from: daily tasks in every tier
// and blessing settings that upgrade a King's heart on the way to Respect.
TEST(SampleContent, TheAccountsDailyTasksAndBlessingSettings) {
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(testing::ProjectAssetsRoot());
    const auto manager = engine::Resources::Load<DataManagerSetting>(DataManagerSetting::kResourcePath);
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->dailyTaskSetting.easyTasks.empty());
    EXPECT_FALSE(manager->dailyTaskSetting.normalTasks.empty());
    EXPECT_FALSE(manager->dailyTaskSetting.hardTasks.empty());
    const MonsterBlessSetting& bless = manager->monsterBlessSetting;
    EXPECT_GT(bless.maxIntimacy, 0);
    ASSERT_EQ(bless.blessIntimacy.size(), 3u);
    ASSERT_FALSE(bless.kingHeartUpgrade.empty());
    EXPECT_EQ(bless.kingHeartUpgrade.back()->heartType, MonsterTypes::StartTypes::HeartType::Respect);
    EXPECT_GT(bless.kingHeartUpgrade.front()->intimacy, 0) << "a new monster keeps its own heart";
    engine::Resources::SetRoot(previousRoot);
}

} // namespace
} // namespace game
