/*
 * Checks the features tied to the game day, which turns at 04:00, together with redeem codes and
 * one-time offers: sign-in rewards, the wheel, battle factors and daily renewal. A test pins the
 * clock, edits the account directly where needed, calls the store and runs frames so that queued
 * work and scripted advertisements can finish. It then compares balances, records and the last
 * message shown. Some tests replace parts of the shared settings, so the fixture keeps the
 * originals and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/io/Localization.h"
#include "game/data/MonsterBook.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/AccountDayFixture.h"

namespace game::testing {
namespace {

using Outcome = AdManager::Outcome;

// Messages are compared through their localization key, so a changed wording does not break the
// tests.
std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }
using AdType = DataManager::AdType;

// The first 04:00 after the account was made (2023-11-15 04:00 UTC).
constexpr int64_t kFirstBoundary = 1700020800;

// The sample's sign-in, wheel, factors and codes, with an advertisement
// service whose player watches to the reward unless a test scripts otherwise.
class DailyFeaturesTest : public AccountDayFixture {
protected:
    // The settings object is shared with other tests, so the battle config and the packages are
    // remembered here before a test can replace them.
    void SetUp() override {
        AccountDayFixture::SetUp();
        ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
        ads->CacheAllAds();
        setting = GameSetting::instance();
        battle = setting->simulateBattleSetting;
        packages = setting->redeem.packages;
    }
    // Restores the shared settings and removes the advertisement service before the base fixture
    // takes the store down.
    void TearDown() override {
        setting->simulateBattleSetting = battle;
        setting->redeem.packages = packages;
        AdManager::DelInstance();
        AccountDayFixture::TearDown();
    }
    // Adds up the scores of the factors at the given indices, counting a repeated one each time.
    // It reads the current settings, so the indices must come from the same config.
    int32_t ScoreOf(const std::vector<int32_t>& factors) const {
        int32_t sum = 0;
        for (const int32_t f : factors) sum += setting->simulateBattleSetting->factors[static_cast<std::size_t>(f)]->score;
        return sum;
    }

    AdManager* ads = nullptr;
    std::shared_ptr<GameSetting> setting;
    std::shared_ptr<SimulateBattleConfig> battle;
    std::vector<GameSetting::Redeem::Package> packages;
};

TEST_F(DailyFeaturesTest, SignInDaysCountFromTheFirstFourOClockAfterTheAccountWasMade) {
    // The account is made at 22:13:20 and the boundary lies 20800 seconds later, at 04:00. The
    // second before it is still day 0 and the boundary itself is day 1. Eight days and an hour
    // after it is day 9, since the boundary already counts as one.
    const std::pair<int64_t, int32_t> cases[] = {
        {kAccountStart, 0},           {kFirstBoundary - 1, 0},          {kFirstBoundary, 1},
        {kFirstBoundary + kDay - 1, 1}, {kFirstBoundary + kDay, 2},     {kFirstBoundary + 8 * kDay + kHour, 9},
    };
    for (const auto& [now, day] : cases) {
        At(now);
        EXPECT_EQ(store->NumOfDaySinceAccountCreate(), day) << now;
    }
}

TEST_F(DailyFeaturesTest, SignInGivesEveryDueDayOnceAndDoublesTheDoubleableOnes) {
    // Sample rewards by day: 50 medals, 10 genes, 80 medals (single), 20 genes,
    // 120 medals, 30 genes (single), 200 medals.
    struct Case {
        const char* name;
        int64_t now;
        bool doubled;
        int32_t medals, genes;
        std::vector<int32_t> received;
    };
    // By day 9 all seven rewards are due: 50 + 80 + 120 + 200 = 450 medals and 10 + 20 + 30 = 60
    // genes. Doubling adds the doubleable ones once more: 50 + 120 + 200 makes 820 medals, and 10
    // + 20 makes 90 genes. The 80 medals and 30 genes marked single stay as they are.
    const Case cases[] = {
        {"day 0", kAccountStart + kHour, false, 50, 0, {0}},
        {"day 0 doubled", kAccountStart + kHour, true, 100, 0, {0}},
        {"day 1", kFirstBoundary + kHour, false, 50, 10, {0, 1}},
        {"day 1 doubled", kFirstBoundary + kHour, true, 100, 20, {0, 1}},
        {"day 9", kFirstBoundary + 8 * kDay + kHour, false, 450, 60, {0, 1, 2, 3, 4, 5, 6}},
        {"day 9 doubled", kFirstBoundary + 8 * kDay + kHour, true, 820, 90, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        At(c.now);
        // Every case starts with no day received, on the same account.
        store->data->sevenDayRewardReceived.clear();
        store->Save();
        ads->CacheAllAds();  // a shown advertisement is loaded again
        // The balances carry over from case to case, so each case measures the difference from
        // here.
        const int32_t medals = store->data->medal, genes = store->data->gene;
        ASSERT_TRUE(store->HasUnreceivedSevenDayReward()) << c.name;
        bool done = false;
        store->GetAllSevenDayRewards(c.doubled, [&] { done = true; });
        Frames(8);
        ASSERT_TRUE(done) << c.name << ": " << LastMessage();
        EXPECT_EQ(store->data->medal - medals, c.medals) << c.name;
        EXPECT_EQ(store->data->gene - genes, c.genes) << c.name;
        EXPECT_EQ(store->data->sevenDayRewardReceived, c.received) << c.name;
        EXPECT_FALSE(store->HasUnreceivedSevenDayReward()) << c.name;
        // A received day is never given again.
        log.messages.clear();
        // Asks again at the same moment; the refusal must show its message and leave the medals as
        // they were.
        store->GetAllSevenDayRewards(false);
        Frames(4);
        EXPECT_EQ(LastMessage(), Text("100523")) << c.name;
        EXPECT_EQ(store->data->medal - medals, c.medals) << c.name;
    }
}

TEST_F(DailyFeaturesTest, ADoubledSignInWhoseAdvertisementFailsGivesNothing) {
    using K = Outcome::Kind;
    // Covers a player who closes the advertisement early and a reward that could not be verified.
    for (const Outcome outcome : {Outcome{K::Close, 2}, Outcome{K::RewardUnverified, 2}}) {
        ads->script = {outcome};
        // Comparing the whole file shows that a failed attempt writes nothing, not even a partial
        // record.
        const std::string before = ReadFile("data.txt");
        bool done = false, failed = false;
        store->GetAllSevenDayRewards(true, [&] { done = true; }, [&] { failed = true; });
        Frames(8);
        EXPECT_FALSE(done);
        EXPECT_TRUE(failed);
        EXPECT_EQ(ReadFile("data.txt"), before);
        EXPECT_TRUE(store->data->sevenDayRewardReceived.empty());
    }
    EXPECT_TRUE(store->HasUnreceivedDoubleableSevenDayReward());
}

TEST_F(DailyFeaturesTest, TwoQuickTapsOnTheWheelSpinFreeOnce) {
    store->data->turntableGameData.todayPlayTimes = 0;
    store->Save();
    ads->script = {Outcome{Outcome::Kind::Close, 2}};
    std::vector<int32_t> slots;
    int failures = 0;
    // Both calls come before any frame runs. If the free spin were judged when the call is made,
    // both could find a count of 0 and spin free.
    store->PlayTurntableGame([&](int32_t slot) { slots.push_back(slot); }, [&] { ++failures; });
    store->PlayTurntableGame([&](int32_t slot) { slots.push_back(slot); }, [&] { ++failures; });
    Frames(10);
    EXPECT_EQ(slots.size(), 1u) << "one free spin";
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 1);
    // The second spin asked for an advertisement, which the player closed early: refused, nothing lost.
    EXPECT_EQ(ads->requested, (std::vector<AdType>{AdType::RewardedVideoGameOver}));
    EXPECT_EQ(failures, 1);
}

TEST_F(DailyFeaturesTest, EveryLaterSpinOfTheDayPlaysAnAdvertisementThatHasASlot) {
    // The free spin counts as used, so each of the three spins needs an advertisement and the
    // count goes from 1 to 4.
    store->data->turntableGameData.todayPlayTimes = 1;
    store->Save();
    std::vector<int32_t> slots;
    int failures = 0;
    for (int spin = 0; spin < 3; ++spin) {
        store->PlayTurntableGame([&](int32_t slot) { slots.push_back(slot); }, [&] { ++failures; });
        // Lets one advertisement and its spin finish before the next is asked for.
        Frames(8);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(slots.size(), 3u) << "each watched advertisement pays one spin";
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 4);
    ASSERT_EQ(ads->requested.size(), 3u);
    for (const AdType type : ads->requested) EXPECT_TRUE(AdManager::HasSlot(type)) << static_cast<int>(type);
}

TEST_F(DailyFeaturesTest, AfterAdRemovalEverySpinPaysAndASeedGivesTheSameSlots) {
    // The slot is drawn from the engine's current random source.
    store->data->noads = true;
    store->Save();
    const auto spins = [this](int seed) {
        // The scope stays open until the lambda returns, so draws made during the frames below use
        // the seeded source too.
        engine::Random::Scope seeded(seed);
        std::vector<int32_t> slots;
        for (int i = 0; i < 6; ++i) store->PlayTurntableGame([&](int32_t slot) { slots.push_back(slot); });
        Frames(14);
        return slots;
    };
    const std::vector<int32_t> first = spins(3);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(spins(3), first);
    // Two runs of six spins each.
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 12);
    EXPECT_TRUE(ads->requested.empty());
}

TEST_F(DailyFeaturesTest, RedeemCodesAreMatchedUpperCasedOnceAndRefusedClearly) {
    // The first item is valid and the second names an unknown species. The package must be refused
    // as a whole, so the 500 medals may not be paid either.
    GameSetting::Redeem::Package ghost{"GHOST", true, {}};
    ghost.items.push_back({GameSetting::Redeem::Package::Item::Type::Medal, 0, 0, 0, 500});
    ghost.items.push_back({GameSetting::Redeem::Package::Item::Type::Monster, 99, 0, 0, 1});
    setting->redeem.packages.push_back(ghost);
    struct Case {
        const char* name;
        std::string code;
        bool ok;
        const char* message;
        int32_t medals, genes;
        int32_t pending;
    };
    // The cases run in order on one account: the second and third are refused only because the
    // first has used up the code. The expected numbers are differences, not balances.
    const Case cases[] = {
        {"lower case", "welcome", true, "", 100, 0, 1},
        {"twice", "WELCOME", false, "100055", 0, 0, 0},
        {"mixed case, used", "WelCome", false, "100055", 0, 0, 0},
        {"genes", "genes", true, "", 0, 30, 0},
        {"unknown", "NOPE", false, "100056", 0, 0, 0},
        {"not available", "EXPIRED", false, "100056", 0, 0, 0},
        {"non-ASCII", "WELCOM\xC3\x89", false, "100056", 0, 0, 0},
        {"a control character", "WEL\tCOME", false, "100056", 0, 0, 0},
        {"overlong", std::string(33, 'A'), false, "100056", 0, 0, 0},
        {"empty", "", false, "100056", 0, 0, 0},
        {"an unknown species pays nothing of the package", "ghost", false, "100056", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // With the log emptied, an empty last message means that this case showed no box.
        log.messages.clear();
        const int32_t medals = store->data->medal, genes = store->data->gene;
        const int32_t pending = store->GetPendingMonsterCount();
        bool done = false;
        std::pair<int32_t, int32_t> totals{-1, -1};
        store->RedeemPackageOfCode(c.code, [&](int32_t m, int32_t g) {
            done = true;
            totals = {m, g};
        });
        Frames(3);
        EXPECT_EQ(done, c.ok) << c.name;
        EXPECT_EQ(LastMessage(), *c.message ? Text(c.message) : std::string()) << c.name;
        EXPECT_EQ(store->data->medal - medals, c.medals) << c.name;
        EXPECT_EQ(store->data->gene - genes, c.genes) << c.name;
        EXPECT_EQ(store->GetPendingMonsterCount() - pending, c.pending) << c.name;
        if (c.ok) {
            EXPECT_EQ(totals, std::make_pair(c.medals, c.genes)) << c.name;
        }
    }
    // Codes are recorded in upper case in the order they were redeemed, and refused ones leave no
    // record.
    EXPECT_EQ(store->data->redeemCodeUsed, (std::vector<std::string>{"WELCOME", "GENES"}));
    const auto& gift = store->data->monster.pendingMonsters.front().monster;
    EXPECT_EQ(gift.id, 2);
    EXPECT_EQ(gift.colorA, 1);
    EXPECT_EQ(gift.colorB, 1);
}

TEST_F(DailyFeaturesTest, ARedeemedMonsterTakesTheVariantTheCodeNames) {
    const MonsterFacts* bat = MonsterBook::Of(2);
    ASSERT_NE(bat, nullptr);
    // The package below asks for variant 1, so the species must have at least one.
    ASSERT_GE(bat->variationCount, 1);
    GameSetting::Redeem::Package shiny{"SHINY", true, {}};
    // The item asks for species 2 in variant 1 with loyalty 3, and its last number is the count.
    // The variant and the count differ, so taking one for the other shows in the result.
    shiny.items.push_back({GameSetting::Redeem::Package::Item::Type::Monster, 2, 1, 3, 7});
    setting->redeem.packages.push_back(shiny);
    store->RedeemPackageOfCode("shiny");
    Frames(3);
    ASSERT_EQ(store->data->monster.pendingMonsters.size(), 1u);
    EXPECT_EQ(store->data->monster.pendingMonsters.front().monster.variation, 1) << "the variant, not the count";
    EXPECT_EQ(store->data->monster.pendingMonsters.front().monster.loyalty, 3);
}

TEST_F(DailyFeaturesTest, TheReviewPromptAndTheFirstClearAreOfferedOnceForTwoQuickAsks) {
    std::vector<bool> review, clear;
    // Asking also records the offer, so the second ask has to see what the first one stored,
    // although both are made before a frame runs.
    store->ReadCanPushReviewRequest([&](bool yes) { review.push_back(yes); });
    store->ReadCanPushReviewRequest([&](bool yes) { review.push_back(yes); });
    store->data->game.firstClear = true;
    store->Save();
    // The first read uses up the flag, which is why the second answers false.
    store->ReadIsFirstClear([&](bool yes) { clear.push_back(yes); });
    store->ReadIsFirstClear([&](bool yes) { clear.push_back(yes); });
    Frames(6);
    EXPECT_EQ(review, (std::vector<bool>{true, false}));
    EXPECT_EQ(clear, (std::vector<bool>{true, false}));
    // The prompt's record is in the file: a later program start does not offer it again.
    store->Load();
    store->ReadCanPushReviewRequest([&](bool yes) { review.push_back(yes); });
    Frames(2);
    EXPECT_EQ(review.back(), false);
}

TEST_F(DailyFeaturesTest, TodaysFactorsCoverEveryScoreUpToTheNextLevel) {
    struct Case {
        int32_t bestScore;
        std::size_t scores;
    };
    // Sample levels need 0, 5, 10 and 20; the top one is unreachable.
    for (const Case& c : {Case{0, 5}, Case{5, 10}, Case{12, 20}, Case{20, 20}, Case{999, 20}}) {
        // The number of lists equals the score the next level needs. A best of 5 has already
        // reached the level at 5, so the next one needs 10; a best of 12 leads to 20. From 20 on
        // there is no reachable level above, and the number stays at 20.
        store->data->simulate.bestScore = c.bestScore;
        store->GenTodayFactors();
        const auto& all = store->data->simulate.allFactors;
        ASSERT_EQ(all.size(), c.scores) << c.bestScore;
        for (std::size_t s = 0; s < all.size(); ++s) {
            // The list at index s is for score s + 1, as there is no list for score 0.
            EXPECT_EQ(ScoreOf(all[s]), static_cast<int32_t>(s + 1)) << "score " << s + 1;
            for (const int32_t f : all[s]) {
                const auto stack = setting->simulateBattleSetting->factors[static_cast<std::size_t>(f)]->stack;
                // A factor may repeat, but only up to its stack limit times the score, with a
                // limit below 1 taken as 1. For score 5 and a stack of 2 that allows 10.
                EXPECT_LE(std::count(all[s].begin(), all[s].end(), f), std::max(stack, 1) * static_cast<int32_t>(s + 1));
            }
        }
    }
}

TEST_F(DailyFeaturesTest, ASeedGivesTheSameFactors) {
    // The factors draw from the engine's current random source.
    const auto draw = [this] {
        // A new scope for each draw starts the random sequence from the same point.
        engine::Random::Scope seeded(21);
        // The best score decides how many lists are drawn, so it is fixed along with the seed.
        store->data->simulate.bestScore = 20;
        store->GenTodayFactors();
        return store->data->simulate.allFactors;
    };
    const auto first = draw();
    EXPECT_EQ(draw(), first);
}

TEST_F(DailyFeaturesTest, FactorDrawsThatCannotSucceedStopInsteadOfLooping) {
    // One stackable factor worth 1 taken twice at most, and counts beyond the lists.
    auto config = std::make_shared<SimulateBattleConfig>();
    auto one = std::make_shared<SimulateBattleConfig::PlanetFactor>();
    one->stack = 2;
    one->score = 1;
    config->factors = {one};
    auto level = std::make_shared<SimulateBattleConfig::BattleLevel>();
    level->requireScore = 10;
    // Both counts ask for four factors although the config holds just one.
    level->uniqueFactorCount = 4;
    level->otherFactorCount = 4;
    config->levels = {level};
    // Replaces the shared config for this test; the fixture puts the old one back.
    setting->simulateBattleSetting = config;
    // Two copies within the stack limit reach a score of only 2, so the other eight must come from
    // topping up.
    const std::vector<int32_t> ten = store->GenFactorsForScore(10);
    EXPECT_EQ(ten.size(), 10u) << "topped up with the factor worth 1";
    // The single factor is returned once, though the level asks for more.
    EXPECT_EQ(store->GenFactorTypes(0), (std::vector<int32_t>{0}));
    // The settings point to this same object, so the store sees the empty list as well.
    config->factors.clear();
    EXPECT_TRUE(store->GenFactorsForScore(10).empty()) << "nothing to draw from";
    store->GenTodayFactors();
    // Ten lists are still made for the level that needs 10, even with no factor to put in them.
    EXPECT_EQ(store->data->simulate.allFactors.size(), 10u);
}

TEST_F(DailyFeaturesTest, RedrawingAScoreOutsideTodaysListIsRefusedAndTakesNoGenes) {
    store->GenTodayFactors();
    store->Save();
    const int32_t genes = store->data->gene;
    // A new account has lists for scores 1 to 5, so 0 and 6 are the nearest values outside.
    for (const int32_t score : {0, -1, 6, 1000}) {
        log.messages.clear();
        store->RefreshTodaySimulateFactors(score);
        Frames(2);
        EXPECT_EQ(LastMessage(), "不可刷新") << score;
        EXPECT_EQ(store->data->gene, genes) << score;
    }
    bool done = false;
    store->RefreshTodaySimulateFactors(5, [&] { done = true; });
    Frames(2);
    EXPECT_TRUE(done);
    // Redrawing score 5 takes 5 genes, and the new list at index 4 must again add up to 5.
    EXPECT_EQ(store->data->gene, genes - 5);
    EXPECT_EQ(ScoreOf(store->data->simulate.allFactors[4]), 5);
}

TEST_F(DailyFeaturesTest, TheGameDayRenewsOnceWhenTheHubIsShownAfterFourOClock) {
    // Renews the current day first, so that the hub checks below depend only on the next 04:00.
    ASSERT_TRUE(Work([&] { store->RenewGameDay(kAccountStart); }));
    // A count above 0 makes the reset visible.
    store->data->turntableGameData.todayPlayTimes = 3;
    store->Save();
    std::vector<bool> renewed;
    const auto show = [&] {
        store->OnHubShown([&](bool yes) { renewed.push_back(yes); });
        Frames(2);
    };
    At(kFirstBoundary - 1);
    show();
    At(kFirstBoundary);  // the application stayed open over 04:00
    show();
    show();
    // The second before 04:00 renews nothing, 04:00 itself renews once, and showing the hub again
    // at the same moment does not.
    EXPECT_EQ(renewed, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 0);
    EXPECT_EQ(store->data->turntableGameData.lastResetTime, kFirstBoundary);
    EXPECT_EQ(store->data->lastUpdateDailyTaskTime, kFirstBoundary);
    EXPECT_EQ(store->data->simulate.lastGenFactorsTime, kFirstBoundary);
    EXPECT_EQ(store->data->todayDailyTasks.size(), 3u);
}

TEST_F(DailyFeaturesTest, MovingTheZoneOrTheClockBackGainsNoDay) {
    // The day is already renewed for this moment, so none of the cases below may yield another.
    ASSERT_TRUE(Work([&] { store->RenewGameDay(kAccountStart); }));
    struct Case {
        const char* zone;
        int64_t now;
    };
    // Every moment before the next 04:00 UTC, in zones west of it and with the clock set back.
    const Case cases[] = {
        {"UTC", kAccountStart - kDay},          {"UTC", kFirstBoundary - 1},
        {"America/New_York", kAccountStart},    {"America/New_York", kFirstBoundary - 1},
        {"Pacific/Pago_Pago", kFirstBoundary - 1}, {"America/Los_Angeles", kAccountStart - kHour},
    };
    for (const Case& c : cases) {
        engine::LocalTime::SetZone(c.zone);
        // In Pago Pago, eleven hours behind UTC, 04:00 falls at 15:00 UTC, later than the start of
        // the UTC game day. Such a shifted day start alone must not count as a new day.
        EXPECT_FALSE(store->RenewGameDay(c.now)) << c.zone << " " << c.now;
    }
    engine::LocalTime::SetZone("UTC");
    // The refused attempts must not have moved the record, so the real boundary still renews.
    EXPECT_TRUE(store->RenewGameDay(kFirstBoundary));
}

TEST_F(DailyFeaturesTest, TheDevelopersDailyResetMovesTheTimersADayBack) {
    // The starting times are larger than the shifts below, so the results stay above zero and show
    // the exact amount subtracted.
    store->data->lastClearRewardGeneTime = 200000;
    store->data->lastGetMedalEggTime = 100000;
    store->data->lastGetFreeEggTime = 100000;
    store->data->lastAdTime = 100000;
    store->data->lastMonsterGrowTime = 5;
    store->data->lastDailyGeneTime = {1, 2};
    store->Save();
    bool done = false;
    store->RefreshDaily([&] { done = true; });
    Frames(2);
    ASSERT_TRUE(done);
    // This timer goes back 32 hours, to 84800, while the next three go back one day, to 13600.
    EXPECT_EQ(store->data->lastClearRewardGeneTime, 200000 - 115200);
    EXPECT_EQ(store->data->lastGetMedalEggTime, 100000 - 86400);
    EXPECT_EQ(store->data->lastGetFreeEggTime, 100000 - 86400);
    EXPECT_EQ(store->data->lastAdTime, 100000 - 86400);
    // The growth time and the daily gene times are reset outright instead of being shifted.
    EXPECT_EQ(store->data->lastMonsterGrowTime, 0);
    EXPECT_TRUE(store->data->lastDailyGeneTime.empty());
}

TEST_F(DailyFeaturesTest, FreshTasksAreReportedNewestFirstAndSceneFourOpensOnce) {
    auto& bat = store->data->collect.infos["6"];
    bat.taskHistory = {0, 1, 2};
    // Two fresh tasks means the last two of the history {0, 1, 2}, reported from the end: 2, then
    // 1.
    bat.freshTasks = 2;
    bat.fresh = true;
    store->Save();
    std::vector<std::pair<int32_t, int32_t>> fresh;
    store->ReadFreshTasks([&](int32_t id, int32_t task) { fresh.emplace_back(id, task); });
    // Queued behind the read, so the tasks must be reported before their marks are cleared.
    store->ClearAllFresh();
    store->CheckScenes();
    store->CheckScenes();
    Frames(6);
    EXPECT_EQ(fresh, (std::vector<std::pair<int32_t, int32_t>>{{6, 2}, {6, 1}}));
    EXPECT_EQ(store->data->collect.infos["6"].freshTasks, 0);
    EXPECT_FALSE(store->data->collect.infos["6"].fresh);
    // The second check finds scene 4 already open and must not add it again.
    EXPECT_EQ(store->data->collect.scenes, (std::vector<int32_t>{4}));
}

} // namespace
} // namespace game::testing
