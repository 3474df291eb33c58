// A new run save as the menu's start builds it, read against the sample settings.
#include <gtest/gtest.h>

#include "game/data/DataManager.h"
#include "game/support/RunFixture.h"

namespace game::testing {
namespace {

class NewGameSaveTest : public RunFixture {};

// With no run configuration every room kind may appear, the purse starts at
// ten coins, and while no collection is kept every species may join and the
// grow counts read the level's curves at the species and ability counts.
TEST_F(NewGameSaveTest, AnUnconfiguredRunEnablesEveryRoomKindAndCountsEverySpecies) {
    for (DataManager* data : {static_cast<DataManager*>(nullptr), DataManager::NewInstance()}) {
        SCOPED_TRACE(data ? "with a data manager" : "without one");
        const auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), data, 7);
        EXPECT_TRUE(save->enableLuck);
        EXPECT_TRUE(save->enableSkill);
        EXPECT_TRUE(save->enableGrowAtOddFloor);
        EXPECT_EQ(save->coin, 10);
        ASSERT_TRUE(save->pools.monsters);
        std::vector<int32_t> everyone;
        for (int32_t id = 1; id <= static_cast<int32_t>(setting->monsterMap.size()); ++id) everyone.push_back(id);
        EXPECT_EQ(*save->pools.monsters, everyone);
        const auto& levels = setting->levelSetting;
        EXPECT_FLOAT_EQ(save->growMonCount, levels.growMonCountCurve.Evaluate(static_cast<float>(everyone.size())));
        EXPECT_FLOAT_EQ(save->growAbsCount,
                        data ? levels.growAbsCountCurve.Evaluate(static_cast<float>(setting->abilityMap.size())) : 1.0f);
        EXPECT_GE(save->growMonCount, 1.0f) << "luck rooms may appear";
        EXPECT_GE(save->growAbsCount, 1.0f) << "grow rooms may appear";
    }
    DataManager::DelInstance();
}

} // namespace
} // namespace game::testing
