/*
 * Exercises the hub's monster view by calling its button handlers directly and reading back the
 * dialogs, the owned list and the panel widgets. Most tests build the hub with MakeHub, fill the
 * owned list with Own, pick a monster with SelectOwned, then press a button and run some frames
 * before checking. The store behind data and the dialog singletons are shared by all steps of a
 * test, so loops refill the list and delete the dialog between cases. The first test needs no hub,
 * since it calls a function of MenuUI on plain integers.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/settings/GameSetting.h"
#include "tests/game/ui/menus/MenuUIFixture.h"

namespace game::testing {
namespace {

using MenuUIMonsterTest = MenuUIFixture;

// Releasing an owned monster closes the gap in the list, so indexes held elsewhere have to follow.
// An index above the released one drops by one, an equal one becomes -1 and a lower one stays:
// releasing 5 with leader 5 and member 7 gives -1 and 6. The -1 of an empty place is below every
// real index and so is left alone, even when 0 is released.
TEST(MenuUIReleaseTest, TheTeamIndexesFollowARelease) {
    struct Case {
        int32_t released, leader, member;
        int32_t leaderAfter, memberAfter;
    };
    const Case cases[] = {
        {2, 5, 7, 4, 6},     // both above: lowered
        {5, 5, 7, -1, 6},    // the leader itself, the member above
        {5, 5, 3, -1, 3},    // the leader itself, the member below
        {7, 5, 7, 5, -1},    // the member itself
        {0, -1, -1, -1, -1}, // no team
        {3, 1, 2, 1, 2},     // both below: unchanged
    };
    for (const Case& c : cases) {
        // FollowRelease writes through these two variables, so they are copies and the case keeps
        // its inputs for the failure messages.
        int32_t leader = c.leader, member = c.member;
        MenuUI::FollowRelease(c.released, leader, member);
        EXPECT_EQ(leader, c.leaderAfter) << c.released << " " << c.leader << " " << c.member;
        EXPECT_EQ(member, c.memberAfter) << c.released << " " << c.leader << " " << c.member;
    }
}

// A monster with intimacy above 0 takes two confirmations to release, while one at 0 or below goes
// after the first. Cancelling the second dialog keeps it.
TEST_F(MenuUIMonsterTest, AReleaseAsksAgainOnlyForAnIntimateMonster) {
    struct Case {
        int32_t intimacy;
        bool secondConfirm;  // which button of the second dialog is pressed
        bool released;
    };
    const Case cases[] = {{0, false, true}, {-2, false, true}, {3, true, false}, {3, false, true}};
    ASSERT_TRUE(MakeHub());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intimacy);
        // The list is refilled for each case because a completed release leaves one monster
        // behind. The third value is the intimacy, given to the monster at index 1, which is the
        // one released.
        Own({{1, 1}, {2, 1, c.intimacy}});
        SelectOwned(1);
        menu->OnClickReleaseBtn();
        ASSERT_EQ(OpenDialog(), Text("100085"));
        QuesUI::instance()->OnConfirmClick();
        Frames(3);
        if (c.intimacy > 0) {
            ASSERT_EQ(OpenDialog(), Text("100549"));
            // The first confirmation must not have removed anything yet, otherwise the second
            // question would come too late.
            EXPECT_EQ(data->data->monster.monsters.size(), 2u);
            if (c.secondConfirm) QuesUI::instance()->OnConfirmClick();
            else QuesUI::instance()->OnCancelClick();
            Frames(3);
        }
        EXPECT_EQ(data->data->monster.monsters.size(), c.released ? 1u : 2u);
        // Drops the dialog so that the next case cannot read this one's text.
        QuesUI::DelInstance();
    }
}

TEST_F(MenuUIMonsterTest, TheColourButtonsSkipColourZeroAndGiftsHaveNone) {
    ASSERT_TRUE(MakeHub());
    const auto setting = GameSetting::instance();
    const int32_t last = static_cast<int32_t>(setting->monColors.size()) - 1;
    // At least colours 0, 1 and 2 must exist. With 1 as the last colour, a wrap to 1 would look
    // the same as no change, and the B button could not reach 2.
    ASSERT_GT(last, 1);
    Own({{1, 1}});
    // Starts A on the last colour, so a single press has to wrap. The wrap lands on 1 rather than
    // 0.
    data->data->monster.monsters[0].monster.colorA = last;
    data->Save();
    menu->RenewCarousel();
    SelectOwned(0);
    menu->OnClickColorABtn();
    Frames(3);
    EXPECT_EQ(data->data->monster.monsters[0].monster.colorA, 1);
    menu->OnClickColorBBtn();
    Frames(3);
    EXPECT_EQ(data->data->monster.monsters[0].monster.colorB, 2);

    // A Gift species shows no colour and no bless buttons.
    auto gift = std::make_shared<MonsterFacts>(*MonsterBook::Of(1));
    // The type is changed on a copy, which then replaces the book's entry, so the facts that were
    // copied stay as they were.
    gift->type = MonsterFacts::Type::Gift;
    MonsterBook::Set({gift});
    // Selecting the current monster again makes the panel take up the changed species.
    menu->OnSelectMonster(menu->monsters->GetSelected());
    EXPECT_FALSE(menu->colorButtonA->activeSelf());
    EXPECT_FALSE(menu->colorButtonB->activeSelf());
    EXPECT_FALSE(menu->bless.blessButton->activeSelf());
    EXPECT_TRUE(menu->leftPanel->activeSelf());
}

// Loyalty 2 is a Perfect heart and shows the first hint whatever the species' type. The monster
// with loyalty 0 shows the hint of its own type.
TEST_F(MenuUIMonsterTest, APerfectHeartShowsTheFirstCategoryWhateverTheKind) {
    ASSERT_TRUE(MakeHub());
    menu->type0ExpandText = "hint zero";
    menu->type1ExpandText = "hint one";
    Own({{1, 2}, {2, 0}});
    SelectOwned(0);
    EXPECT_EQ(menu->typeExpandText->text(), "hint zero");
    EXPECT_TRUE(menu->monster);
    // The health shown is the species' base plus the owned monster's own share.
    EXPECT_EQ(menu->monInfo.health.value->text(),
              std::to_string(MonsterBook::Of(1)->health + data->data->monster.monsters[0].monster.health));
    SelectOwned(1);
    // Shifted by one because entry 0 of the hints belongs to the Perfect heart: a type of value 0
    // uses hints[1].
    const int32_t kind = static_cast<int32_t>(MonsterBook::Of(2)->type) + 1;
    const std::string hints[] = {menu->type0ExpandText, menu->type1ExpandText, menu->type2ExpandText,
                                 menu->type3ExpandText, menu->type4ExpandText};
    EXPECT_EQ(menu->typeExpandText->text(), Text(hints[kind].c_str()));
}

// The price is the species' cost for one recovery times the number of recoveries allowed, and it
// appears when loyalty 0 can still recover.
TEST_F(MenuUIMonsterTest, TheRecoverPriceIsShownOnTheHeartButton) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 0}});
    SelectOwned(0);
    const MonsterFacts* species = MonsterBook::Of(1);
    const int32_t m = DataManager::MaxRecoverTimes(1);
    ASSERT_TRUE(data->MonsterCanRecoverHeart(0));
    EXPECT_TRUE(menu->buyHeartButton->activeSelf());
    EXPECT_EQ(menu->heartPriceText->text(), std::to_string(species->recoverLoyaltyCost * m));
    // The press asks with the same price; refusing it charges nothing.
    menu->OnClickBuyHeart();
    EXPECT_EQ(OpenDialog(), Text("100308"));
    QuesUI::instance()->OnCancelClick();
    Frames(3);
    EXPECT_EQ(data->data->monster.monsters[0].monster.loyalty, 0);
}

// Closing the panel asks a question when another skin was picked. The pick is not written to the
// owned monster by selecting or cancelling, so the variation is still 0 at the end.
TEST_F(MenuUIMonsterTest, ClosingTheSkinPanelWithoutAChangeAsksNothing) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 1}});
    SelectOwned(0);
    menu->ShowSkin({true, true});
    menu->HideSkin();
    EXPECT_EQ(OpenDialog(), "");
    menu->ShowSkin({true, true});
    menu->SelectSkin(2);
    menu->HideSkin();
    EXPECT_EQ(OpenDialog(), Text("100288"));
    QuesUI::instance()->OnCancelClick();
    Frames(3);
    EXPECT_EQ(data->data->monster.monsters[0].monster.variation, 0);
}

TEST_F(MenuUIMonsterTest, BadEntriesShowTheUnknownPanelAndTheHubStaysUsable) {
    ASSERT_TRUE(MakeHub());
    // Must exist before the selections below, as the warning checked after the loop is logged
    // during them.
    engine::LogCapture log;
    // Species 0, negative, past the map; a variation past the model's list.
    const int32_t past = static_cast<int32_t>(GameSetting::instance()->monsterMap.size()) + 1;
    for (const int32_t id : {0, -4, past, INT_MIN}) {
        SCOPED_TRACE(id);
        MonsterData::MyMonster bad;
        bad.monster.id = id;
        menu->OnSelectMonster(&bad);
        // An unknown id leaves the menu with no current monster, so nothing of the previous
        // selection stays on the panel.
        EXPECT_FALSE(menu->monster);
        EXPECT_FALSE(menu->leftPanel->activeSelf());
        EXPECT_TRUE(menu->progressOff->activeSelf());
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the hub has no species " + std::to_string(past) + " to show"));
    MonsterData::MyMonster odd;
    odd.monster.id = 1;
    odd.monster.variation = 99;
    menu->OnSelectMonster(&odd);
    // A variation out of range does not make the entry unknown: the species is valid, so the
    // monster is still shown.
    EXPECT_TRUE(menu->monster);
    // The lowest loyalty: its magnitude and the recover price stay defined.
    Own({{1, INT_MIN}});
    SelectOwned(0);
    EXPECT_TRUE(menu->monster);
    // The magnitude of INT_MIN does not fit in an int, since negating it overflows. The text is
    // expected to hold INT_MAX, 2147483647, instead.
    EXPECT_NE(menu->heartExpandText->text().find(std::to_string(INT_MAX)), std::string::npos)
        << menu->heartExpandText->text();
    // An owned entry of a species the settings lost: shown as unknown, and the start is answered.
    Own({{1, 1}, {past, 1}});
    SelectOwned(1);
    EXPECT_FALSE(menu->monster);
    MarkSlot();
    menu->OnClickStartBtn();
    FramesStoppingTransit(6);
    // Either outcome counts as an answer: a new run was saved or a dialog explains the refusal.
    EXPECT_TRUE(NewRunSaved() || !OpenDialog().empty());
    // A run left here would be continued by the next press of start, and the refusal expected
    // below would not appear.
    data->data->game.saves.clear();
    QuesUI::DelInstance();
    MsgUI::DelInstance();
    // An account with no monster: the random cell alone, and the start button answers.
    Own({});
    menu->Refresh();
    EXPECT_EQ(menu->monsters->CellCount(), 1);
    menu->OnClickStartBtn();
    Frames(2);
    EXPECT_EQ(OpenDialog(), Text("100077"));
    // With nothing owned there is no index for these handlers to work on. They must return without
    // touching the list, and the view changes after them show the hub still responds.
    menu->OnClickReleaseBtn();
    menu->OnClickBuyHeart();
    menu->OnClickColorABtn();
    menu->OnClickSkinButton();
    menu->SetView(0);
    menu->SetView(2);
    menu->SetView(1);
    EXPECT_EQ(menu->view(), 1);
}

} // namespace
} // namespace game::testing
