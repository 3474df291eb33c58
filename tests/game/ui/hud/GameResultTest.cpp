// The result, revive, clear and pause screens from their templates, pressed
// through the event system as a finger does.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITest.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFixture.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GamePauseUI.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/ui/hud/InterfaceFixture.h"

namespace game::testing {
namespace {

// Works on the GameUI that InterfaceFixture makes, with the screens opened by direct calls and the
// controls pressed by Press. The log member is constructed before SetUp runs, so GameDones counts
// over the whole test, setup included.
class GameResultTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use both
        // screens without checking them again.
        ASSERT_TRUE(ui->resultUI.UI) << "the result screen comes from its template";
        ASSERT_TRUE(ui->pauseUI) << "the pause panel comes from its template";
    }
    // A press on the control through the event system: true when it landed on it.
    static bool Press(const engine::Ref<engine::GameObject>& control) {
        // A missing control gives false just as a press that did not land does, so
        // ASSERT_TRUE(Press(...)) covers both.
        return control && engine::UITest::Click(control.get());
    }
    // This looks at the whole chain of parents: an object whose own switch is on still counts as
    // hidden under an inactive parent.
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
    int GameDones() const {
        int n = 0;
        // Only an entry whose text is exactly GAME DONE counts; the comparison adds 1 or 0.
        for (const auto& e : log.Entries()) n += e.text == "GAME DONE";
        return n;
    }

    engine::LogCapture log;
};

TEST_F(GameResultTest, ASecondPressOfTheFinalResultSettlesNothingMore) {
    // The first argument decides whether a revive is offered. False shows the go-on control at
    // once, while the countdown test passes true and finds the revive part instead.
    ui->ShowResult(false, 0, 3, false, 0, true);
    const GameUI::ResultUI& r = ui->resultUI;
    ASSERT_TRUE(Shown(r.next)) << "no revive left: only the way on";
    EXPECT_TRUE(Shown(r.over));
    ASSERT_TRUE(Press(r.next));
    EXPECT_TRUE(Shown(r.step2)) << "the settlement shows";
    ASSERT_TRUE(Shown(r.next)) << "the go-on control can be pressed again";
    ASSERT_TRUE(Press(r.next));
    EXPECT_EQ(GameDones(), 1) << "the run settles once";
}

TEST_F(GameResultTest, TheCountdownEndsInTheSettlement) {
    ui->ShowResult(true, 0, 3, false, 0, false);
    const GameUI::ResultUI& r = ui->resultUI;
    EXPECT_TRUE(Shown(r.revive));
    EXPECT_FALSE(Shown(r.next));
    EXPECT_EQ(r.countdown, 10);
    // What the timer shows, each change as the player sees it.
    std::vector<std::string> seen{r.reviveTimer->text()};
    const float start = engine::Time::time();
    // The limit of 10.5 seconds lies just past the expected ten, so a countdown that does not
    // settle ends the loop and fails below. Comparing with the last text seen records each figure
    // once, however many frames it stays.
    while (engine::Time::time() - start < 10.5f && !r.settling) {
        app.Frame();
        if (r.reviveTimer->text() != seen.back()) seen.push_back(r.reviveTimer->text());
    }
    // The list starts with the text read before the first frame, which is why ten seconds give
    // eleven entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(r.settling);
    EXPECT_NEAR(engine::Time::time() - start, 10.0f, 0.1f) << "ten seconds of game time";
    EXPECT_TRUE(Shown(r.step2));
    EXPECT_EQ(GameDones(), 1);
}

TEST_F(GameResultTest, WithAdRemovalTheTimerShowsInfinityAndNothingCountsDown) {
    ui->ShowResult(true, 0, 3, false, 0, true);
    const GameUI::ResultUI& r = ui->resultUI;
    EXPECT_TRUE(Shown(r.doRevive));
    EXPECT_FALSE(Shown(r.adRevive));
    EXPECT_EQ(r.reviveTimer->text(), "\u221e");
    // Eleven seconds is longer than the whole ordinary countdown, so a settlement by timer would
    // have happened by now.
    app.RunFor(11.0f);
    EXPECT_FALSE(r.settling);
    EXPECT_TRUE(Shown(r.giveUp)) << "the player declines by hand";
}

