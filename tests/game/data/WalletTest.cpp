/*
 * Checks how medals, genes and the three elements are gained, spent and paid out as rewards, and
 * how formula costs are read. Balance changes go through Work, which queues them and runs the
 * frames; the queue saves a change that holds and reloads the file after one that throws. Results
 * are therefore read from Saved for what reached data.txt, or from store->data for what a rollback
 * restored. A recording presenter stands in for the game's own during each test. The static
 * lookups of counts and costs change nothing and are called without a work.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/LocalTime.h"
#include "engine/io/Localization.h"
#include "engine/io/TrustedClock.h"
#include "game/data/SaveText.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {
namespace {

// Resource cards the wallet hands up, by their LabFilterType bit.
class CardPresenter : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string& content, const std::string&, std::function<void()>,
                     bool) override {
        // Only the content is kept. The callback is dropped, so nothing that waits for the message
        // to close will run.
        messages.push_back(content);
    }
    void SetNextGameMode(int32_t) override {}
    // Medal and gene cards get the fixed bits 2 and 4, while element cards keep the type they are
    // given, so one list holds every card in the order shown.
    void ShowMedal(int32_t count, const std::string&) override { cards.emplace_back(2, count); }
    void ShowGene(int32_t count, const std::string&) override { cards.emplace_back(4, count); }
    void ShowElement(int32_t type, int32_t count, const std::string&) override { cards.emplace_back(type, count); }
    std::vector<std::pair<int32_t, int32_t>> cards;
    std::vector<std::string> messages;
};

// A logged-in account with 5 medals, 50 genes and 3 of each element.
class WalletTest : public SaveFixture {
protected:
    using Element = DataManager::Element;
    using Reward = DataManager::Reward;
    using Type = DataManager::LabFilterType;

    void SetUp() override {
        SaveFixture::SetUp();
        store->Init();
        store->data->medal = 5;
        store->data->gene = 50;
        store->data->elements = {3, 3, 3};
        // Saved before the worker starts, because a failing work goes back to exactly these
        // balances.
        store->Save();
        store->login = true;
        store->StartWorking();
        // Has to be read before the next line replaces it.
        previous = DataManager::Presenter();
        DataManager::SetPresenter(&presenter);
    }
    void TearDown() override {
        // The static pointer refers to a member of this fixture and would dangle once the test
        // object is destroyed.
        DataManager::SetPresenter(previous);  // the game's own, for the suites after this one
        SaveFixture::TearDown();
    }
    // Runs one change through the queue; true when it held.
    bool Work(std::function<void()> change) {
        // Set only by the success callback, so a work that failed and one that never ran both give
        // false. No onFailed is passed, which sends the text of a failure to the presenter's
        // ShowMessage.
        bool ok = false;
        store->Try(std::move(change), [&] { ok = true; });
        for (int i = 0; i < 3; ++i) app.Frame();
        return ok;
    }
    // Decodes the file into a fresh copy, so a later work does not alter a result already taken.
    UserData Saved() const { return *SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
    static Reward::Resource R(int32_t count) {
        Reward::Resource r;
        r.count = count;
        return r;
    }

    CardPresenter presenter;
    DataPresenter* previous = nullptr;
};

TEST_F(WalletTest, ADecrementTakesExactlyTheBalanceAndNoMore) {
    int events = 0;
    store->onMedalChanges.Add([&] { ++events; });
    // Spending 5 of 5 is allowed and leaves 0; the next medal is one too many.
    EXPECT_TRUE(Work([&] { store->DecMedal(5); }));
    EXPECT_EQ(Saved().medal, 0);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(Work([&] { store->DecMedal(1); }));
    EXPECT_EQ(store->data->medal, 0);
    ASSERT_FALSE(presenter.messages.empty());
    // The shown text is the localized entry of key 100041, not the key itself.
    EXPECT_EQ(presenter.messages.back(), engine::Localization::Instance().Get("100041"));
}

TEST_F(WalletTest, AFailedDecrementRollsBackTheWholeWork) {
    EXPECT_FALSE(Work([&] {
        store->IncMedal(7);
        // Medals stand at 12 when this asks for 4 of 3 AI and throws. The gain made before it must
        // go too, so medals return to 5.
        store->DecElement(Element::AI, 4);
    }));
    EXPECT_EQ(store->data->medal, 5);
    EXPECT_EQ(store->data->elements.ai, 3);
}

// Zero and negative counts change nothing in either direction: a negative
// price pays nothing, a negative gain takes nothing.
TEST_F(WalletTest, CountsOfZeroOrLessChangeNothing) {
    int events = 0;
    store->onGeneChanges.Add([&] { ++events; });
    for (const int32_t count : {0, -3}) {
        EXPECT_TRUE(Work([&] {
            store->IncGene(count);
            store->IncMedal(count);
            store->IncElement(Element::H, count);
        }));
        EXPECT_TRUE(Work([&] {
            store->DecGene(count);
            store->DecMedal(count);
            store->DecElement(Element::O, count);
        }));
        UserData saved = Saved();
        EXPECT_EQ(saved.gene, 50) << count;
        EXPECT_EQ(saved.medal, 5) << count;
        EXPECT_EQ(saved.elements.h, 3) << count;
        EXPECT_EQ(saved.elements.o, 3) << count;
    }
    // There are two rounds, for 0 and -3, and in each DecGene fires once while IncGene stays
    // silent.
    EXPECT_EQ(events, 2);  // the decrements' events only
}

TEST_F(WalletTest, IncrementsSaturateAtTheTopOfTheRange) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    // Each balance starts above zero, so a plain sum such as 5 + INT32_MAX would overflow; the
    // result has to stay at the top instead.
    EXPECT_TRUE(Work([&] {
        store->IncMedal(top);
        store->IncGene(top);
        store->IncElement(Element::AI, top);
    }));
    UserData saved = Saved();
    EXPECT_EQ(saved.medal, top);
    EXPECT_EQ(saved.gene, top);
    EXPECT_EQ(saved.elements.ai, top);
}

TEST_F(WalletTest, AnElementOutsideTheThreeOnlyFiresTheEvent) {
    int events = 0;
    store->onElementChanges.Add([&](Element) { ++events; });
    EXPECT_TRUE(Work([&] {
        // The cast gives a value that matches no element. The work still holds and the event fires
        // for the gain and for the cost.
        store->IncElement(static_cast<Element>(7), 2);
        store->DecElement(static_cast<Element>(7), 2);
    }));
    EXPECT_EQ(events, 2);
    // Still 3 + 3 + 3, so neither call fell through to one of the real balances.
    EXPECT_EQ(Saved().elements.h + Saved().elements.o + Saved().elements.ai, 9);
}

TEST_F(WalletTest, APayoutTakesTheEntryAtTheLevelClampedToItsArray) {
    // Each entry is the amounts, the level and the expected pay. Level 5 over two amounts takes
    // the last, 20, and level -2 takes the first, 10.
    const std::vector<std::tuple<std::vector<int32_t>, int32_t, int32_t>> cases{
        {{10, 20}, 0, 10}, {{10, 20}, 1, 20}, {{10, 20}, 5, 20}, {{10}, 3, 10}, {{10, 20}, -2, 10},
    };
    for (const auto& [amounts, level, paid] : cases) {
        Reward reward;
        for (const int32_t a : amounts) reward.medal.push_back(R(a));
        // Earlier cases have already been paid into the same account, so only the difference
        // counts.
        const int32_t before = store->data->medal;
        EXPECT_TRUE(Work([&] { store->DistributeOutput(reward, 0, level, false, {}); }));
        EXPECT_EQ(Saved().medal - before, paid) << "level " << level;
    }
}

TEST_F(WalletTest, APayoutShowsACardOnlyForWhatItPays) {
    Reward reward;
    // The zero and the negative entry produce neither a card nor a change.
    reward.medal = {R(0)};
    reward.gene = {R(-4)};
    reward.h = {R(2)};
    reward.ai = {R(6)};
    EXPECT_TRUE(Work([&] { store->DistributeOutput(reward, 0, 0, true, "x"); }));
    // H is bit 16 and AI is bit 8. The counts are the amounts paid, 2 and 6, not the new balances
    // of 5 and 9.
    EXPECT_EQ(presenter.cards, (std::vector<std::pair<int32_t, int32_t>>{{16, 2}, {8, 6}}));
    UserData saved = Saved();
    EXPECT_EQ(saved.medal, 5);
    EXPECT_EQ(saved.gene, 50);
    EXPECT_EQ(saved.elements.h, 5);
    EXPECT_EQ(saved.elements.ai, 9);
}

TEST_F(WalletTest, AdRemovalAndAFormulaArePaidOut) {
    Reward reward;
    reward.iap.resize(1);
    reward.iap[0].identifier = "item_noads";
    reward.fml.resize(1);
    reward.fml[0].idx = 40;
    store->data->noads = false;
    EXPECT_TRUE(Work([&] { store->DistributeOutput(reward, 0, 0, false, {}); }));
    // Not const, because operator[] on the formula map may insert. A missing formula would then
    // show its default values and fail the checks.
    UserData saved = Saved();
    EXPECT_TRUE(saved.noads);
    // Besides formula 40 becoming Collected, the payout leaves formula 1 with one use.
    EXPECT_EQ(saved.collect.formulaCollects["1"].times, 1);
    EXPECT_EQ(saved.collect.formulaCollects["40"].status, CollectData::Formula::Status::Collected);
}

TEST_F(WalletTest, AMonsterEntryAddsThatManyPendingMonstersEachDrawn) {
    Reward reward;
    reward.mon.resize(1);
    reward.mon[0].id = 2;
    reward.mon[0].count = 3;
    const int32_t generated = store->data->monster.genTimes;
    // Level 4 lies beyond the only entry, which is used all the same. Its count of 3 gives three
    // pending monsters and raises genTimes by three.
    EXPECT_TRUE(Work([&] { store->DistributeOutput(reward, 0, 4, false, {}); }));
    const UserData saved = Saved();
    ASSERT_EQ(saved.monster.pendingMonsters.size(), 3u);
    for (const auto& p : saved.monster.pendingMonsters) EXPECT_EQ(p.monster.id, 2);
    EXPECT_EQ(saved.monster.genTimes, generated + 3);
}

TEST_F(WalletTest, AnEggEntryStartsALotteryOfThatEgg) {
    Reward reward;
    reward.egg.resize(1);
    reward.egg[0].idx = 1;
    reward.egg[0].resetFormulaOnStageMax = true;
    // The 7 returns in formulasResetOnStageMax below, since the entry asks for a reset.
    EXPECT_TRUE(Work([&] { store->DistributeOutput(reward, 7, 0, false, {}); }));
    UserData saved = Saved();
    ASSERT_EQ(saved.lottery.lotterys.size(), 1u);
    const LotteryData::Lottery& lottery = saved.lottery.lotterys[0];
    EXPECT_EQ(lottery.eggidx, 1);
    EXPECT_EQ(lottery.group, "forest");
    ASSERT_EQ(lottery.pools.size(), 1u);
    EXPECT_EQ(lottery.pools[0].size(), 4u);  // a weight per species
    // One counter for each of the four weights in the pool.
    EXPECT_EQ(lottery.times, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(lottery.formulasResetOnStageMax, (std::vector<int32_t>{7}));
    EXPECT_EQ(lottery.stages.size(), 1u);
    reward.egg[0].idx = 9;  // no such egg
    // An unknown egg fails the whole work, so the lottery of the first payout remains the only
    // one.
    EXPECT_FALSE(Work([&] { store->DistributeOutput(reward, 7, 0, false, {}); }));
    EXPECT_EQ(store->data->lottery.lotterys.size(), 1u);
}

TEST_F(WalletTest, AResourceWithoutADisplayEntryCountsZero) {
    // The sample settings list the three elements only.
    Reward medals;
    medals.medal = {R(9)};
    const GameSettingShopTypes::ElementSetting::Element* entry = nullptr;
    // The reward holds 9 medals, but without a display entry the count is 0 and no entry is handed
    // out.
    EXPECT_EQ(DataManager::RewardCountAndResourceSettingOfReward(medals, &entry), 0);
    EXPECT_EQ(entry, nullptr);
    Reward ai;
    ai.ai = {R(4), R(8)};
    // The first amount is taken, not the 8 behind it nor the sum of 12.
    EXPECT_EQ(DataManager::RewardCountAndResourceSettingOfReward(ai, &entry), 4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, Type::AI);
    // The empty reward is passed over and the next one supplies the count.
    EXPECT_EQ(DataManager::RewardCountAndResourceSettingOfType({Reward{}, ai}, &entry), 4);
    EXPECT_EQ(DataManager::RewardCountAndResourceSettingOfType({Reward{}}, &entry), 0);
}

TEST_F(WalletTest, CostsOfAFormulaSideAndWhetherTheyAreFree) {
    GameSettingShopTypes::PurchaseSetting::Formula::Param both;
    both.medal = {R(3)};
    both.gene = {R(2)};
    // With both a medal and a gene cost present, the medal's 3 is the one reported.
    EXPECT_EQ(DataManager::ElementInfoOfParam(&both, 0).count, 3);
    GameSettingShopTypes::PurchaseSetting::Formula::Param onlyAi;
    onlyAi.ai = {R(5)};
    const DataManager::ElementInfo ad = DataManager::ElementInfoOfParam(&onlyAi, 0);
    // A side that asks only for AI reports 0 here, the same as a null side.
    EXPECT_EQ(ad.count, 0);
    EXPECT_EQ(DataManager::ElementInfoOfParam(nullptr, 0).count, 0);
    GameSettingShopTypes::PurchaseSetting::Formula::Param iap;
    iap.iap.resize(1);
    DataManager::ElementInfo paid = DataManager::ElementInfoOfParam(&iap, 0);
    paid.config.type = Type::IAP;
    store->data->noads = true;
    // Removed ads do not make a purchase free; they only free the cost of watching an ad, as the
    // checks below show.
    EXPECT_FALSE(store->IsElementFree(paid));
    DataManager::ElementInfo watch{{}, 0};
    watch.config.type = Type::AD;
    EXPECT_TRUE(store->IsElementFree(watch));
    store->data->noads = false;
    EXPECT_FALSE(store->IsElementFree(watch));
    DataManager::ElementInfo h{{}, 0};
    h.config.type = Type::H;
    // An element cost is free only while its count is 0; a single H is already a price.
    EXPECT_TRUE(store->IsElementFree(h));
    h.count = 1;
    EXPECT_FALSE(store->IsElementFree(h));
}

// The medal eggs of the day count until the next 04:00 after the last one.
TEST_F(WalletTest, MedalEggsCountForTheGameDayOfTheLastOne) {
    // The zone is fixed because the day turns at 04:00 local time, and the expected counts hold
    // only if kLast falls exactly on that hour.
    engine::LocalTime::SetZone("UTC");
    constexpr int64_t kLast = 1717214400;  // 2024-06-01 04:00 UTC
    struct Case {
        int32_t last;
        int64_t now;
        int32_t count;
    };
    // Bought at 04:00:00, the eggs still count 86399 seconds later, at 03:59:59, and drop to 0 one
    // second after that. A last time of -1 keeps the 3 even ten days on.
    const Case cases[] = {
        {static_cast<int32_t>(kLast), kLast, 3},
        {static_cast<int32_t>(kLast), kLast + 86399, 3},
        {static_cast<int32_t>(kLast), kLast + 86400, 0},
        {static_cast<int32_t>(kLast - 1), kLast, 0},  // bought at 03:59: the day turned at 04:00
        {-1, kLast + 10 * 86400, 3},
    };
    for (const Case& c : cases) {
        store->data->medalEggTimes = 3;
        store->data->lastGetMedalEggTime = c.last;
        engine::TrustedClock::Pin(c.now);
        EXPECT_EQ(store->CurrentMedalTimes(), c.count) << c.last << " " << c.now;
    }
    // The pinned clock and the zone are global, so both are released for the tests that follow.
    engine::TrustedClock::Unpin();
    engine::LocalTime::SetZone({});
}

TEST_F(WalletTest, BalancesByResourceType) {
    EXPECT_EQ(store->ResourceCountOfType(Type::Medal), 5);
    EXPECT_EQ(store->ResourceCountOfType(Type::Gene), 50);
    EXPECT_EQ(store->ResourceCountOfType(Type::AI), 3);
    // An ad is no stored resource and has no balance.
    EXPECT_EQ(store->ResourceCountOfType(Type::AD), 0);
    // The value carries the bits of H and of medals; the element bit is found and the medal bit
    // ignored. Medals alone match no element and give type 0.
    EXPECT_EQ(DataManager::ElementOfType(static_cast<Type>(16 | 2)).type, Type::H);
    EXPECT_EQ(static_cast<int32_t>(DataManager::ElementOfType(Type::Medal).type), 0);
}

} // namespace
} // namespace game::testing
