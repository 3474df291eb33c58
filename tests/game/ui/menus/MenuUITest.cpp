/*
 * Checks the hub's start button, its entrances and side views, and what the monster view displays.
 * A press on start continues a saved run if there is one; otherwise it draws a monster for the
 * random cell or examines the heart of the chosen one, ending in a saved run or a dialog. The
 * tests follow that path through the store, the open dialog and the transit. MarkSlot comes before
 * a press whose result NewRunSaved judges, and loops that rebuild the hub destroy the old one
 * first.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/run/TransitUI.h"
#include "tests/game/ui/menus/MenuUIFixture.h"

namespace game::testing {
namespace {

using MenuUITest = MenuUIFixture;

// Runs with the random cell (-1) and with both owned monsters, as a saved run must take precedence
// over each selection.
TEST_F(MenuUITest, ASavedRunIsContinuedWhateverMonsterIsSelected) {
    for (const int32_t selected : {-1, 0, 1}) {
        SCOPED_TRACE(selected);
        ASSERT_TRUE(MakeHub());
        Own({{1, 1}, {2, 1}});
        LeaveARun();
        const int32_t seed = data->data->game.saves.back()->seed;
        SelectOwned(selected);
        menu->OnClickStartBtn();
        EXPECT_TRUE(FramesStoppingTransit(10));
        // The saved run goes on: same seed, the selection was never sent to the store.
        ASSERT_FALSE(data->data->game.saves.empty());
        // An unchanged seed shows that the old run was resumed and not replaced. The stored
        // selection staying at 0 tells most in the case that selects monster 1.
        EXPECT_EQ(data->data->game.saves.back()->seed, seed);
        EXPECT_EQ(data->data->monster.select, 0);
        EXPECT_EQ(OpenDialog(), "");
        // The hub is destroyed at once and the saved run cleared, so the next pass builds a new
        // hub and leaves its own run.
        engine::DestroyImmediate(menu->gameObject());
        menu = nullptr;
        data->ClearGameSave(1);
        Frames(3);
    }
}

TEST_F(MenuUITest, TheRandomCellWaitsTwoSecondsThenStartsWithTheDrawnMonster) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 1}, {2, 1}, {4, 1}});
    SelectOwned(-1);
    const int32_t cells = menu->monsters->CellCount();
    // The random cell plus three owned monsters. The draw below depends on this count.
    ASSERT_EQ(cells, 4);
    // The draw comes from the engine's generator: the same seed draws the same cell.
    engine::Random::InitState(21);
    // The range starts at 1 to leave out cell 0, the random cell itself. Computing the expected
    // value uses up a draw, so the generator is seeded again before the press.
    const int32_t expected = engine::Random::Range(1, cells);
    engine::Random::InitState(21);
    menu->OnClickStartBtn();
    EXPECT_EQ(menu->monsters->GetSelectedIndex(), expected);
    EXPECT_TRUE(menu->touchMask->activeSelf());
    // This is the index in the owned list, unlike the carousel's cell index above, and it is what
    // the store must hold once the run starts.
    const int32_t drawn = menu->GetSelectedIndex();
    ASSERT_GE(drawn, 0);
    MarkSlot();
    // Stops just short of two seconds: the mask still blocks input and no run may exist yet.
    app.RunFor(1.9f);
    EXPECT_FALSE(NewRunSaved());
    EXPECT_TRUE(menu->touchMask->activeSelf());
    // The rest of the two seconds, frame by frame: the mask goes, the run starts.
    for (int i = 0; i < 30 && menu->touchMask->activeSelf(); ++i) app.Frame();
    // The loop above gives up after 30 frames, so a mask that stayed on fails here instead of
    // hanging the test.
    EXPECT_FALSE(menu->touchMask->activeSelf());
    EXPECT_TRUE(FramesStoppingTransit(10));
    EXPECT_TRUE(NewRunSaved());
    EXPECT_EQ(data->data->monster.select, drawn);
}

// With no owned monster there is nothing to draw, so the press opens a dialog at once without
// raising the mask or saving a run.
TEST_F(MenuUITest, TheRandomCellAloneIsRefused) {
    ASSERT_TRUE(MakeHub());
    Own({});
    MarkSlot();
    menu->OnClickStartBtn();
    Frames(2);
    EXPECT_EQ(OpenDialog(), Text("100077"));
    EXPECT_FALSE(menu->touchMask->activeSelf());
    EXPECT_FALSE(NewRunSaved());
}

// A species like the sample's first, whose heart and sleep the case sets.
std::shared_ptr<MonsterFacts> Species(bool brokenHeart, int32_t sleepRecoverTime) {
    // Works on a copy of the book's species 1, which must be present when this is called.
    auto facts = std::make_shared<MonsterFacts>(*MonsterBook::Of(1));
    facts->type = MonsterFacts::Type::Gift;  // no heart upgrades by intimacy
    facts->defaultHeartType = MonsterFacts::HeartType::Weak;
    facts->sleepRecoverTime = sleepRecoverTime;
    // The Broken heart is what rules out recovery in the cases below: loyalty 0 is then offered a
    // release or a wait instead of the heart.
    if (brokenHeart) {
        auto ability = std::make_shared<Settings::AbilitySetting>();
        ability->heart = Settings::AbilitySetting::HeartType::Broken;
        facts->ability = AssetRef<Settings::AbilitySetting>(ability);
    }
    return facts;
}

// Loyalty -1 and 2 start a run, while loyalty 0 is refused with one of three answers. If the heart
// can recover, recovery is offered. If it cannot, a sleep time of 0 leads to the release offer and
// a sleep time of 3600 to the advice to wait.
TEST_F(MenuUITest, AHeartThatCannotCarryARunGetsTheRecoverReleaseOrWaitAnswer) {
    struct Case {
        const char* name;
        int32_t loyalty;
        bool brokenHeart;
        int32_t sleepRecoverTime;
        const char* answer;  // "" when the run starts
    };
    const Case cases[] = {
        {"a recovering heart starts", -1, false, 3600, ""},
        {"a Perfect heart starts", 2, false, 3600, ""},
        {"loyalty 0 that can recover is offered the heart", 0, false, 3600, "100287"},
        {"loyalty 0 that never sleeps is offered the release", 0, true, 0, "100310"},
        {"loyalty 0 that sleeps must wait", 0, true, 3600, "100419"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's species before Species copies number 1 again, so a Broken
        // heart is not carried into a later case. The copy needs species 1 to be found after this
        // call.
        MonsterBook::Set({});
        MonsterBook::Set({Species(c.brokenHeart, c.sleepRecoverTime)});
        data->data->game.saves.clear();
        ASSERT_TRUE(MakeHub());
        Own({{1, c.loyalty}});
        SelectOwned(0);
        MarkSlot();
        menu->OnClickStartBtn();
        const bool transited = FramesStoppingTransit(6);
        // A refusal must show its dialog, save nothing and start no transit. An empty answer
        // expects the reverse of all three.
        if (*c.answer) {
            EXPECT_EQ(OpenDialog(), Text(c.answer));
            EXPECT_FALSE(NewRunSaved());
            EXPECT_FALSE(transited);
        } else {
            EXPECT_EQ(OpenDialog(), "");
            EXPECT_TRUE(NewRunSaved());
            EXPECT_TRUE(transited);
        }
        // Dialog, message and transit outlive the hub as singletons, so they are removed by hand
        // before the next case.
        QuesUI::DelInstance();
        MsgUI::DelInstance();
        TransitUI::DelInstance();
        engine::DestroyImmediate(menu->gameObject());
        menu = nullptr;
    }
}

// The first press raises the entrance's record from 0 to 1 and leaves the player in view 1. The
// second finds the record and enters, either by changing the view or by starting a transit.
TEST_F(MenuUITest, TheFirstPressOfAnEntranceOnlyRecordsItTheNextEnters) {
    struct Case {
        const char* record;
        std::function<void(MenuUI&)> press;
        std::function<bool(MenuUI&)> entered;
    };
    const Case cases[] = {
        {"SleepBedOpened", [](MenuUI& m) { m.OnClickPrevViewButton(); }, [](MenuUI& m) { return m.view() == 0; }},
        {"SimulateBattleOpened", [](MenuUI& m) { m.OnClickNextViewButton(); }, [](MenuUI& m) { return m.view() == 2; }},
        {"MonWikiOpened", [](MenuUI& m) { m.OnClickMonsterCollectBtn(); }, [](MenuUI&) { return Transiting(); }},
        {"AbsWikiOpened", [](MenuUI& m) { m.OnClickAbilityCollectBtn(); }, [](MenuUI&) { return Transiting(); }},
        {"LabShopOpened", [](MenuUI& m) { m.OnClickLabBtn(); }, [](MenuUI&) { return Transiting(); }},
    };
    ASSERT_TRUE(MakeHub());
    Own({{1, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Each case needs a record nobody has touched, since a count of 1 would make the first
        // press enter.
        ASSERT_EQ(data->GetRecordDataCount(c.record), 0);
        c.press(*menu);
        // Gives a delayed entry time to show before it is ruled out. After the second press no
        // frames are run, because entering must happen at once.
        Frames(3);
        EXPECT_EQ(data->GetRecordDataCount(c.record), 1);
        EXPECT_FALSE(c.entered(*menu));
        EXPECT_EQ(menu->view(), 1);
        c.press(*menu);
        EXPECT_TRUE(c.entered(*menu));
        // Ends a transit started by this case, which would otherwise make the next case look
        // entered too early.
        FramesStoppingTransit(1);
        menu->SetView(1);
    }
}

// Views run from 0 to 2, so 7 becomes 2 and -3 becomes 0. View 0 also sets the filter override to
// 2, and view 1 puts it back to -1.
TEST_F(MenuUITest, TheViewIsClampedAndAnUnchangedViewDoesNothing) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 1}, {2, 1}});
    EXPECT_EQ(menu->view(), 1);
    menu->SetView(7);
    EXPECT_EQ(menu->view(), 2);
    menu->SetView(-3);
    EXPECT_EQ(menu->view(), 0);
    EXPECT_EQ(menu->overrideFilterType(), 2);
    // The bed view selects the bed's cell on entry; the same view again leaves the player's choice alone.
    ASSERT_TRUE(menu->monsters->Select(2, true, false, false, false));
    menu->SetView(0);
    EXPECT_EQ(menu->monsters->GetSelectedIndex(), 2);
    menu->SetView(1);
    EXPECT_EQ(menu->overrideFilterType(), -1);
}

// Days count from 0, so the sixth day is day 5. With every reward taken, age alone decides: day 5
// shows the shortcut and day 6 hides it.
TEST_F(MenuUITest, TheSignInShortcutShowsForTheFirstSixDaysEvenWithEveryRewardTaken) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 1}});
    data->data->sevenDayRewardReceived = {0, 1, 2, 3, 4, 5, 6};
    for (int32_t day = 0; day <= 8; ++day) {
        SCOPED_TRACE(day);
        // Moves the account's creation back by whole days of 86400 seconds; day 6 is 518400
        // seconds ago.
        data->data->accountCreateTime = static_cast<int32_t>(DataManager::GetTimeStamp() - day * 86400);
        ASSERT_EQ(data->NumOfDaySinceAccountCreate(), day);
        menu->RefreshMonsterView();
        EXPECT_EQ(menu->sevenDaySignInButton->activeSelf(), day <= 5);
    }
    // A reward still due keeps it up past the sixth day.
    data->data->sevenDayRewardReceived = {0, 1, 2};
    // The account is still eight days old from the loop's last pass, so the untaken rewards 3 to 6
    // are what bring the button back.
    menu->RefreshMonsterView();
    EXPECT_TRUE(menu->sevenDaySignInButton->activeSelf());
}

TEST_F(MenuUITest, TheMonsterViewShowsTheWalletAndTheStartText) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 1}});
    data->data->medal = 12;
    data->data->gene = 34;
    data->data->elements.ai = 56;
    // The wallet was written straight into the store, so the view has to be refreshed before its
    // texts are read.
    menu->RefreshMonsterView();
    EXPECT_EQ(menu->medal->text(), "12");
    EXPECT_EQ(menu->gene->text(), "34");
    EXPECT_EQ(menu->ai->text(), "56");
    EXPECT_EQ(menu->startGameText->text(), Text("100000"));
    EXPECT_FALSE(menu->clearSaveButton->activeSelf());
    // A run left behind changes the start text and brings up the button that clears the save.
    LeaveARun();
    menu->RefreshMonsterView();
    EXPECT_EQ(menu->startGameText->text(), Text("100076"));
    EXPECT_TRUE(menu->clearSaveButton->activeSelf());
}

} // namespace
} // namespace game::testing
