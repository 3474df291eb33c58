/*
 * Tests lab formulas: what a use takes and gives, how limits, timers, promotions and discounts
 * change that, and which entries the lists show. A test fills an entry of the settings table, Put
 * collects it at the pinned time, and Use or View then queues a request and steps frames until its
 * callback has had time to run. The table belongs to the global GameSetting, so the fixture
 * replaces it before each test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/LocalTime.h"
#include "engine/io/Localization.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/AccountFixture.h"

namespace game::testing {
namespace {

using Setting = FormulaView::Setting;
using Param = FormulaView::Param;

std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

// With threshold set, the count is a level the balance must reach and is not paid. Otherwise the
// price is count plus increase for each earlier use beyond start.
std::shared_ptr<Param> Medals(int32_t count, bool threshold = false, int32_t increase = 0, int32_t start = 0) {
    auto p = std::make_shared<Param>();
    p->medal.resize(1);
    p->medal[0].count = count;
    p->medal[0].inputRequireEnough = threshold;
    p->medal[0].increaseByTimes = increase;
    p->medal[0].increaseStartTimes = start;
    return p;
}

std::shared_ptr<Param> Genes(int32_t count) {
    auto p = std::make_shared<Param>();
    p->gene.resize(1);
    p->gene[0].count = count;
    return p;
}

// An account whose formula table is the test's own (24 entries, each an
// advertisement with no output until a test fills it), in UTC, on a pinned
// clock at 2023-11-14 22:13:20.
class LabFormulaTest : public AccountFixture {
protected:
    static constexpr int64_t kBoundary = 1700020800;  // 2023-11-15 04:00 UTC, the first after kStart

    void SetUp() override {
        engine::LocalTime::SetZone("UTC");
        // The zone and the table are in place before the base SetUp and are put back after its
        // TearDown, so the base fixture works with the test's table from start to end.
        kept = GameSetting::instance()->purchaseSetting.formulas;
        Table().assign(24, Setting{});
        AccountFixture::SetUp();
    }
    void TearDown() override {
        AccountFixture::TearDown();
        GameSetting::instance()->purchaseSetting.formulas = kept;
        engine::LocalTime::SetZone({});
    }
    // Gives the live table and not a copy, so a change made through it is what the store reads
    // next.
    static std::vector<Setting>& Table() { return GameSetting::instance()->purchaseSetting.formulas; }
    // Formula idx of the table, collected now.
    Setting& Put(int32_t idx, Setting setting) {
        Table()[static_cast<std::size_t>(idx)] = std::move(setting);
        EXPECT_TRUE(Work([&] {
            // Clears the old record first, because tests that loop over settings put the same
            // index twice and the uses of the earlier round would count against the new one.
            // Collecting at the pinned time then starts the timers and promotion days from there.
            store->GetFormulaCollect(idx) = {};
            store->CollectFormula(idx, CollectData::Formula::Status::Collected);
        }));
        return Table()[static_cast<std::size_t>(idx)];
    }
    void At(int64_t now) { engine::TrustedClock::Pin(now); }
    // True only if the success callback ran; after a refusal the reason is in LastMessage.
    bool Use(int32_t idx) {
        bool ok = false;
        store->CalculateFormula(idx, [&] { ok = true; });
        Frames(4);
        return ok;
    }
    // An empty answer fails the check but still returns a default view, so the calling test can go
    // on without reading an empty optional. Asking for a view can itself start a new period, as
    // the hour timer test shows.
    DataManager::Formula View(int32_t idx) {
        std::optional<DataManager::Formula> view;
        store->GetFormula(idx, [&](std::optional<DataManager::Formula> v) { view = std::move(v); });
        Frames(3);
        EXPECT_TRUE(view.has_value());
        return view.value_or(DataManager::Formula{});
    }
    void GiveMedals(int32_t count) { ASSERT_TRUE(Work([&] { store->IncMedal(count); })); }
    // Throws if the saved account has no record for the index, so the formula must have been
    // collected first.
    CollectData::Formula Record(int32_t idx) const { return Saved().collect.formulaCollects.at(std::to_string(idx)); }

    std::vector<Setting> kept;
};

TEST_F(LabFormulaTest, UsesPerPeriodAndTheResetOnTheLast) {
    for (const bool resetOnMax : {false, true}) {
        Setting f;
        f.input = {Medals(1)};
        f.output = {Genes(1)};
        f.restriction.times = 3;
        f.restriction.resetOnMaxTimes = resetOnMax;
        Put(3, f);
        GiveMedals(10);
        const int32_t genes = store->data->gene;
        // With the reset, the third use sets the period's count back to 0 at once. The fourth is
        // then allowed and leaves 1, for 4 genes in all; without it the count stays at 3 and the
        // fourth is refused.
        for (int use = 1; use <= 3; ++use) EXPECT_TRUE(Use(3)) << "use " << use << " reset " << resetOnMax;
        EXPECT_EQ(Use(3), resetOnMax) << "the fourth use, reset on max " << resetOnMax;
        if (!resetOnMax) {
            EXPECT_EQ(LastMessage(), Text("100302"));
        }
        EXPECT_EQ(Saved().gene - genes, resetOnMax ? 4 : 3);
        EXPECT_EQ(Record(3).times, resetOnMax ? 1 : 3);
    }
}

TEST_F(LabFormulaTest, AnHourTimerResetsByItselfOrOnlyWhenUsedAfterIt) {
    // Without the flag: the view an hour on starts a new period, totals and all.
    Setting timed;
    timed.input = {Medals(0)};
    timed.output = {Genes(1)};
    timed.restriction.hours = 1;
    Put(4, timed);
    ASSERT_TRUE(Use(4));
    // The last second of the hour must still belong to the old period.
    At(kStart + 3599);
    EXPECT_EQ(View(4).times, 1);
    EXPECT_EQ(View(4).restrictionFinishTime, kStart + 3600);
    At(kStart + 3600);
    // The view is what triggers the reset, so the record has to be read after it.
    EXPECT_EQ(View(4).times, 0);
    EXPECT_EQ(Record(4).timesTotal, 0);
    EXPECT_EQ(Record(4).lastRefreshTime, kStart + 3600);

    // With it: usable only once the hour has run out; a use then resets the period only.
    At(kStart);
    timed.restriction.canUseWhenTimeOutAndResetOnUse = true;
    Put(5, timed);
    EXPECT_FALSE(Use(5));
    EXPECT_EQ(LastMessage(), Text("倒计时未完成"));
    At(kStart + 7200);
    EXPECT_EQ(View(5).times, 0) << "the view resets nothing";
    EXPECT_EQ(Record(5).lastRefreshTime, kStart);
    ASSERT_TRUE(Use(5));
    // The use is counted in the lifetime total, but the period it closes goes back to 0 and the
    // timer restarts from the moment of use.
    EXPECT_EQ(Record(5).times, 0);
    EXPECT_EQ(Record(5).timesTotal, 1);
    EXPECT_EQ(Record(5).lastRefreshTime, kStart + 7200);
}

// Each row: the medals a run of uses pays, a reset (-1) between.
TEST_F(LabFormulaTest, PricesStepThroughTheListAndGrowWithUse) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Param>> input;
        std::vector<int32_t> paid;
    };
    // Past the end of a list its last price repeats, and a reset returns to the first. In the
    // second row the growth starts only once more than two uses are behind: after 2 uses the price
    // is still 10, after 3 it is 10 + 5 and after 4 it is 10 + 2 * 5.
    const std::vector<Case> cases{
        {"a list of three", {Medals(1), Medals(2), Medals(3)}, {1, 2, 3, 3, -1, 1}},
        {"10, rising by 5 after 2 uses", {Medals(10, false, 5, 2)}, {10, 10, 10, 15, 20}},
    };
    for (const Case& c : cases) {
        Setting f;
        f.input = c.input;
        f.output = {Genes(1)};
        Put(6, f);
        GiveMedals(1000);
        for (const int32_t price : c.paid) {
            if (price < 0) {
                ASSERT_TRUE(Work([&] { store->ResetFormula(6, false); }));
                continue;
            }
            const int32_t before = store->data->medal;
            ASSERT_TRUE(Use(6)) << c.name;
            EXPECT_EQ(before - Saved().medal, price) << c.name;
        }
    }
}

TEST_F(LabFormulaTest, AThresholdIsReachedNotPaid) {
    Setting f;
    f.input = {Medals(100, true)};
    f.output = {Genes(2)};
    Put(7, f);
    // One medal short of the threshold, so the use is refused and not counted. The 51 added next
    // bring the balance to 150, which the successful use must leave whole.
    GiveMedals(99);
    EXPECT_FALSE(Use(7));
    EXPECT_EQ(LastMessage(), Text("100041"));
    EXPECT_EQ(Record(7).times, 0);
    GiveMedals(51);
    EXPECT_TRUE(View(7).pin);
    EXPECT_TRUE(Use(7));
    EXPECT_EQ(Saved().medal, 150);
}

// A cycle of 7 days with a period on days 5 and 6, seen within each day of two cycles.
TEST_F(LabFormulaTest, APromotionRunsOnItsDaysOfEachCycle) {
    Setting f;
    f.input = {Medals(10)};
    f.output = {Genes(1)};
    f.promotion.circleDays = 7;
    Setting::Promotion::Period period;
    // The start day is included and the finish day is not, so 5 and 7 cover days 5 and 6.
    period.startDaySinceCollect = 5;
    period.finishDaySinceCollect = 7;
    period.input = {Medals(7)};
    period.output = {Genes(70)};
    f.promotion.periods = {period};
    Put(8, f);
    for (int64_t day = 0; day < 14; ++day) {
        // Day 0 is the evening of collection, and day 1 begins at the next 04:00, less than six
        // hours later and not a full day on. The other days are sampled an hour past their
        // boundary.
        At(day == 0 ? kStart : kBoundary + (day - 1) * 86400 + 3600);
        const DataManager::Formula view = View(8);
        const int64_t cycle = day / 7;
        const bool running = day % 7 >= 5;
        // The boundary that starts cycle day k is kBoundary + (k - 1) days.
        const int64_t ends = kBoundary + ((running ? 7 : 5) + cycle * 7 - 1) * 86400;
        EXPECT_EQ(view.promotionPeriod.has_value(), running) << "day " << day;
        EXPECT_EQ(view.pendingPromotionPerid.has_value(), !running) << "day " << day;
        EXPECT_EQ(view.promotionPendingTime, ends) << "day " << day;
        ASSERT_TRUE(view.input && view.output);
        EXPECT_EQ(view.input->medal[0].count, running ? 7 : 10) << "day " << day;
        EXPECT_EQ(view.output->gene[0].count, running ? 70 : 1) << "day " << day;
    }
}

TEST_F(LabFormulaTest, ADiscountShowsTheEntryItNames) {
    Setting f;
    f.input = {Medals(10), Medals(5)};
    f.input[1]->inputDiscountParam = 1;
    f.output = {Genes(1)};
    Put(9, f);
    GiveMedals(20);
    // At the first price there is nothing to compare with. After one use the second entry, 5, is
    // the price, and the view adds the entry of 10 beside it.
    EXPECT_FALSE(View(9).discount);
    ASSERT_TRUE(Use(9));
    const DataManager::Formula view = View(9);
    ASSERT_TRUE(view.discount);
    EXPECT_EQ(view.discount->medal[0].count, 10);
    EXPECT_EQ(view.input->medal[0].count, 5);
}

// Ad removal: no advertisement manager is made, and a formula that asks an
// advertisement pays without one.
TEST_F(LabFormulaTest, AnAdFormulaPaysAnAdRemovalOwnerWithoutAnAd) {
    Setting f;
    f.output = {Genes(3)};
    f.adType = AdManager::AdRequest::Type::RewardedVideoItemShop;
    Put(10, f);
    EXPECT_FALSE(View(10).pin);
    // Without an advertisement manager the use has to end in a refusal and not wait for a callback
    // that would not come.
    EXPECT_FALSE(Use(10)) << "without ad removal and without an ad manager";
    EXPECT_EQ(LastMessage(), Text("100384"));
    ASSERT_TRUE(Work([&] { store->data->noads = true; }));
    // The service is started only after ad removal is stored in the account, since that flag is
    // what keeps it from making a manager.
    store->StartAdService();
    EXPECT_FALSE(AdManager::instance());
    EXPECT_TRUE(View(10).pin);
    const int32_t genes = store->data->gene;
    EXPECT_TRUE(Use(10));
    EXPECT_EQ(Saved().gene - genes, 3);
}

TEST_F(LabFormulaTest, TwoQuickTapsUseOnce) {
    Setting f;
    f.input = {Medals(2)};
    f.output = {Genes(5)};
    f.restriction.times = 1;
    Put(11, f);
    GiveMedals(10);
    const int32_t genes = store->data->gene;
    int ok = 0;
    // Neither tap can see the other's result when it is queued, so the limit of one use must be
    // checked as each work runs. Only one payment of 2 may leave the 10 medals.
    store->CalculateFormula(11, [&] { ++ok; });
    store->CalculateFormula(11, [&] { ++ok; });
    Frames(6);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Saved().medal, 8);
    EXPECT_EQ(Saved().gene - genes, 5);
    EXPECT_EQ(LastMessage(), Text("100302"));
}

TEST_F(LabFormulaTest, IndexesOutsideTheTableAreRefusedAndLeaveNoRecord) {
    // The table has 24 entries, so 24 is the first index past its end.
    for (const int32_t idx : {24, 999, -1}) {
        EXPECT_FALSE(Use(idx)) << idx;
        EXPECT_EQ(LastMessage(), "UNCOLLECTED FORMULA") << idx;
        EXPECT_FALSE(Saved().collect.formulaCollects.contains(std::to_string(idx))) << idx;
        // Starts with a value, so an empty optional afterwards proves that the callback ran and
        // reported no formula.
        std::optional<DataManager::Formula> view = DataManager::Formula{};
        store->GetFormula(idx, [&](std::optional<DataManager::Formula> v) { view = std::move(v); });
        Frames(3);
        EXPECT_FALSE(view.has_value()) << idx;
    }
    // Records the save holds for keys the table lacks are passed over.
    ASSERT_TRUE(Work([&] {
        // 999 and -1 lie outside the table. 07 would parse to an index inside it, but it is not
        // the key that index is stored under, so it must not appear as a second formula 7.
        for (const char* key : {"999", "07", "-1"})
            store->data->collect.formulaCollects[key].status = CollectData::Formula::Status::Collected;
    }));
    std::shared_ptr<std::vector<DataManager::Formula>> list;
    store->GetFormulas([&](std::shared_ptr<std::vector<DataManager::Formula>> l) { list = std::move(l); });
    Frames(3);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 18u) << "the eighteen formulas of a new account";
    for (const auto& view : *list) EXPECT_LT(view.idx, 24);
    // The test's table holds only default entries, which ask for an advertisement, so no other
    // filter type may be reported.
    EXPECT_EQ(store->FilterTypesUsedByCollectedFomulas(), static_cast<int32_t>(ConfigDataTypes::LabFilterType::AD));
}

TEST_F(LabFormulaTest, TheListPutsTheLastCollectedFirstAndTheUnlockEntriesLast) {
    auto& map = GameSetting::instance()->abilityMap;
    ASSERT_GE(map.size(), 3u);
    const std::size_t last = map.size() - 1;
    auto& ability = *map[last];
    // make_tuple copies the five values, so they survive the edits below to the global ability
    // shared with other tests.
    const auto kept = std::make_tuple(ability.leagcy, ability.hideInWikiBook, ability.unlock, ability.medal, ability.gene);
    map[last]->leagcy = false;
    map[last]->hideInWikiBook = false;
    // An ability that can be unlocked, with a medal price above zero and no gene price, is to
    // yield an entry linked to a medal unlock and none linked to a gene unlock.
    map[last]->unlock = true;
    map[last]->medal = 5;
    map[last]->gene = 0;
    Put(20, Setting{});
    ASSERT_TRUE(Work([&] { store->GetAbilityCollect(static_cast<int32_t>(last)).status = CollectData::Ability::Status::New; }));
    std::shared_ptr<std::vector<DataManager::Formula>> list;
    store->GetFormulas([&](std::shared_ptr<std::vector<DataManager::Formula>> l) { list = std::move(l); });
    Frames(3);
    // Restored before the list is checked, so a failing ASSERT below cannot leave the edited
    // ability behind.
    std::tie(ability.leagcy, ability.hideInWikiBook, ability.unlock, ability.medal, ability.gene) = kept;
    ASSERT_TRUE(list && !list->empty());
    EXPECT_EQ(list->front().idx, 20) << "the formula collected last";
    EXPECT_TRUE(list->back().linkToUnlockMedalAbility);
    // For an unlock entry idx is the place in the ability map, not in the formula table.
    EXPECT_EQ(list->back().idx, static_cast<int32_t>(last));
    for (const auto& view : *list) EXPECT_FALSE(view.linkToUnlockGeneAbility);
}

} // namespace
} // namespace game::testing
