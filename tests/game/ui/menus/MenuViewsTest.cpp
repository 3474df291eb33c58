/*
 * Tests the bed view and the simulated battle view on the hub that MenuViewsFixture assembles. For
 * the bed, selecting a carousel cell stores the sleeper, and the view then shows its hearts and a
 * countdown. For the battle, a score picks a factor set, the set becomes slots with stacks, and
 * the slots feed the score display and finally the saved run. Tests that write to the store or a
 * slot directly refresh the view before reading its widgets.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonsterBook.h"
#include "game/run/TransitUI.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/SimulateBattleFactorSlot.h"
#include "game/ui/widgets/MsgUI.h"
#include "tests/game/ui/menus/MenuViewsFixture.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game::testing {
namespace {

using MyMonster = MonsterData::MyMonster;

// The battle entrance depends on 39 being among the recorded kills: {38, 40} does not offer it and
// {39} alone does. The bed entrance opens once its own record is set.
TEST_F(MenuViewsTest, TheEntrancesFollowTheirRecords) {
    struct Case {
        std::vector<int32_t> kills;
        bool offered;
    };
    const Case cases[] = {{{38, 40}, false}, {{38, 39, 40}, true}, {{}, false}, {{39}, true}};
    for (const Case& c : cases) {
        // SET records add up, so without clearing them the 39 from the second case would still
        // offer the entrance in the third, which has no kills.
        store->ClearRecordTaskData("BossKillSet");
        for (const int32_t kill : c.kills) store->RecordTaskData("BossKillSet", kill, DataManager::RecordMergeType::SET);
        menu->CheckSimBattleSysAvailable();
        EXPECT_EQ(menu->simulateEntrance.available->activeSelf(), c.offered) << c.kills.size();
        EXPECT_EQ(menu->simulateEntrance.unavailable->activeSelf(), !c.offered) << c.kills.size();
    }
    menu->CheckBedSystemAvailable();
    EXPECT_FALSE(menu->sleepEntrance.available->activeSelf());
    store->RecordTaskData("HasGotSleepMon", 1, DataManager::RecordMergeType::OVERRIDE);
    menu->CheckBedSystemAvailable();
    EXPECT_TRUE(menu->sleepEntrance.available->activeSelf());
    EXPECT_FALSE(menu->sleepEntrance.unavailable->activeSelf());
}

// The ranking is positive for a monster that may sleep and negative for the rest, with the value
// telling the reason. Species 1 with loyalty -1 gives 1, while the same species at -100 gives -1
// with a label of its own.
TEST_F(MenuViewsTest, TheBedRankingLetsOnlyARecoveringRespectHeartSleep) {
    struct Case {
        int32_t id, loyalty;
        int32_t ranking;
        std::string label;
    };
    const Case cases[] = {
        {0, 0, -1, Text("100422")},    // the random cell
        {1, 1, -2, Text("100422")},    // a spendable heart
        {2, -1, -3, Text("100422")},   // never sleeps
        {3, -1, -3, Text("100422")},   // not a Respect heart
        {1, -1, 1, ""},                // recovers
        {1, -100, -1, Text("100439")}, // recovered all it can
        {99, -1, -3, Text("100422")},  // a species past the map
    };
    MonIcon* icon = menu->sleepView.sleepingMon.get();
    ASSERT_NE(icon, nullptr);
    for (const Case& c : cases) {
        MyMonster m;
        m.monster.id = c.id;
        m.monster.loyalty = c.loyalty;
        // SleepRanking also writes the reason on the icon it is given. One icon serves all cases,
        // so the fifth case also proves that an earlier label is hidden again.
        EXPECT_EQ(menu->SleepRanking({icon, m}), c.ranking) << c.id << " " << c.loyalty;
        EXPECT_EQ(icon->label->gameObject()->activeSelf() ? icon->label->text() : "", c.label) << c.id;
    }
}

TEST_F(MenuViewsTest, AMonsterPutToBedShowsItsHeartsAndTheCountdownEachFrame) {
    Own(1, -1);
    Own(1, -2);
    EnterBed();
    store->nextSummarizeTime.Attribute(3725);
    // Selecting a cell in the bed view is what puts the monster to bed. The store then holds its
    // owned index, 1, for the monster with loyalty -2.
    SelectCellOfOwned(1);
    Frames(3);
    EXPECT_EQ(store->data->monster.sleep, 1);
    EXPECT_TRUE(menu->sleepView.sleepInfoRoot->activeSelf());
    EXPECT_TRUE(menu->sleepView.sleepingMon->gameObject()->activeSelf());
    const auto& hearts = GameSetting::instance()->specialIcons.breakingHearts;
    EXPECT_EQ(menu->sleepView.monCurrentHeart->sprite(), hearts[2].shared().get());
    EXPECT_EQ(menu->sleepView.monRecoverHeart->sprite(), hearts[3].shared().get());
    // Hours are not wrapped at 24: 100000 seconds are 27 hours, 46 minutes and 40 seconds. 3725
    // seconds split into 1 hour, 2 minutes and 5 seconds.
    const std::pair<int32_t, const char*> times[] = {{3725, "01:02:05"}, {59, "00:00:59"}, {100000, "27:46:40"}};
    for (const auto& [left, shown] : times) {
        store->nextSummarizeTime.Attribute(left);
        Frames(1);
        EXPECT_EQ(menu->sleepView.sleepRemainTime->text(), shown);
    }
    menu->SetView(1);  // another view: the countdown stands
    store->nextSummarizeTime.Attribute(5);
    Frames(1);
    // The last text written in the bed view remains, so the 5 seconds set after leaving it are not
    // shown.
    EXPECT_EQ(menu->sleepView.sleepRemainTime->text(), "27:46:40");
}

// The one owned monster is of species 2, which never sleeps, so entering the view puts nobody to
// bed.
TEST_F(MenuViewsTest, AnEmptyBedHidesItsInformation) {
    Own(2);
    EnterBed();
    EXPECT_FALSE(menu->sleepView.sleepInfoRoot->activeSelf());
    EXPECT_FALSE(menu->sleepView.sleepRemainTime->gameObject()->activeSelf());
    EXPECT_TRUE(menu->simulateEntrance.available->activeSelf()) << "the way back is always offered";
}

// Repeated factors merge into one slot whose stack is the number of repeats: {4, 4, 7} gives
// factor 4 with 2 and factor 7 with 1. The scroller holds one entry per slot.
TEST_F(MenuViewsTest, AFactorSetMakesOneSlotPerFactorWithItsStacks) {
    Own(4);
    SetFactorSets({{4, 4, 7}, {1}});
    EnterSimulate();
    menu->SetCurrentScore(1);
    ASSERT_EQ(menu->simulateBattleView.slots.size(), 2u);
    EXPECT_EQ(menu->simulateBattleView.slots[0]->factorIdx, 4);
    EXPECT_EQ(menu->simulateBattleView.slots[0]->selectedStack, 2);
    EXPECT_EQ(menu->simulateBattleView.slots[1]->factorIdx, 7);
    EXPECT_EQ(menu->simulateBattleView.slots[1]->selectedStack, 1);
    EXPECT_EQ(menu->simulateBattleView.scrolView->data().size(), 2u);
}

// Two sets allow scores 0 to 2. Going below 0 or above 2 changes nothing, and score 0 has no
// slots.
TEST_F(MenuViewsTest, TheScoreButtonsStopAtTheEnds) {
    Own(4);
    SetFactorSets({{1}, {2}});
    EnterSimulate();
    menu->SetCurrentScore(0);
    menu->OnClickScoreDecButton();
    EXPECT_EQ(menu->CurrentScore(), 0);
    EXPECT_TRUE(menu->simulateBattleView.slots.empty());
    menu->OnClickScoreIncButton();
    menu->OnClickScoreIncButton();
    EXPECT_EQ(menu->CurrentScore(), 2);
    menu->OnClickScoreIncButton();
    EXPECT_EQ(menu->CurrentScore(), 2) << "no set past the last";
    ASSERT_EQ(menu->simulateBattleView.slots.size(), 1u);
    EXPECT_EQ(menu->simulateBattleView.slots[0]->factorIdx, 2);
    EXPECT_EQ(menu->simulateBattleView.currentScoreText->text(), "2");
}

TEST_F(MenuViewsTest, AFactorsStackLineKeepsItsFormatAfterAPress) {
    Own(4);
    SetFactorSets({{4}});  // factor 4: three stacks at most
    EnterSimulate();
    menu->SetCurrentScore(1);
    Frames(1);
    SimulateBattleFactorSlot* cell = FirstFactorCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->select->text(), "1/3");
    // The tap goes through the button at its place on screen, so the whole route from press to
    // redraw is covered.
    ASSERT_TRUE(TapAtCentre(cell->incButton->gameObject()));
    EXPECT_EQ(cell->select->text(), "2/3");
    EXPECT_EQ(menu->simulateBattleView.selectedScore->text(), "2") << "the view redrew with the new stacks";
    menu->simulateBattleView.scrolView->Reload();
    EXPECT_EQ(cell->select->text(), "2/3") << "the fill writes the same line";
    // One press more than there are stacks: 2 goes to 1, then 0, and the third press must stay at
    // 0.
    for (int i = 0; i < 3; ++i) cell->OnSelectDec();
    EXPECT_EQ(cell->select->text(), "0/3");
}

TEST_F(MenuViewsTest, ALevelThatAsksNoScoreShowsAFullBar) {
    Own(4);
    SetFactorSets({{1}});
    store->data->simulate.bestScore = -1;  // below the first level, which asks 0
    EnterSimulate();
    menu->SetCurrentScore(1);
    menu->simulateBattleView.slots[0]->selectedStack = 0;  // nothing chosen of nothing asked
    // The stack was written past the cell's buttons, so the view is redrawn by hand. Nothing
    // chosen out of nothing asked would be 0 divided by 0, and the bar must show 1 instead.
    menu->RefreshSimulateBattleView();
    EXPECT_EQ(menu->simulateBattleView.scoreRequirement->text(), "0");
    EXPECT_FLOAT_EQ(menu->simulateBattleView.selectedScoreSlider->value(), 1.0f);
    EXPECT_TRUE(menu->simulateBattleView.scoreFullEffect->activeSelf());
}

TEST_F(MenuViewsTest, WithoutAChallengeMonsterTheTeamStartsWithNoMemberAndOnlyChosenFactors) {
    Own(4, -1);
    Own(1);
    SetFactorSets({{1, 4, 4}});
    EnterSimulate();
    menu->SetCurrentScore(1);
    EXPECT_EQ(menu->simulateBattleView.teamMember.selectedDataIdx, -1);
    // Makes the leader's place the one that the next carousel selection fills.
    menu->OnSimulateTeamLeaderButtonClick();
    SelectCellOfOwned(0);
    Frames(2);
    ASSERT_EQ(menu->simulateBattleView.teamLeader.selectedDataIdx, 0);
    // The set {1, 4, 4} makes slot 0 factor 1 and slot 1 factor 4 with two stacks. With slot 0 at
    // zero, the saved run must list factor 4 alone, with num 2.
    menu->simulateBattleView.slots[0]->selectedStack = 0;  // factor 1 left out
    menu->StartSimulateBattle();
    Frames(4);
    EXPECT_EQ(store->data->monster.leader, 0);
    EXPECT_EQ(store->data->monster.member, -1);
    // A simulated battle is saved in run slot 2, so that is where the new run is looked for.
    const GameData& slot = store->RunSlot(2);
    ASSERT_FALSE(slot.saves.empty());
    ASSERT_EQ(slot.saves.back()->runFactors.size(), 1u);
    EXPECT_EQ(slot.saves.back()->runFactors[0].idx, 4);
    EXPECT_EQ(slot.saves.back()->runFactors[0].num, 2);
}

TEST_F(MenuViewsTest, StartingWithoutALeaderIsRefusedWithAMessage) {
    Own(4);
    SetFactorSets({{1}});
    EnterSimulate();
    // Emptied by hand, so the refusal does not depend on what entering the view selected.
    menu->simulateBattleView.teamLeader.selectedDataIdx = -1;
    menu->StartSimulateBattle();
    Frames(1);
    ASSERT_NE(MsgUI::instance(), nullptr);
    EXPECT_TRUE(store->RunSlot(2).saves.empty());
}

TEST_F(MenuViewsTest, AFactorPastTheListIsLoggedAndItsCellStaysEmpty) {
    Own(4);
    SetFactorSets({{4, 900}});
    EnterSimulate();
    // Opened before the score is set, because filling the cells is what logs the error.
    engine::LogCapture capture;
    menu->SetCurrentScore(1);
    Frames(1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "factor list: factor 900 is not among the"));
    menu->RefreshSimulateBattleView();
    // The set gives factor 4 one stack, worth 1, and factor 900 adds nothing.
    EXPECT_EQ(menu->simulateBattleView.selectedScore->text(), "1") << "the unknown factor scores nothing";
}

} // namespace
} // namespace game::testing
