#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"

namespace game {
namespace {

// The sample species as the account's rules read them: sleepers, a species
// that never sleeps, prices and the model's variations.
TEST(MonsterBookTest, TheSampleSpeciesSleepAndCarryPrices) {
    engine::Application app;
    ASSERT_EQ(MonsterBook::Count(), 4);
    const MonsterFacts* slime = MonsterBook::Of(1);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->sleepRecoverTime, 3600);
    EXPECT_EQ(slime->genePrice, 30);
    EXPECT_EQ(slime->variationCount, 2);
    EXPECT_EQ(slime->defaultHeartType, MonsterFacts::HeartType::Respect);
    EXPECT_EQ(MonsterBook::Of(3)->sleepRecoverTime, 0);
    EXPECT_EQ(MonsterBook::Of(0), nullptr);
    EXPECT_EQ(MonsterBook::Of(5), nullptr);
    EXPECT_EQ(DataManager::GetMonsterHeartType(2, 0, 0), DataManager::HeartType::Respect);
    EXPECT_EQ(DataManager::GetMonsterHeartType(2, 0, 3), DataManager::HeartType::Perfect);
    EXPECT_EQ(DataManager::MaxRecoverTimes(1), 1);  // White: the first rarity's heartMaxTimes
}

} // namespace
} // namespace game
