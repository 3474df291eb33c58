/*
 * Tests the egg lottery from getting an egg, through rolling and hatching its stages, to claiming
 * the monster, with the prices, cooldowns and pity chances around it. Most actions are queued on
 * the store and take effect as Frames steps the app, so a tap is followed by frames before the
 * account is read. A pending lottery holds a list of stages; a roll fills the last one with three
 * dice, and a monster id above zero marks it hatched. Tests that edit the account directly save it
 * before queued work runs, so that the work starts from a saved state.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/io/Localization.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/AccountDayFixture.h"

namespace game::testing {
namespace {

// Device clocks a test moves by hand: the wall clock the player may set and
// the monotonic one.
class MovableClock : public engine::TrustedClock::Source {
public:
    int64_t device = kAccountStart;
    // Counted in milliseconds while device counts seconds, so a test scales elapsed time by 1000
    // for this one only.
    int64_t monotonic = 1000;
    int64_t DeviceSeconds() override { return device; }
    int64_t MonotonicMilliseconds() override { return monotonic; }
};

// The sample's eggs: 0 the forest egg (three stages, group "forest"), 1 the
// rock egg (one stage, same group), 2 the wild egg (no group, every sum).
class EggLotteryTest : public AccountDayFixture {
protected:
    const GameSetting& Setting() const { return *GameSetting::instance(); }
    int32_t Medals() const { return store->data->medal; }
    int32_t Genes() const { return store->data->gene; }
    // Dereferences without a check, so a lottery must be pending; GetPendingLottery gives null
    // when there is none.
    LotteryData::Lottery& Pending() { return *store->GetPendingLottery(); }
    // True means that the roll was carried out within three frames, not that the egg hatched; a
    // refused roll leaves the callback uncalled.
    bool Roll() {
        bool ok = false;
        store->Lottery([&] { ok = true; });
        Frames(3);
        return ok;
    }
    int32_t Sum(const LotteryData::Lottery::Stage& stage) const {
        return std::accumulate(stage.values.begin(), stage.values.end(), 0);
    }
    // Rolls the pending lottery's stage until it hatches (a failed roll may be repeated).
    void RollUntilHatched() {
        // The limit of 200 rolls turns an egg that does not hatch into a failed check instead of
        // an endless loop. A failing ASSERT here leaves this helper only, and the calling test
        // goes on.
        for (int i = 0; i < 200 && Pending().stages.back().monster.id <= 0; ++i) ASSERT_TRUE(Roll());
        ASSERT_GT(Pending().stages.back().monster.id, 0);
    }
};

TEST_F(EggLotteryTest, TheFreeEggHatchesOnTheTrustedClockWhateverTheDeviceClockSays) {
    const int32_t price = Setting().freeEggMedalCost;
    ASSERT_GT(price, 0);
    struct Case {
        const char* name;
        int64_t passed;       // real seconds since the last free egg
        int64_t deviceShift;  // how far the player moved the device clock
        bool free;
    };
    // One real hour with the device nine hours ahead looks like ten hours on the device clock, yet
    // the egg must still cost medals. Eight real hours with the device a day back must still be
    // free.
    const Case cases[] = {
        {"an hour later", kHour, 0, false},
        {"an hour later, the device a day forward", kHour, kDay, false},
        {"an hour later, the device nine hours forward", kHour, 9 * kHour, false},
        {"eight hours later", 8 * kHour, 0, true},
        {"eight hours later, the device a day back", 8 * kHour, -kDay, true},
    };
    for (const Case& c : cases) {
        MovableClock clock;
        // A pinned time would hide the clock under test, so the pin is removed before the movable
        // source is installed and the first stamp is taken.
        engine::TrustedClock::Unpin();
        engine::TrustedClock::SetSource(&clock);
        store->data->lastGetFreeEggTime = static_cast<int32_t>(engine::TrustedClock::Now());
        store->data->lottery.lotterys.clear();
        store->Save();
        // Only real time moves the monotonic clock, while the device clock also takes the player's
        // shift. The difference between the two is what each case tests.
        clock.monotonic += c.passed * 1000;
        clock.device += c.passed + c.deviceShift;
        const int32_t medals = Medals();
        const int32_t stamp = store->data->lastGetFreeEggTime;
        bool done = false;
        store->GetFreeEgg([&] { done = true; });
        Frames(3);
        // The source points at a local of this loop pass, so it is detached before the checks; a
        // failing ASSERT below could otherwise leave the trusted clock with a dangling pointer.
        engine::TrustedClock::SetSource(nullptr);
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(Medals(), c.free ? medals : medals - price) << c.name;
        // A free egg moves the stamp to now, 28800 seconds on in the eight-hour cases. A paid egg
        // leaves it alone, so paying does not restart the wait for the next free one.
        EXPECT_EQ(store->data->lastGetFreeEggTime, c.free ? stamp + c.passed : stamp) << c.name;
        ASSERT_EQ(store->data->lottery.lotterys.size(), 1u) << c.name;
        EXPECT_EQ(Pending().eggidx, Setting().eggSetting.freeEggIdx) << c.name;
    }
    // The loop left the trusted clock unpinned and without a source of its own, so the fixture's
    // time is set again before teardown.
    At(kAccountStart);
}

TEST_F(EggLotteryTest, TwoQuickTapsOnTheFreeEggGiveOneFreeEgg) {
    store->data->lastGetFreeEggTime = 0;  // never taken
    store->Save();
    // Both taps are queued before a frame runs. The second work must therefore look at the stamp
    // when it executes, after the first has written it, and not at the time of the tap.
    store->GetFreeEgg();
    store->GetFreeEgg();
    Frames(4);
    EXPECT_EQ(store->data->lottery.lotterys.size(), 2u);
    // The account starts with 1000 medals, so exactly one price may be gone.
    EXPECT_EQ(Medals(), 1000 - Setting().freeEggMedalCost) << "the second tap pays";
}

TEST_F(EggLotteryTest, MedalEggsFollowTheSequenceAndTheGameDay) {
    const auto& sequence = Setting().eggSetting.medalEggs;
    ASSERT_EQ(sequence.size(), 3u);
    const int32_t medalPrice = Setting().colorfulEggMedalCost, genePrice = Setting().colorfulEggGeneCost;
    struct Case {
        const char* name;
        int32_t position;      // stored medalEggTimes
        int64_t lastPaid;      // stored lastGetMedalEggTime, from now
        bool noStamp;          // lastGetMedalEggTime is 0 (never) or -1 (bought off)
        int32_t stampValue;
        int32_t expectEgg;     // index into the sequence
        bool genes;            // paid in genes
        int32_t nextPosition;
    };
    // The stored position picks the egg modulo the three entries: 7 gives 7 % 3 = 1, the second
    // egg, and 2 is stored next. The first egg of a game day costs medals and later ones cost
    // genes. A new day also returns to position 0, whereas a bought-off cooldown keeps the
    // position and only brings the medal price back.
    const Case cases[] = {
        {"first of all", 0, 0, true, 0, 0, false, 1},
        {"second the same day", 1, -kHour, false, 0, 1, true, 2},
        {"last of the sequence wraps", 2, -kHour, false, 0, 2, true, 0},
        {"a new game day starts over", 2, -kDay, false, 0, 0, false, 1},
        {"a position past a shortened list wraps", 7, -kHour, false, 0, 1, true, 2},
        {"after a bought-off cooldown", 1, 0, true, -1, 1, false, 2},
    };
    for (const Case& c : cases) {
        store->data->medalEggTimes = c.position;
        // Either a marker value goes in as it is, or a real time counted back from the account's
        // start.
        store->data->lastGetMedalEggTime = c.noStamp ? c.stampValue : static_cast<int32_t>(kAccountStart + c.lastPaid);
        store->data->lottery.lotterys.clear();
        store->Save();
        // Balances carry over from case to case, so each price is checked as a difference from
        // here.
        const int32_t medals = Medals(), genes = Genes();
        bool done = false;
        store->GetMedalEgg([&] { done = true; });
        Frames(3);
        ASSERT_TRUE(done) << c.name << ": " << LastMessage();
        EXPECT_EQ(Pending().eggidx, sequence[static_cast<std::size_t>(c.expectEgg)].eggIdx) << c.name;
        EXPECT_EQ(Medals(), c.genes ? medals : medals - medalPrice) << c.name;
        EXPECT_EQ(Genes(), c.genes ? genes - genePrice : genes) << c.name;
        EXPECT_EQ(store->data->medalEggTimes, c.nextPosition) << c.name;
        // A medal payment must stamp the current time; for a gene payment the stamp is not
        // checked.
        if (!c.genes) {
            EXPECT_EQ(store->data->lastGetMedalEggTime, kAccountStart) << c.name;
        }
    }
}

TEST_F(EggLotteryTest, TooFewMedalsOrGenesRefuseTheEggAndLoseNothing) {
    store->data->medal = 1;
    // An hour into its cooldown the free egg costs medals, and a stamp of 0 makes the medal egg
    // ask for medals too. One medal is too little for either, so the same text is expected twice.
    store->data->lastGetFreeEggTime = static_cast<int32_t>(kAccountStart - kHour);
    store->data->lastGetMedalEggTime = 0;
    store->Save();
    store->GetFreeEgg();
    store->GetMedalEgg();
    Frames(4);
    const std::string tooFew = engine::Localization::Instance().Get("100041");
    EXPECT_EQ(log.messages, (std::vector<std::string>{tooFew, tooFew}));
    EXPECT_EQ(Medals(), 1);
    EXPECT_TRUE(store->data->lottery.lotterys.empty());
    // The refused purchase must not leave a stamp, or the next egg of the day would be priced in
    // genes.
    EXPECT_EQ(store->data->lastGetMedalEggTime, 0);
}

TEST_F(EggLotteryTest, CooldownsAreBoughtOffOnlyWhileTheyRun) {
    // 03:00 on the account's second day: the medal egg's day ends at 04:00,
    // the free egg's interval at 11:00.
    const int64_t taken = 1700017200;  // 2023-11-15 03:00 UTC
    store->data->lastGetMedalEggTime = static_cast<int32_t>(taken);
    store->data->lastGetFreeEggTime = static_cast<int32_t>(taken);
    store->Save();
    struct Case {
        const char* name;
        int64_t at;
        bool medalEgg;  // its reset is due
        bool freeEgg;
    };
    // The first case is 03:59:59, one second before the medal egg's day ends. The second is 05:00.
    // The last is exactly 11:00, where the free egg's interval already counts as over.
    const Case cases[] = {
        {"an hour later", taken + kHour - 1, true, true},
        {"past 04:00, the free egg still cools down", taken + 2 * kHour, false, true},
        {"past the eight hours", taken + 8 * kHour, false, false},
    };
    for (const Case& c : cases) {
        At(c.at);
        log.messages.clear();
        // A full copy of the account, because the balances keep falling through the cases and each
        // price is checked against the state just before it.
        const UserData before = *store->data;
        store->ResetMedalEggCooldown();
        store->ResetFreeEggCooldown();
        Frames(4);
        // Buying off the medal egg's cooldown costs 60 genes and the free egg's costs 20 medals.
        // Both write -1, which differs from 0 for never taken; a refused reset changes neither
        // stamp nor balance.
        EXPECT_EQ(store->data->lastGetMedalEggTime, c.medalEgg ? -1 : before.lastGetMedalEggTime) << c.name;
        EXPECT_EQ(store->data->gene, c.medalEgg ? before.gene - 60 : before.gene) << c.name;
        EXPECT_EQ(store->data->lastGetFreeEggTime, c.freeEgg ? -1 : before.lastGetFreeEggTime) << c.name;
        EXPECT_EQ(store->data->medal, c.freeEgg ? before.medal - 20 : before.medal) << c.name;
        // One refusal for each egg whose cooldown is over: none in the first case, one in the
        // second, two in the last.
        const std::size_t refusals = (c.medalEgg ? 0u : 1u) + (c.freeEgg ? 0u : 1u);
        EXPECT_EQ(log.messages, std::vector<std::string>(refusals, "no need to reset")) << c.name;
        // Puts both cooldowns back so that the next case starts from the same stamps, whether or
        // not they were bought off in this one.
        store->data->lastGetMedalEggTime = static_cast<int32_t>(taken);
        store->data->lastGetFreeEggTime = static_cast<int32_t>(taken);
        store->Save();
    }
}

TEST_F(EggLotteryTest, APityListShorterThanTheLotteriesStartedKeepsItsLastChance) {
    // The forest group, stage 1 with no hatch yet: 600, 700, 800, 900 by lotteries started.
    LotteryData::Lottery lottery;
    lottery.group = "forest";
    lottery.stages.resize(1);
    struct Case {
        std::vector<int32_t> times;
        int32_t chance;
    };
    // Slot 0 of times counts the lotteries started and picks the chance: 3 gives the fourth entry,
    // 900, and 4 or 250 stay on that last entry instead of reading past the list. An empty record
    // counts as zero lotteries. The result -1 stands for no pity chance at all.
    const Case cases[] = {
        {{}, 600}, {{0, 0, 0, 0}, 600}, {{3, 0, 0, 0}, 900}, {{4, 0, 0, 0}, 900}, {{250, 0, 0, 0}, 900},
        {{2, 1, 0, 0}, 700},  // one hatch at stage 1: the second drop list
        {{9, 5, 0, 0}, -1},   // no drop list for five hatches: no pity table
    };
    for (const Case& c : cases) {
        lottery.times = c.times;
        EXPECT_EQ(DataManager::LotteryHitChance(lottery), c.chance) << ::testing::PrintToString(c.times);
    }
    lottery.group = "";
    EXPECT_EQ(DataManager::LotteryHitChance(lottery), -1) << "an egg without group";
    lottery.group = "forest";
    // The number of stages held tells which stage is being rolled, so four entries ask for one
    // beyond the forest group's three.
    lottery.stages.resize(4);
    EXPECT_EQ(DataManager::LotteryHitChance(lottery), -1) << "a stage the group has no drops for";
}

TEST_F(EggLotteryTest, RollsSplitIntoThreeDiceAndHitOrMissTheWindow) {
    struct Case {
        int32_t chance, min, max;
        enum { Dice, Hit, Miss, Either } kind;
    };
    // The window includes min and excludes max, and three dice give 3 to 18. Chance 1000 must land
    // inside and 0 outside, even where a single sum is left: outside 3..18 only 6+6+6, outside
    // 4..19 only 1+1+1. The window 9..9 is empty, so even 1000 cannot hit it. Dice and Either
    // check only the three values, since -1 asks for plain dice and 500 may go either way.
    const Case cases[] = {
        {-1, 8, 14, Case::Dice},  {500, 3, 19, Case::Dice}, {1000, 3, 12, Case::Hit}, {1000, 16, 19, Case::Hit},
        {1000, 11, 15, Case::Hit}, {0, 11, 15, Case::Miss},  {0, 3, 18, Case::Miss},   {0, 4, 19, Case::Miss},
        {1000, 9, 9, Case::Miss}, {500, 8, 14, Case::Either},
    };
    for (const Case& c : cases) {
        // Seeded again for each case, so a failing one repeats the same rolls even if the cases
        // above it change.
        engine::Random::Scope seeded(11);
        for (int i = 0; i < 400; ++i) {
            const std::vector<int32_t> steps = DataManager::RollLotterySteps(c.chance, c.min, c.max);
            ASSERT_EQ(steps.size(), 3u);
            for (const int32_t step : steps) ASSERT_TRUE(step >= 1 && step <= 6) << step;
            const int32_t sum = steps[0] + steps[1] + steps[2];
            const bool inside = sum >= c.min && sum < c.max;
            if (c.kind == Case::Hit) {
                ASSERT_TRUE(inside) << sum << " in " << c.min << ".." << c.max;
            } else if (c.kind == Case::Miss) {
                ASSERT_FALSE(inside) << sum << " in " << c.min << ".." << c.max;
            }
        }
    }
}

TEST_F(EggLotteryTest, ASeedGivesTheSameRollsAndTheSameMonsters) {
    // The rolls draw from the engine's current random source: the game seeds
    // it at start-up, the main command with its seed, this test with 5.
    const auto play = [this] {
        // The scope ends with the lambda, so the second play starts from seed 5 again and not from
        // where the first stopped.
        engine::Random::Scope seeded(5);
        std::vector<int32_t> seen;
        store->data->lottery.lotterys.clear();
        store->ClearRecordTaskData("forest");  // the same pity for both
        store->NewLottery(0, -1);
        for (int i = 0; i < 30; ++i) {
            // Called directly and not through the queue, so no frames run between the rolls and
            // the random draws are those of the lottery calls alone.
            store->RollLottery();
            const auto& stage = store->GetPendingLottery()->stages.back();
            seen.insert(seen.end(), stage.values.begin(), stage.values.end());
            if (stage.monster.id > 0) {
                seen.push_back(stage.monster.id);
                // The monster's health is recorded beside its id, so a repeat must match in the
                // drawn values too and not just in the kind of monster.
                seen.push_back(stage.monster.chealth);
                break;
            }
        }
        return seen;
    };
    const std::vector<int32_t> first = play();
    EXPECT_EQ(play(), first);
    // Five is the least that a run with a hatch can hold: three dice, the id and the health. It
    // keeps two empty runs from passing as equal.
    EXPECT_GE(first.size(), 5u);
}

TEST_F(EggLotteryTest, AnEggHatchesStageByStageAndTheLastStagesMonsterIsClaimed) {
    store->GetDebugLottery(0);
    Frames(2);
    ASSERT_NE(store->GetPendingLottery(), nullptr);
    EXPECT_EQ(Pending().pools.size(), 3u);
    // Slot 0 is for lotteries started and slots 1 to 3 for hatches at each of the egg's three
    // stages, hence four zeros for a fresh record.
    EXPECT_EQ(Pending().times, (std::vector<int32_t>{0, 0, 0, 0}));
    RollUntilHatched();
    EXPECT_FALSE(Roll()) << "a hatched stage is not rolled again";
    EXPECT_EQ(LastMessage(), "already lottery");
    for (int stage = 2; stage <= 3; ++stage) {
        bool next = false;
        store->NextStage([&] { next = true; });
        Frames(2);
        ASSERT_TRUE(next) << LastMessage();
        // NextStage appends a stage without a monster, so the helper's check of the last stage
        // starts over at zero.
        RollUntilHatched();
        EXPECT_EQ(store->GetRecordData("forest").at(static_cast<std::size_t>(stage)), 1);
    }
    EXPECT_TRUE(store->IsLastStage(Pending()));
    store->NextStage();
    Frames(2);
    EXPECT_EQ(LastMessage(), "no next stage");
    // Copied, not referenced, because the claim below removes the pending lottery this monster
    // lives in.
    const MonsterData::Monster last = Pending().stages.back().monster;
    const std::size_t owned = store->data->monster.monsters.size();
    std::shared_ptr<MonsterData::Monster> claimed;
    // Starts at -1 so that the 0 expected later can only come from the callback.
    int32_t medal = -1;
    store->ClaimLottery([&](int32_t m, std::shared_ptr<MonsterData::Monster> monster) {
        medal = m;
        claimed = std::move(monster);
    });
    Frames(2);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(medal, 0);
    EXPECT_EQ(claimed->id, last.id);
    EXPECT_EQ(store->data->monster.monsters.size(), owned + 1);
    EXPECT_EQ(store->GetPendingLottery(), nullptr);
    EXPECT_EQ(store->GetRecordData("HatchSucessCount").at(0), 1);
    EXPECT_EQ(store->GetRecordData("HatchCount").at(0), 1);
}

TEST_F(EggLotteryTest, EachRefusalIsClearAndLosesNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> tap;
        const char* message;
    };
    // Each prepare changes the store directly and each tap goes through the queue. A refusal has
    // to show its own message, since several cases would otherwise fail for the same visible
    // reason.
    const Case cases[] = {
        {"roll without a lottery", [] {}, [this] { store->Lottery(); }, "no lottery"},
        {"next stage without a lottery", [] {}, [this] { store->NextStage(); }, "no lottery"},
        {"claim without a lottery", [] {}, [this] { store->ClaimLottery(); }, "no pending lottery to claim"},
        {"next stage before a hatch", [this] { store->NewLottery(0, -1); }, [this] { store->NextStage(); },
         "last stage hasn't lotteryed"},
        {"a one-stage egg has no next stage", [this] {
             store->NewLottery(1, -1);
             // An id above zero passes for a hatch without rolling, so the refusal comes from the
             // missing second stage and not from an unhatched first one.
             store->GetPendingLottery()->stages.back().monster.id = 3;
         },
         [this] { store->NextStage(); }, "no next stage"},
        {"an egg the settings no longer hold", [this] {
             store->NewLottery(0, -1);
             store->GetPendingLottery()->eggidx = 99;
         },
         [this] { store->Lottery(); }, "no valid stage"},
        {"an empty pool", [this] {
             store->NewLottery(0, -1);
             store->GetPendingLottery()->weights[0] = 0;
         },
         [this] { store->Lottery(); }, "empty weight pool"},
    };
    for (const Case& c : cases) {
        store->data->lottery.lotterys.clear();
        // The order matters: prepare, save, then read the file. The text kept in before thus
        // already holds the prepared state, and any later difference comes from the tap.
        c.prepare();
        store->Save();
        const std::string before = ReadFile("data.txt");
        log.messages.clear();
        c.tap();
        Frames(2);
        EXPECT_EQ(LastMessage(), c.message) << c.name;
        EXPECT_EQ(ReadFile("data.txt"), before) << c.name;
    }
}

TEST_F(EggLotteryTest, AClaimAfterAFailedRollGivesNothingAndAThirdStageResetsItsFormula) {
    // The second argument ties the lottery to formula 8, whose counters the hatch of the third
    // stage is to reset; other tests pass -1 for no formula.
    store->NewLottery(0, 8);
    auto& formula = store->data->collect.formulaCollects["8"];
    formula.times = 4;
    formula.timesTotal = 9;
    store->Save();
    RollUntilHatched();
    for (int stage = 2; stage <= 3; ++stage) {
        store->NextStage();
        Frames(2);
        // Read after the next stage has begun but before it is rolled, so this covers the hatches
        // of stages 1 and 2.
        EXPECT_EQ(store->data->collect.formulaCollects["8"].times, 4) << "stage " << stage - 1 << " resets nothing";
        RollUntilHatched();
    }
    // The third stage's hatch clears the count of the current period only; the lifetime total of 9
    // stays.
    EXPECT_EQ(store->data->collect.formulaCollects["8"].times, 0);
    EXPECT_EQ(store->data->collect.formulaCollects["8"].timesTotal, 9);
    // A second lottery whose roll fails: the claim gives nothing.
    store->NewLottery(2, -1);
    // The pending lottery is now the second one, although the first has hatched all its stages and
    // was not claimed.
    auto& stage = store->GetPendingLottery()->stages.back();
    // Dice without a monster id are what a failed roll leaves behind, and writing them by hand
    // spares the test from waiting for a miss.
    stage.values = {1, 1, 1};
    store->Save();
    const std::size_t owned = store->data->monster.monsters.size();
    // Starts as a real object, so a null afterwards proves that the callback ran and handed over
    // nothing.
    std::shared_ptr<MonsterData::Monster> claimed = std::make_shared<MonsterData::Monster>();
    store->ClaimLottery([&](int32_t, std::shared_ptr<MonsterData::Monster> monster) { claimed = std::move(monster); });
    Frames(2);
    EXPECT_EQ(claimed, nullptr);
    EXPECT_EQ(store->data->monster.monsters.size(), owned);
    // The claim still uses up the failed lottery, which leaves one of the two.
    EXPECT_EQ(store->data->lottery.lotterys.size(), 1u) << "the first lottery is still pending";
}

} // namespace
} // namespace game::testing