// The floor bar's tiers: the bar, the pointer's run and the rows after it.
TEST_F(GameResultTest, TheFloorBarRunsToItsTierTarget) {
    // The expected figures fit (n - 1) / length, with length 4 in the first row and 14 in the
    // second. Four floors give 3/4 = 0.75, and a best of 0 gives -1/4 and -1/14. Sixteen floors
    // give 15/14, which the pointer limits to 1.
    struct Case {
        int32_t best, floors, tier;
        float barStart, target;
        bool full;
    } cases[] = {
        {0, 4, 0, -0.25f, 0.75f, false},
        {0, 16, 2, -1.0f / 14.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        ui->ShowResult(false, c.best, c.floors, false, 0, true);
        GameUI::ResultUI& r = ui->resultUI;
        ui->ShowFinialResult();
        EXPECT_EQ(r.tier, c.tier) << c.floors;
        EXPECT_NEAR(r.sliderValue, c.barStart, 1e-5f) << c.floors << ": the bar starts at the best before";
        EXPECT_FALSE(Shown(r.rewardInfo));
        const float start = engine::Time::time();
        app.RunUntil([&] { return Shown(r.rewardInfo); }, 600);
        EXPECT_NEAR(r.pointerValue, c.target, 1e-5f) << c.floors;
        // The run is timed from zero to the target and not from barStart: 0.75 / 0.5 is 1.5
        // seconds and 1.0 / 0.5 is 2 seconds.
        EXPECT_NEAR(engine::Time::time() - start, std::min(c.target, 1.0f) / 0.5f, 0.05f)
            << c.floors << ": the pointer runs at half the bar a second";
        EXPECT_EQ(r.slider->value() == 1.0f, c.full) << c.floors;
        // The screen is closed before the next row, which opens it again with other figures.
        ui->HideResult();
    }
    // The progress itself is not limited: it stays at 15/14, although the pointer stops at 1.
    EXPECT_EQ(GameUI::TierProgress(GameUI::ProgressTier(16), 16), 15.0f / 14.0f);
    EXPECT_TRUE(GameUI::TierFull(2, 16));
    EXPECT_FALSE(GameUI::TierFull(0, 4));
}

TEST_F(GameResultTest, TheSettlementDetailNamesTheLinesThatGaveTheResource) {
    DataManagerTypes::FinishGameResp resp;
    resp.rewards.resize(3);
    resp.rewards[0].name = "A";
    resp.rewards[0].medal = 10;
    resp.rewards[1].name = "B";
    resp.rewards[1].medal = 5;
    resp.rewards[2].name = "C";
    resp.rewards[2].gene = 2;
    using Line = DataManagerTypes::FinishGameResp::Reward;
    // The member pointer picks the resource to sum up. A and B gave medals and are named in the
    // order of the rewards; C gave only gene, so it is left out instead of appearing with a zero.
    EXPECT_EQ(GameUI::SettlementDetail(resp, &Line::medal), "(+A10+B5)");
    EXPECT_EQ(GameUI::SettlementDetail(resp, &Line::ai), "") << "no contributing line: no parentheses";
}

TEST_F(GameResultTest, TheClearScreenRunsItsCallbackOnceWhenConfirmed) {
    int continued = 0;
    ui->ShowClear(1, [&] { ++continued; });
    const GameUI::ClearUI& c = ui->clearUI;
    EXPECT_TRUE(Shown(c.forest.bg));
    EXPECT_FALSE(Shown(c.core.bg));
    ASSERT_TRUE(Press(c.confirm));
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(Shown(c.UI));
    // This time no callback is passed. The count below stays at 1, so the callback of the first
    // showing must not be kept for the second.
    ui->ShowClear(3);
    EXPECT_TRUE(Shown(c.core.bg));
    EXPECT_FALSE(c.gameTimeText->text().empty()) << "the last levels show the run's figures";
    ASSERT_TRUE(Press(c.confirm));
    EXPECT_EQ(continued, 1);
}

TEST_F(GameResultTest, PauseStopsGameTimeAndResumeRestartsIt) {
    ui->OnClickPauseButton();
    GamePauseUI* panel = ui->pauseUI.get();
    ASSERT_TRUE(panel->shown);
    const float paused = engine::Time::time();
    for (int i = 0; i < 30; ++i) app.Frame();
    EXPECT_NEAR(engine::Time::time(), paused, 1e-4f) << "game time stands still";
    // The press has to land while game time stands still, so the way out of a pause cannot depend
    // on game time advancing.
    ASSERT_TRUE(Press(panel->resumeButton));
    EXPECT_FALSE(panel->shown);
    for (int i = 0; i < 30; ++i) app.Frame();
    // Thirty frames have to bring more than 0.2 seconds, which is about 7 milliseconds of game
    // time a frame.
    EXPECT_GT(engine::Time::time(), paused + 0.2f) << "game time runs again";
}

// A full-screen popup pauses game time until its animation ends and then
// resumes it: over a pause it would resume time under the open panel.
TEST_F(GameResultTest, TheFullScreenPopupDoesNotPlayOverAPause) {
    auto* icon = engine::GameObject::CreateWith<engine::RectTransform>("Icon")->AddComponent<engine::Image>();
    ui->effectUI.popupScreenIcon = icon;
    const auto sprite = std::make_shared<engine::Sprite>();
    ui->OnClickPauseButton();
    // The camera's time scale is the state that tells a pause here; the popup is asked for once at
    // zero and once after the panel is hidden.
    ASSERT_EQ(run->camera->timeScale, 0.0f);
    ui->PlayEffectPopupScreen(sprite);
    EXPECT_EQ(icon->sprite(), nullptr) << "no popup while time stands still";
    ui->pauseUI->Hide(true);
    ui->PlayEffectPopupScreen(sprite);
    // Icon and sprite are the same as in the refused call, so the pause is the only difference.
    // Sprites are compared by address.
    EXPECT_EQ(icon->sprite(), sprite.get()) << "time runs: the popup plays";
}

} // namespace
} // namespace game::testing
