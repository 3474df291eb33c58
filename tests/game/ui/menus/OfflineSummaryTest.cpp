/*
 * Checks the popup that sums up what changed while the player slept. One plain test covers the
 * time formatter, and the fixture tests drive the popup through ShowFrom. The main one builds an
 * account with two monsters, hands a change record and a loaded template to ShowFrom, runs a frame
 * and reads the texts and cells, then taps close. The last test gives ShowFrom templates it must
 * refuse.
 */
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/data/DataManager.h"
#include "game/ui/menus/OfflineSummarizationUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using testing::WidgetFixture;
using OfflineSummaryTest = WidgetFixture;

TEST(OfflineSummaryTimeTest, SecondsShowAsHoursMinutesAndSecondsOfTwoDigitsAtLeast) {
    // Hours are not wrapped into days: 100000 s is 27 h (97200 s) plus 2800 s, which is 46 min 40
    // s. A negative duration reads as zero.
    const std::pair<int64_t, const char*> cases[] = {
        {3725, "01:02:05"}, {59, "00:00:59"}, {100000, "27:46:40"}, {0, "00:00:00"}, {-5, "00:00:00"},
        {432000, "120:00:00"},
    };
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(OfflineSummarizationUI::TimeDisplay(seconds), shown) << seconds;
}

TEST_F(OfflineSummaryTest, ThePopupShowsTheTimeAndEveryChangeThenGoesWhenClosed) {
    DataManager* store = DataManager::NewInstance();
    MonsterData::MyMonster mine;
    mine.monster.id = 1;
    store->data->monster.monsters = {mine, mine};
    const std::string path = DataManager::kOfflinePopupPath;
    const TemplateRef screen(engine::Resources::Load<engine::Template>(path), path);
    ASSERT_TRUE(screen);
    DataManager::SleepChange change;
    // 9000 s is two and a half hours, hence the "02:30:00" expected below.
    change.sleepTimeTotal = 9000;
    change.monsterChanges = {{0, 0, -2}, {1, -1, -3}};
    int hidden = 0;
    OfflineSummarizationUI* popup = OfflineSummarizationUI::ShowFrom(screen, change, [&](PopupUI*) { ++hidden; });
    ASSERT_NE(popup, nullptr);
    app.Frame();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->timeTotalText->text(), "02:30:00");
    ASSERT_EQ(popup->scrollView->data().size(), 2u);
    EXPECT_EQ(popup->scrollView->data()[1].loyaltyCurrent, -3);
    int lines = 0;
    // The scroller's cell list can hold inactive cells too, so only active ones count as lines;
    // each bool adds 0 or 1.
    for (const ReuseScroller::CellBase* cell : popup->scrollView->cells()) lines += cell->gameObject()->activeSelf();
    EXPECT_EQ(lines, 2);
    // The Ref turns null when the popup is destroyed, so it can be tested after closing, when the
    // raw pointer must no longer be used.
    const engine::Ref<OfflineSummarizationUI> kept(popup);
    ASSERT_TRUE(testing::TapAtCentre(popup->closeButton->gameObject()));
    app.Frame();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(kept.get(), nullptr) << "a fresh copy each time: this one is gone";
    DataManager::DelInstance();
}

TEST_F(OfflineSummaryTest, AMissingOrWrongTemplateIsLoggedAndShowsNothing) {
    engine::LogCapture capture;
    EXPECT_EQ(OfflineSummarizationUI::ShowFrom({}, {}), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "no screen template"));
    const TemplateRef other(engine::Resources::Load<engine::Template>("Templates/UI/MonIcon"), "Templates/UI/MonIcon");
    EXPECT_EQ(OfflineSummarizationUI::ShowFrom(other, {}), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Templates/UI/MonIcon: the offline sleep summary's template"));
}

} // namespace
} // namespace game
