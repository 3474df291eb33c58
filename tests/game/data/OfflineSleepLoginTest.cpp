/*
 * Checks what a login reports about the time a monster spent in bed while the program was closed.
 * An account is saved with its last sleep summary set back by some seconds, the store restarts,
 * and the login works out the recovery and hands a summary to the presenter if there was any.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/LoginFixture.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game::testing {
namespace {

// The boxes, and the offline summaries handed up.
class SleepPresenter : public BoxPresenter {
public:
    void ShowOfflineSleep(const DataManagerTypes::SleepChange& summary) override { summaries.push_back(summary); }
    std::vector<DataManagerTypes::SleepChange> summaries;
};

// The sample settings with one species that recovers a point an hour.
class OfflineSleepLoginTest : public LoginFixture {
protected:
    // The base goes first because it stores the previous presenter, which its TearDown puts back;
    // the presenter set at the end here replaces the base's own.
    void SetUp() override {
        LoginFixture::SetUp();
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(ProjectAssetsRoot());
        GameSetting::ResetInstance();
        auto species = std::make_shared<MonsterFacts>();
        species->sleepRecoverTime = 3600;
        species->defaultHeartType = MonsterFacts::HeartType::Respect;
        species->available = true;
        species->rarity = MonsterFacts::Rarity::Purple;  // recovers three points
        MonsterBook::Set({species});
        DataManager::SetPresenter(&sleeps);
    }
    void TearDown() override {
        MonsterBook::Set({});
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot);
        LoginFixture::TearDown();
    }
    // An account left with its one monster in bed the given seconds ago.
    void LeaveInBed(int64_t secondsAgo) {
        WriteAccount([secondsAgo](UserData& data) {
            MonsterData::MyMonster mine;
            mine.monster.id = 1;
            data.monster.monsters = {mine};
            data.monster.sleep = 0;
            // The distance from the pinned clock is the time the login counts as slept.
            data.lastSummarizeSleepTime = static_cast<int32_t>(kLoginNow - secondsAgo);
        });
    }

    SleepPresenter sleeps;
    std::string previousRoot;
};

TEST_F(OfflineSleepLoginTest, ALoginAfterTheBedRecoveredAMonsterShowsTheSummaryScreen) {
    ASSERT_GT(DataManager::MaxRecoverTimes(1), 1) << "the sample's rarity settings let a heart recover";
    LeaveInBed(7200);
    ASSERT_TRUE(LogIn());
    ASSERT_EQ(sleeps.summaries.size(), 1u);
    EXPECT_EQ(sleeps.summaries[0].sleepTimeTotal, 7200);
    ASSERT_EQ(sleeps.summaries[0].monsterChanges.size(), 1u);
    // 7200 seconds at 3600 a point are two points, under the limit of three; recovered points are
    // held as negative loyalty, so 0 becomes -2.
    EXPECT_EQ(sleeps.summaries[0].monsterChanges[0].loyaltyCurrent, -2);
    // The screen the presenter copies is the store's, resolved by the login.
    EXPECT_TRUE(store->OfflinePopup);
    EXPECT_EQ(store->OfflinePopup.path(), DataManager::kOfflinePopupPath);
}

TEST_F(OfflineSleepLoginTest, ALoginWithNothingRecoveredShowsNoSummary) {
    // A minute is far short of the 3600 seconds one point takes.
    LeaveInBed(60);
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(sleeps.summaries.empty());
    EXPECT_FALSE(store->OfflinePopup);
}

} // namespace
} // namespace game::testing
