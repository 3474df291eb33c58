/*
 * Checks how time asleep turns into loyalty recovered by owned monsters, and how the indexes into
 * the monster list survive selection and removal. Most tests own a few monsters, name a sleeper by
 * index, move the clock and run a summary, then read loyalty, the carried seconds and the time of
 * the last summary. For the species that sleeps here, 3600 seconds take one point off, down to -3,
 * and what is left passes to the next sleeper. The later tests cover removal, team choice and
 * colours, where a refused operation shows as a callback that never came.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/game/data/OwnedMonstersFixture.h"

namespace game::testing {
namespace {

using SleepTest = OwnedMonstersFixture;

TEST_F(SleepTest, NineThousandSecondsGiveTwoPointsAndCarryTheRest) {
    // The 1000 seconds already carried join the 9000 that passed: 10000 is two points of 3600 with
    // 2800 left over.
    Own(1, 0, 1000);
    store->data->monster.sleep = 0;  // index 0 is a monster, not none
    const DataManager::SleepChange change = Summary(kStart + 9000);
    UserData saved = Saved();
    EXPECT_EQ(saved.monster.monsters[0].monster.loyalty, -2);
    EXPECT_EQ(saved.monster.monsters[0].sleepTime, 2800);
    EXPECT_EQ(saved.monster.sleep, 0);
    EXPECT_EQ(saved.lastSummarizeSleepTime, kStart + 9000);
    ASSERT_EQ(change.monsterChanges.size(), 1u);
    EXPECT_EQ(change.monsterChanges[0].loyaltyOrigin, 0);
    EXPECT_EQ(change.monsterChanges[0].loyaltyCurrent, -2);
    // The total counts the time that passed since the last summary, without the 1000 carried in.
    EXPECT_EQ(change.sleepTimeTotal, 9000);
}

TEST_F(SleepTest, TheFirstSummaryOnlyPicksASleeper) {
    Own(1);
    // Zero means no summary has been made yet. There is no start to measure from, so the 50000
    // seconds credit nobody and only the time is stored.
    store->data->lastSummarizeSleepTime = 0;
    const DataManager::SleepChange change = Summary(kStart + 50000);
    EXPECT_TRUE(change.monsterChanges.empty());
    EXPECT_EQ(store->data->monster.sleep, 0);
    EXPECT_EQ(Mon(0).loyalty, 0);
    EXPECT_EQ(store->data->lastSummarizeSleepTime, kStart + 50000);
}

TEST_F(SleepTest, TenDaysAwayCreditFiveDays) {
    Own(1);
    Own(1);
    store->data->monster.sleep = 0;
    const DataManager::SleepChange change = Summary(kStart + 10 * 86400);
    // Ten days are 864000 seconds, cut to the five-day cap. The total reports the capped time
    // although two monsters going from 0 to -3 use up just six points, or 21600 seconds.
    EXPECT_EQ(change.sleepTimeTotal, DataManager::SleepTotalTimeMaximun);
    EXPECT_EQ(Mon(0).loyalty, -3);
    EXPECT_EQ(Mon(1).loyalty, -3);
}

TEST_F(SleepTest, AFullHeartHandsTheRestToTheNextSleeper) {
    Own(1, -2);
    Own(3);     // not a Respect heart: never drawn
    Own(1, -1);
    store->data->monster.sleep = 0;
    // 7300 seconds: the first monster needs 3600 to reach -3, the remaining 3700 skip index 1 and
    // give index 2 one point, with 100 seconds carried.
    Summary(kStart + 3600 * 2 + 100);
    EXPECT_EQ(Mon(0).loyalty, -3);
    EXPECT_EQ(Mon(1).loyalty, 0);
    EXPECT_EQ(Mon(2).loyalty, -2);
    EXPECT_EQ(store->data->monster.sleep, 2);
    EXPECT_EQ(store->data->monster.monsters[2].sleepTime, 100);
}

// A Perfect heart's points are spent, not recovered, and a species without a
// recovery time would recover all at once: neither goes to bed.
TEST_F(SleepTest, APerfectHeartOrAZeroRecoveryTimeNeverSleeps) {
    Own(1, 4);
    Own(2);
    bool done = false;
    // Both calls share one flag, so a callback from either would fail the check below.
    store->SelectSleep(0, [&] { done = true; });
    store->SelectSleep(1, [&] { done = true; });
    Frames(4);
    EXPECT_FALSE(done);
    EXPECT_EQ(store->data->monster.sleep, -1);
    for (const int32_t named : {0, 1}) {  // a save that names them anyway
        store->data->monster.sleep = named;
        Summary(engine::TrustedClock::Now() + 3600 * 5);
        EXPECT_EQ(Mon(0).loyalty, 4);
        EXPECT_EQ(Mon(1).loyalty, 0);
        // The summary puts the bed back to -1, so the bad index does not stay for the next one.
        EXPECT_EQ(store->data->monster.sleep, -1);
    }
}

TEST_F(SleepTest, AClockTurnedBackAndForwardCreditsNoSpanTwice) {
    Own(1);
    store->data->monster.sleep = 0;
    EXPECT_EQ(Summary(kStart + 3000).sleepTimeTotal, 3000);
    EXPECT_EQ(Summary(kStart - 86400).sleepTimeTotal, 0);  // turned a day back
    // The stored time keeps its later value when the clock goes back. Had it followed the clock,
    // the next summary would have credited the same day again.
    EXPECT_EQ(store->data->lastSummarizeSleepTime, kStart + 3000);
    // 3000 and 600 seconds add up to exactly one point, which is why the loyalty is -1 and the
    // carry is 0.
    EXPECT_EQ(Summary(kStart + 3600).sleepTimeTotal, 600);  // and forward again
    EXPECT_EQ(Mon(0).loyalty, -1);
    EXPECT_EQ(store->data->monster.monsters[0].sleepTime, 0);
}

TEST_F(SleepTest, SelectingASleeperCreditsTheOldOneFirst) {
    Own(1);
    Own(1);
    store->data->monster.sleep = 0;
    engine::TrustedClock::Pin(kStart + 4000);
    bool done = false;
    int events = 0;
    store->onSleepMonsterChanges.Add([&] { ++events; });
    store->SelectSleep(1, [&] { done = true; });
    Frames(3);
    ASSERT_TRUE(done);
    // The 4000 seconds belong to the monster that slept through them, so it gets its point before
    // the bed changes hands.
    EXPECT_EQ(Mon(0).loyalty, -1);
    EXPECT_EQ(store->data->monster.sleep, 1);
    // The new sleeper brings no carried seconds, so its first point is a full 3600 away; the old
    // one's 400 left over are not passed on.
    EXPECT_EQ(store->nextSummarizeTime.Attribute(), 3600);
    EXPECT_EQ(events, 1);
    done = false;
    store->SelectSleep(2, [&] { done = true; });
    Frames(3);
    EXPECT_FALSE(done);  // past the list
}

TEST_F(SleepTest, OneSummaryWaitsAtATimeAndNoneDuringARun) {
    Own(1);
    store->data->monster.sleep = 0;
    engine::TrustedClock::Pin(kStart + 3600 * 2);
    store->inGame = true;
    store->CheckSleep();
    // During a run nothing is even queued, though two hours are due.
    EXPECT_TRUE(store->works.empty());
    store->inGame = false;
    store->CheckSleep();
    store->CheckSleep();
    // The second call finds a summary pending and adds no other. The flag must clear once the work
    // has run, or no later check could queue one.
    EXPECT_EQ(store->works.size(), 1u);
    Frames(3);
    EXPECT_EQ(Mon(0).loyalty, -2);
    EXPECT_FALSE(store->summaryPending);
}

// The notices the bed hands up: the species each names (0: the empty bed).
class BedNotices : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string&, const std::string&, std::function<void()>, bool) override {}
    void SetNextGameMode(int32_t) override {}
    void ShowNotice(const std::string&, const std::string&, int32_t, const std::string&) override {
        species.push_back(0);
    }
    void ShowMonster(const std::string&, const std::string&, int32_t, int32_t id) override { species.push_back(id); }
    std::vector<int32_t> species;
};

TEST_F(SleepTest, TheCheckOnceASecondSummarizesAndShowsWhoRecoveredThenTheBed) {
    BedNotices notices;
    // The presenter is shared beyond this test and notices is a local, so the previous one is put
    // back at the end. The checks between are EXPECT, not ASSERT, so a failed one does not skip
    // that.
    DataPresenter* const previous = DataManager::Presenter();
    DataManager::SetPresenter(&notices);
    Own(1);
    store->data->monster.sleep = 0;
    store->StartCoroutine(store->CheckSleepMonster());
    engine::TrustedClock::Pin(kStart + 3600 * 3);
    Frames(3);
    // Three hours are already due at this point, so a check without the wait would have given the
    // points by now.
    EXPECT_EQ(Mon(0).loyalty, 0) << "the check waits a second first";
    app.RunFor(1.5f);
    Frames(3);
    EXPECT_EQ(Mon(0).loyalty, -3);
    // Full now: the bed has no other sleeper.
    EXPECT_EQ(notices.species, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(store->data->monster.sleep, -1);
    DataManager::SetPresenter(previous);
}

TEST_F(SleepTest, HandEditedSleepFieldsLoadAndSummarizeSafely) {
    // The loyalty lies far below -3, which counts as full: it is left untouched and the time goes
    // to the second monster.
    Own(1, INT32_MIN, INT32_MAX);
    Own(1, 0, -50);
    store->data->monster.sleep = 7;  // past the list
    // The span from INT32_MIN to the present does not fit in 32 bits, yet it must come out as the
    // plain cap.
    store->data->lastSummarizeSleepTime = INT32_MIN;
    const DataManager::SleepChange change = Summary(kStart);
    EXPECT_EQ(change.sleepTimeTotal, DataManager::SleepTotalTimeMaximun);
    EXPECT_EQ(Mon(0).loyalty, INT32_MIN);
    // The -50 carried seconds only delay the first point; the capped five days are ample for
    // three.
    EXPECT_EQ(Mon(1).loyalty, -3);
}

// Removing an owned monster: each index that named a monster before the
// removed one, the removed one itself, or one after it.
TEST_F(SleepTest, RemovingAMonsterKeepsEveryIndexOnItsMonster) {
    const std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> cases{
        // named, select after, leader/member after, sleep after
        {1, 1, 1, 1},   // before the removed index 2
        {2, 2, -1, -1},  // at it: select its neighbour, team none, sleep redraws (none can sleep)
        {4, 3, 3, 3},   // after it
        {-1, 0, -1, -1},
    };
    for (const auto& [named, select, team, sleep] : cases) {
        store->data->monster.monsters.clear();
        for (int i = 0; i < 5; ++i) Own(3);  // no one can be drawn to sleep
        MonsterData& m = store->data->monster;
        // Select has no "none" here, unlike leader, member and sleep, so the -1 row starts it at
        // 0.
        m.select = std::max(named, 0);
        m.leader = named;
        m.member = named;
        m.sleep = named;
        ASSERT_TRUE(Work([&] { store->RemoveMyMonster(2); }));
        UserData saved = Saved();
        EXPECT_EQ(saved.monster.select, named < 0 ? 0 : select) << named;
        EXPECT_EQ(saved.monster.leader, team) << named;
        EXPECT_EQ(saved.monster.member, team) << named;
        EXPECT_EQ(saved.monster.sleep, sleep) << named;
        EXPECT_EQ(saved.monster.monsters.size(), 4u);
    }
    // The last row left four monsters, so index 4 is one past the end and is refused.
    EXPECT_FALSE(Work([&] { store->RemoveMyMonster(4); }));
}

TEST_F(SleepTest, RemovingIndexTwoWithSelectFiveAndSleepFour) {
    for (int i = 0; i < 6; ++i) Own(3);
    store->data->monster.select = 5;
    store->data->monster.sleep = 4;
    ASSERT_TRUE(Work([&] { store->RemoveMyMonster(2); }));
    EXPECT_EQ(store->data->monster.select, 4);
    // No monster here can be drawn to sleep, so 3 can only be the old index moved down by one, not
    // a fresh draw.
    EXPECT_EQ(store->data->monster.sleep, 3);
}

TEST_F(SleepTest, RemovingTheSleeperPicksTheNextOne) {
    Own(1);
    Own(3);
    Own(1);
    store->data->monster.sleep = 0;
    engine::TrustedClock::Pin(kStart + 77);
    ASSERT_TRUE(Work([&] { store->RemoveMyMonster(0); }));
    // The next sleeper was at index 2 and sits at 1 once index 0 is gone.
    EXPECT_EQ(store->data->monster.sleep, 1);
    // The count starts anew at the removal; otherwise the new sleeper would be credited with time
    // the removed one slept.
    EXPECT_EQ(store->data->lastSummarizeSleepTime, kStart + 77);
}

TEST_F(SleepTest, ATeamNeedsAnOwnedLeaderAndAnotherOwnedMember) {
    // With two monsters owned, index 2 is the first past the list. A negative member means no
    // member, but a negative leader is refused.
    Own(1);
    Own(1);
    const std::vector<std::tuple<int32_t, int32_t, bool>> cases{
        {0, 1, true}, {1, -1, true}, {0, -5, true}, {0, 0, false}, {0, 2, false}, {2, -1, false}, {-1, 0, false},
    };
    for (const auto& [leader, member, held] : cases) {
        bool ok = false;
        store->SelectTeam(leader, member, [&] { ok = true; });
        Frames(3);
        EXPECT_EQ(ok, held) << leader << " " << member;
        if (held) {
            EXPECT_EQ(store->data->monster.leader, leader);
            // A negative member is stored as -1 whatever was passed, so -5 does not reach the
            // data.
            EXPECT_EQ(store->data->monster.member, member < 0 ? -1 : member);
        }
    }
}

TEST_F(SleepTest, ColoursAreTheDefaultOrOneOfTheSettingsColours) {
    Own(1);
    // 0 and -1 are both accepted besides the four settings colours 1 to 4; 5 is the first refused.
    const std::vector<std::tuple<int32_t, bool>> cases{{0, true}, {-1, true}, {1, true}, {4, true}, {5, false}};
    for (const auto& [colour, held] : cases) {
        bool a = false, b = false;
        store->SetColorAForMyMonster(0, colour, [&] { a = true; });
        store->SetColorBForMyMonster(0, colour, [&] { b = true; });
        Frames(4);
        EXPECT_EQ(a, held) << colour;
        EXPECT_EQ(b, held) << colour;
    }
    // The refused 5 came last, so the 4 from the row before it must still be there.
    EXPECT_EQ(Mon(0).colorA, 4);
}

} // namespace
} // namespace game::testing
