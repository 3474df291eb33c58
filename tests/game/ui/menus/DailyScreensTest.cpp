/*
 * Exercises the daily screens: the seven-day sign-in, the lucky wheel, the daily tasks, the online
 * reward timer and the hub buttons that highlight what is due. The tests set the account's
 * counters or move the clock, show a screen, then run frames and compare widgets with the store.
 * Spins and reward cards are tied together, since a turning wheel holds cards in the queue and
 * releases them when it stops or the advertisement is cancelled. Spins after the first of the day
 * pass through a yes/no dialog and the advertisement service.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/run/Language.h"
#include "game/services/AdManager.h"
#include "game/settings/GameModel.h"
#include "game/ui/menus/DailyButtons.h"
#include "game/ui/menus/DailyTaskUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/menus/SevenDaySignInUI.h"
#include "game/ui/menus/TurntableGameUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/ui/menus/MenuScreenFixture.h"

namespace game::testing {
namespace {

// The first 04:00 after the sample account's creation.
constexpr int64_t kFirstBoundary = 1700020800;

// The daily screens over the sample's sign-in, wheel and tasks, with an
// advertisement service whose player watches to the reward unless scripted.
class DailyScreensTest : public MenuScreenFixture {
protected:
    // The advertisements are cached up front, so a spin that needs one finds it ready.
    void SetUp() override {
        MenuScreenFixture::SetUp();
        ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
        ads->CacheAllAds();
    }
    void TearDown() override {
        // The service is removed before the base fixture tears down the rest.
        AdManager::DelInstance();
        MenuScreenFixture::TearDown();
    }
    // Confirms the open yes/no dialog by pointer.
    ::testing::AssertionResult Confirm() {
        // A missing or hidden dialog is returned as a failure with its reason, so a caller's
        // ASSERT_TRUE stops there instead of dereferencing null.
        QuesUI* dialog = QuesUI::instance();
        if (!dialog || !dialog->visible()) return ::testing::AssertionFailure() << "no dialog asks";
        return Tap(dialog->confirmButton.get());
    }
    AdManager* ads = nullptr;
};

TEST_F(DailyScreensTest, OnDayZeroOnlyTheFirstCellIsDueAndLaterDaysShowTheirNumber) {
    SevenDaySignInUI* screen = SevenDaySignInUI::Show();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cells.size(), 7u);
    Frames(1);
    // With no day passed, only cell 0 can be pressed. Cell 1 stands for the later days: marked
    // unavailable, not pressable and titled with its number counted from one.
    const SignInDayCell& first = *screen->cells[0];
    EXPECT_TRUE(first.highlight->activeSelf());
    EXPECT_FALSE(first.unavailable->activeSelf());
    EXPECT_TRUE(first.button->interactable());
    const SignInDayCell& second = *screen->cells[1];
    EXPECT_EQ(second.title->text(), "Day 2");
    EXPECT_TRUE(second.unavailable->activeSelf());
    EXPECT_FALSE(second.button->interactable());
}

TEST_F(DailyScreensTest, ReceivingEverythingChecksEveryCellAndFadesTheFirstSix) {
    // Nine days past the first boundary is beyond the seven of the sign-in, so one tap collects
    // all of them.
    At(kFirstBoundary + 9 * kDay);
    const int32_t medals = store->data->medal;
    SevenDaySignInUI* screen = SevenDaySignInUI::Show();
    ASSERT_TRUE(Tap(screen->receiveButton.get()));
    Frames(4);
    EXPECT_EQ(store->data->sevenDayRewardReceived.size(), 7u);
    EXPECT_GT(store->data->medal, medals);
    for (std::size_t i = 0; i < screen->cells.size(); ++i) {
        const SignInDayCell& cell = *screen->cells[i];
        EXPECT_TRUE(cell.checkmark->activeSelf()) << i;
        EXPECT_EQ(cell.title->text(), "Received") << i;
        // Cells 0 to 5 fade to 0.3 once received, while cell 6 stays at full opacity.
        if (i <= 5) {
            EXPECT_FLOAT_EQ(cell.icon->color().a, 0.3f) << i;
        }
    }
    EXPECT_FLOAT_EQ(screen->cells[6]->icon->color().a, 1.0f) << "the seventh keeps its colour";
}

TEST_F(DailyScreensTest, ReceiveDoubledWithNothingDueSaysSoAndAsksNothing) {
    // Marks day 0 as received while the account is still on its first day, which leaves nothing
    // due.
    store->data->sevenDayRewardReceived = {0};
    SevenDaySignInUI* screen = SevenDaySignInUI::Show();
    ASSERT_TRUE(Tap(screen->doubleButton.get()));
    Frames(2);
    // A dialog that was never made and one that is hidden both count as not asking.
    EXPECT_FALSE(QuesUI::instance() && QuesUI::instance()->visible());
    ASSERT_NE(MsgUI::instance(), nullptr);
    EXPECT_EQ(MsgUI::instance()->content(), "Nothing to receive today.");
}

TEST_F(DailyScreensTest, TheWheelStopsWithTheDrawnSlotAtTheBottomAndOnlyThenShowsTheCard) {
    TurntableGameUI* wheel = TurntableGameUI::Show();
    ASSERT_NE(wheel, nullptr);
    Frames(1);
    EXPECT_EQ(wheel->playText->text(), "Free spin");
    EXPECT_FALSE(wheel->playIcon->gameObject()->activeSelf()) << "the first spin of the day needs no advertisement";
    // The capture has to start before the tap, because the drawn slot is read from the log written
    // during the spin.
    engine::LogCapture log;
    ASSERT_TRUE(Tap(wheel->playButton.get()));
    Frames(3);
    ASSERT_TRUE(wheel->spinning());
    EXPECT_FALSE(wheel->canvas->interactable());
    EXPECT_TRUE(RewardUI::ForceEnqueue) << "cards wait while the wheel turns";
    EXPECT_EQ(RewardUI::Current(), nullptr);
    // The reward card is already queued while the wheel turns, so the result is settled before the
    // animation ends and only its display waits.
    EXPECT_FALSE(RewardUI::queue.empty());
    int32_t slot = -1;
    // Finds the line that begins with "result = " and converts what follows its nine characters,
    // so "result = 3" gives slot 3. If no such line was logged, slot stays -1 and the next check
    // stops the test.
    for (const engine::LogEntry& entry : log.Entries())
        if (entry.text.rfind("result = ", 0) == 0) slot = std::stoi(entry.text.substr(9));
    ASSERT_GE(slot, 0);
    const auto n = static_cast<int32_t>(wheel->tableElements.size());
    const float stop = TurntableGameUI::StopAngle(slot, n);
    // 60 * 4 - 10 = 230 frames must pass without a card; the loop after it then allows up to 60
    // more for the card to appear.
    for (int i = 0; i < 60 * 4 - 10 && !RewardUI::Current(); ++i) Frames(1);
    EXPECT_EQ(RewardUI::Current(), nullptr) << "no card before the wheel stopped";
    for (int i = 0; i < 60 && !RewardUI::Current(); ++i) Frames(1);
    ASSERT_NE(RewardUI::Current(), nullptr);
    // The card appears with the table at the slot's stop angle plus the slow-down angle. The spin
    // counts as over, and the controls are usable again, only after the further frames below.
    EXPECT_FLOAT_EQ(wheel->tableAngle(), stop + wheel->slowDownAngle);
    Frames(130);
    EXPECT_FALSE(wheel->spinning());
    EXPECT_TRUE(wheel->canvas->interactable());
    EXPECT_EQ(wheel->playText->text(), "Spin after a video");
    EXPECT_TRUE(wheel->playIcon->gameObject()->activeSelf());
}

TEST_F(DailyScreensTest, ACancelledAdvertisementLeavesTheWheelUsableAndTheCardsFlowing) {
    // One spin already used today means the next one needs an advertisement, and with it the
    // dialog.
    store->data->turntableGameData.todayPlayTimes = 1;
    store->Save();
    TurntableGameUI* wheel = TurntableGameUI::Show();
    // Scripts a single outcome, a player who closes the advertisement early. The second try below
    // is no longer scripted and runs through to the reward.
    ads->script = {AdManager::Outcome{AdManager::Outcome::Kind::Close, 2}};
    ASSERT_TRUE(Tap(wheel->playButton.get()));
    ASSERT_TRUE(Confirm());
    Frames(2);
    EXPECT_TRUE(wheel->spinning());
    RewardUI::ShowMedal(3, "");  // a card announced while the spin waits
    EXPECT_EQ(RewardUI::Current(), nullptr);
    // Once the cancelled advertisement reports back, the hold on cards must be lifted, or the
    // medal card announced meanwhile would stay in the queue.
    Frames(10);
    EXPECT_FALSE(wheel->spinning());
    EXPECT_TRUE(wheel->canvas->interactable());
    EXPECT_FALSE(RewardUI::ForceEnqueue);
    ASSERT_NE(RewardUI::Current(), nullptr) << "the held card plays";
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 1) << "nothing was spent";
    EXPECT_FLOAT_EQ(wheel->tableAngle(), 0.0f);
    // The next try watches the advertisement and spins.
    RewardUI::Clear();
    // The held card is removed so that it does not stand in the way of the second try.
    RewardUI::DelInstance();
    ASSERT_TRUE(Tap(wheel->playButton.get()));
    ASSERT_TRUE(Confirm());
    Frames(8);
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 2);
}

TEST_F(DailyScreensTest, AWheelWithoutSlotsIsRefusedClearly) {
    TurntableGameUI* wheel = TurntableGameUI::Show();
    // The slots are removed after Show, so the layout and the play button meet an empty wheel on a
    // screen that is otherwise complete.
    wheel->tableElements.clear();
    engine::LogCapture log;
    EXPECT_FALSE(wheel->LayoutTable());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the lucky wheel has no slots (0 in its layout"));
    // A refused spin must leave the controls usable and the day's count at 0.
    wheel->OnClickPlay();
    Frames(3);
    EXPECT_TRUE(wheel->canvas->interactable());
    EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, 0);
}

TEST_F(DailyScreensTest, TheDailyTaskRowsShowTodaysTasksAndTheirProgress) {
    const DailyTaskSetting& setting = DataManager::GetDailyTaskSetting();
    ASSERT_FALSE(setting.easyTasks.empty());
    ASSERT_FALSE(setting.hardTasks.empty());
    // Each number is an index into one difficulty's task list, in the order easy, normal, hard.
    store->data->todayDailyTasks = {0, 0, 0};
    DailyTaskUI* screen = DailyTaskUI::Show();
    ASSERT_NE(screen, nullptr);
    Frames(1);
    const auto& easy = *setting.easyTasks[0];
    EXPECT_EQ(screen->easyTask->description->text(), Language::Localize(easy.description));
    int32_t current = 0, required = 0;
    // The return value says whether the task is done, and the two counts come back through the
    // references. The expected text is built from the same call, so it holds whatever the sample's
    // progress is.
    const bool achieved = store->DailyTask().GetProcess(easy, current, required);
    EXPECT_EQ(screen->easyTask->taskProcessText->text(),
              achieved ? std::string("Done") : std::to_string(current) + "/" + std::to_string(required));
    // The row shows the first medal count, or the first gene count when the reward holds no
    // medals.
    EXPECT_EQ(screen->easyTask->rewardCount->text(), std::to_string(setting.easyReward->medal.empty()
                                                                        ? setting.easyReward->gene.front().count
                                                                        : setting.easyReward->medal.front().count));
    EXPECT_TRUE(screen->hardTask->gameObject()->activeSelf());
    // A task index outside today's lists leaves its row out rather than showing another.
    store->data->todayDailyTasks = {0, 0, 99};
    // Only the index of the hard task, 99, lies outside its list, so its row alone disappears and
    // the normal one stays.
    screen->Refresh();
    EXPECT_TRUE(screen->normalTask->gameObject()->activeSelf());
    EXPECT_FALSE(screen->hardTask->gameObject()->activeSelf());
}

TEST_F(DailyScreensTest, TheFinishedTaskTextComesFromTheTableInThePlayersLanguage) {
    EXPECT_EQ(DailyTaskCell::ProgressText(3, 3, true), "Done");
    EXPECT_EQ(DailyTaskCell::ProgressText(1, 3, false), "1/3");
    // The text is looked up at each call, so the same arguments give the other language's word as
    // soon as the language changes.
    engine::Localization::Instance().SetLanguage("zh");
    EXPECT_EQ(DailyTaskCell::ProgressText(3, 3, true), "完成");
}

TEST(OnlineRewardTimerTest, TheTimerShowsMinutesAndSecondsWithoutHours) {
    // One hour, five minutes and three seconds show as 05:03 because the hour is dropped. A time
    // already past, such as -4, shows as zero rather than as a negative number.
    const std::pair<int64_t, const char*> cases[] = {{3600 + 5 * 60 + 3, "05:03"}, {59, "00:59"}, {0, "00:00"}, {-4, "00:00"}};
    for (const auto& [left, shown] : cases) EXPECT_EQ(OnlineRewardButton::TimerText(left), shown) << left;
}

TEST_F(DailyScreensTest, TheHubShortcutsHighlightWhatIsDue) {
    engine::GameObject* wheel = engine::GameObject::Create("Wheel");
    auto* wheelButton = wheel->AddComponent<TurntableGameButton>();
    // The glow objects are attached before the first frame, since the buttons switch them while
    // frames run.
    wheelButton->hightlight = engine::GameObject::Create("Glow", wheel->transform());
    engine::GameObject* signIn = engine::GameObject::Create("SignIn");
    auto* signInButton = signIn->AddComponent<SevenDaySignInButton>();
    signInButton->hightlight = engine::GameObject::Create("Glow", signIn->transform());
    Frames(1);
    EXPECT_TRUE(wheelButton->hightlight->activeSelf()) << "today's free spin";
    EXPECT_TRUE(signInButton->hightlight->activeSelf()) << "day 0 is due";
    // Uses up the free spin and receives day 0. One frame is enough for both glows to go out,
    // without the buttons being told of the change.
    store->data->turntableGameData.todayPlayTimes = 1;
    store->data->sevenDayRewardReceived = {0};
    Frames(1);
    EXPECT_FALSE(wheelButton->hightlight->activeSelf());
    EXPECT_FALSE(signInButton->hightlight->activeSelf());
}

} // namespace
} // namespace game::testing
