/*
 * Exercises the egg lottery from its dice odds to its reward cards, with the screens running over
 * a live store. Most tests start an egg through the store, open the screen and tap its buttons,
 * then compare what is shown with the pending lottery. The outcome of a roll is not fixed, so a
 * test accepts both results, rolls until the egg hatches, or writes impossible dice values to
 * force a failed state. Rolls made directly in the store bypass the screen, which has to be shown
 * or refreshed afterwards.
 */
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/menus/EggInfoUI.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/ui/menus/MenuScreenFixture.h"

namespace game::testing {
namespace {

// The sample's eggs: 0 the forest egg (three stages: windows 3-11, 8-13,
// 11-14), 1 the rock egg (one stage, window 5-13), 2 the wild egg.
class LotteryUITest : public MenuScreenFixture {
protected:
    // Looked up anew at each call, because keeping or giving up an egg changes which lottery is
    // pending.
    LotteryData::Lottery* Pending() { return store->GetPendingLottery(); }
    void StartEgg(int32_t idx) {
        store->GetDebugLottery(idx);
        Frames(3);
    }
    // Rolls the pending stage through the store until it hatches.
    void HatchPending() {
        // An id of 0 or less means not hatched yet. The limit of 200 rolls keeps a broken store
        // from looping forever; even at the forest egg's first chance of 62.5% it is practically
        // never reached.
        for (int i = 0; i < 200 && Pending()->stages.back().monster.id <= 0; ++i) {
            store->Lottery();
            Frames(3);
        }
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still go
        // on, already marked as failed.
        ASSERT_GT(Pending()->stages.back().monster.id, 0);
    }
    // A missing object counts as hidden, and so does one whose parent is inactive.
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o.get() && o->activeInHierarchy(); }
    static std::string CardName() { return RewardUI::instance() ? RewardUI::instance()->name->text() : ""; }
};

TEST_F(LotteryUITest, TheChanceOfAWindowIsItsDiceWaysOutOf216AndTheBarStartsHalfAPointBeforeIt) {
    const std::vector<int32_t>& ways = GameSetting::instance()->eggSetting.pointMap;
    struct Case {
        int32_t min, max;
        float chance;
    };
    // The upper bound is exclusive: {3, 12} adds the ways for sums 3 to 11,
    // 1+3+6+10+15+21+25+27+27 = 135. Hence {7, 7} is empty, and {-4, 4} holds just the single way
    // to roll 3, as sums below 3 add nothing.
    const Case cases[] = {{3, 12, 135.0f / 216}, {8, 14, 146.0f / 216}, {11, 15, 88.0f / 216},
                          {3, 19, 1.0f},         {7, 7, 0.0f},          {-4, 4, 1.0f / 216}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(LotteryUI::StageChance(ways, c.min, c.max), c.chance) << c.min;
    LotteryUI screen;
    screen.pointerMax = 720.0f;
    // With a bar of 720 a point is 40 wide, so 10 starts at 9.5 x 40 = 380. For 0 the result would
    // be -20 and for 30 it would be 1180, and both are held to the ends of the bar.
    EXPECT_FLOAT_EQ(screen.WindowStart(10), 380.0f);
    EXPECT_FLOAT_EQ(screen.WindowStart(0), 0.0f) << "clamped to the bar";
    EXPECT_FLOAT_EQ(screen.WindowStart(30), 720.0f);
}

TEST_F(LotteryUITest, WithoutAPendingLotteryTheScreenDoesNotStayOpen) {
    LotteryUI* screen = LotteryUI::Show();
    ASSERT_NE(screen, nullptr);
    Frames(2);
    EXPECT_FALSE(screen->visible());
}

TEST_F(LotteryUITest, ARollThroughTheButtonWalksThePointerToTheRolledSum) {
    StartEgg(1);
    LotteryUI* screen = LotteryUI::Show();
    ASSERT_TRUE(screen->visible());
    EXPECT_TRUE(Shown(screen->lotteryPanel.lottery)) << "ready to roll";
    EXPECT_FALSE(Shown(screen->sucessPanel.go));
    // The window 5-13 leaves out sums 3 and 4 (4 ways) and 14 to 18 (35 ways): 216 - 39 = 177.
    EXPECT_NEAR(screen->currentRate, 177.0f / 216, 1e-5f);
    EXPECT_EQ(screen->whiteEgg.percent->text(), "81.94%");
    EXPECT_FALSE(Shown(screen->blueEgg.info)) << "a one-stage egg shows one chance";
    ASSERT_TRUE(Tap(screen->lotteryButton.get()));
    Frames(3);
    EXPECT_TRUE(screen->playingLotteryEffect);
    // Long enough for the pointer's walk to end; its position and the result panels are checked
    // only after that.
    Frames(300);
    EXPECT_FALSE(screen->playingLotteryEffect);
    const auto& values = Pending()->stages.back().values;
    const int32_t sum = std::accumulate(values.begin(), values.end(), 0);
    EXPECT_FLOAT_EQ(screen->lotteryPanel.pointer->anchoredPosition().x, screen->PointerAt(sum));
    // The roll may go either way, so the panels are compared with the store's result: one of the
    // two must show, and not the other.
    const bool hatched = Pending()->stages.back().monster.id > 0;
    EXPECT_EQ(Shown(screen->sucessPanel.go), hatched);
    EXPECT_EQ(Shown(screen->lotteryPanel.fail), !hatched);
}

TEST_F(LotteryUITest, TheRetryAsksFirstOnlyBelowAThirtyPercentChance) {
    struct Case {
        float rate;
        bool asks;
    };
    for (const Case c : {Case{0.29f, true}, Case{0.3f, false}, Case{0.8f, false}}) {
        // Drops the egg of the previous pass, so that each case starts from a single fresh
        // lottery.
        store->data->lottery.lotterys.clear();
        StartEgg(1);
        Pending()->stages.back().values = {9, 9, 9};  // a failed roll no dice can repeat
        LotteryUI* screen = LotteryUI::Show();
        ASSERT_TRUE(Shown(screen->lotteryPanel.fail)) << c.rate;
        // Replaces the rate after Show, since the rock egg's own chance of about 0.82 would never
        // ask. The 0.3 case pins the limit itself as not asking.
        screen->currentRate = c.rate;
        ASSERT_TRUE(Tap(screen->retryButton.get())) << c.rate;
        Frames(3);
        // The dialog may be left over from an earlier pass, so its visibility counts and not just
        // its existence.
        const QuesUI* dialog = QuesUI::instance();
        EXPECT_EQ(dialog && dialog->visible(), c.asks) << c.rate;
        const auto& values = Pending()->stages.back().values;
        EXPECT_EQ(values == (std::vector<int32_t>{9, 9, 9}), c.asks) << c.rate << ": rolled only when not asked";
        if (c.asks) {
            ASSERT_TRUE(Tap(dialog->confirmButton.get()));
            Frames(3);
            EXPECT_NE(Pending()->stages.back().values, (std::vector<int32_t>{9, 9, 9})) << "confirmed: rolled";
        }
        Frames(300);
        screen->Hidden();
    }
}

TEST_F(LotteryUITest, AnEggKeptWhileASecondWaitsShowsTheSecondAtOnce) {
    StartEgg(0);
    // The egg started last is the pending one: the rock egg is played first and the forest egg
    // waits behind it.
    StartEgg(1);
    ASSERT_EQ(store->data->lottery.lotterys.size(), 2u);
    HatchPending();
    LotteryUI* screen = LotteryUI::Show();
    ASSERT_TRUE(Shown(screen->sucessPanel.go)) << "the rock egg hatched";
    EXPECT_FALSE(screen->sucessPanel.next->interactable()) << "its only stage is the last";
    // Species and count are noted before the tap, because keeping the monster removes its lottery
    // from the store.
    const int32_t species = Pending()->stages.back().monster.id;
    const std::size_t owned = store->data->monster.monsters.size();
    ASSERT_TRUE(Tap(screen->keepButton.get()));
    Frames(3);
    EXPECT_EQ(store->data->monster.monsters.size(), owned + 1);
    ASSERT_EQ(store->data->lottery.lotterys.size(), 1u);
    EXPECT_TRUE(screen->visible()) << "the forest egg waits";
    EXPECT_EQ(Pending()->eggidx, 0);
    EXPECT_TRUE(Shown(screen->lotteryPanel.lottery)) << "the second egg is ready to roll";
    EXPECT_FALSE(Shown(screen->sucessPanel.go));
    EXPECT_TRUE(Shown(screen->blueEgg.info)) << "the forest egg has more stages";
    const auto* card = dynamic_cast<const RewardUI::MonsterReward*>(RewardUI::Current());
    ASSERT_NE(card, nullptr) << "the kept monster's card";
    EXPECT_EQ(card->monster.id, species);
    RewardUI::Clear();
    RewardUI::DelInstance();
    HatchPending();
    // HatchPending rolled in the store behind the open screen, so the screen is refreshed before
    // its keep button is tapped.
    screen->Refresh();
    ASSERT_TRUE(Tap(screen->keepButton.get()));
    Frames(3);
    EXPECT_TRUE(store->data->lottery.lotterys.empty());
    EXPECT_FALSE(screen->visible()) << "no egg left: the screen closes";
}

TEST_F(LotteryUITest, GivingUpAfterAFailedRollEndsTheLotteryWithNothing) {
    StartEgg(1);
    // Dice values without a hatched monster make the screen open on the failed roll, where giving
    // up is offered.
    Pending()->stages.back().values = {9, 9, 9};
    LotteryUI* screen = LotteryUI::Show();
    const std::size_t owned = store->data->monster.monsters.size();
    const int32_t medals = store->data->medal;
    ASSERT_TRUE(Tap(screen->claimButton.get()));
    Frames(3);
    EXPECT_TRUE(store->data->lottery.lotterys.empty());
    EXPECT_EQ(store->data->monster.monsters.size(), owned);
    EXPECT_EQ(store->data->medal, medals);
    EXPECT_EQ(RewardUI::Current(), nullptr) << "no card for nothing";
    EXPECT_FALSE(screen->visible());
}

TEST_F(LotteryUITest, MedalsPaidBackForAGivenUpEggShowTheMedalCard) {
    LotteryUI::AnnounceGiveUp(12);
    Frames(1);
    ASSERT_NE(RewardUI::Current(), nullptr);
    EXPECT_NE(dynamic_cast<const RewardUI::MedalReward*>(RewardUI::Current()), nullptr) << "not a gene card";
    EXPECT_EQ(CardName(), "12 medals");
}

TEST_F(LotteryUITest, TheEggPopupListsEachStageAndItsHatchButtonRunsTheActionOnce) {
    const auto& egg = *GameSetting::instance()->eggSetting.eggSettings[0];
    int hatched = 0;
    EggInfoUI* popup = EggInfoUI::Show(egg, [&] { ++hatched; });
    ASSERT_NE(popup, nullptr);
    Frames(1);
    ASSERT_EQ(popup->percents.size(), 3u);
    // The forest egg's stages have 135 and 88 ways of 216 here: 135 / 216 = 62.50% and 88 / 216 =
    // 40.74%.
    EXPECT_EQ(popup->percents[0]->text(), "62.50%");
    EXPECT_EQ(popup->percents[2]->text(), "40.74%");
    EXPECT_EQ(popup->minatts[0]->text(), "+" + std::to_string(egg.pointRange[0]->minInd));
    EXPECT_EQ(popup->maxatts[1]->text(), "+" + std::to_string(egg.pointRange[1]->maxInd));
    ASSERT_TRUE(Tap(popup->hatchButton.get()));
    Frames(2);
    EXPECT_EQ(hatched, 1);
    EXPECT_FALSE(popup->visible());
}

TEST_F(LotteryUITest, StageSpeciesShareTruncatedPercentsKnownFirstThenByIdDescending) {
    GameSetting::EggSetting::Egg egg;
    auto pool = std::make_shared<GameSetting::EggSetting::Egg::Pool>();
    // Species 4 has no weight, so it neither appears nor changes the total of 3; each other share
    // is 33.33%, cut to 33%.
    for (const auto& [idx, weight] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {3, 1}, {4, 0}}) {
        auto mon = std::make_shared<GameSetting::EggSetting::Egg::Pool::Mon>();
        mon->idx = idx, mon->weight = weight;
        pool->mons.push_back(mon);
    }
    egg.pools.push_back(pool);
    store->GetCollectInfo(1).status = CollectData::Info::Status::Unknown;
    store->GetCollectInfo(2).status = CollectData::Info::Status::Discover;
    store->GetCollectInfo(3).status = CollectData::Info::Status::Captured;
    const std::vector<MonsterData::MyMonster> list = EggInfoUI::StageSpecies(egg, 0);
    ASSERT_EQ(list.size(), 3u) << "a weight of 0 is not listed";
    EXPECT_EQ(list[0].monster.id, 2) << "the discovered species first";
    // A negative id marks a hidden species. Order goes by the id without its sign, so -3 comes
    // before -1.
    EXPECT_EQ(list[1].monster.id, -3) << "captured counts as not yet known: hidden";
    EXPECT_EQ(list[2].monster.id, -1);
    for (const auto& entry : list) EXPECT_EQ(entry.label, "33%") << "three thirds show 99 %";
}

} // namespace
} // namespace game::testing
