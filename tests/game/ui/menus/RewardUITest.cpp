/*
 * Exercises the reward popup and the queue of cards behind it. The Show calls announce cards, the
 * first free one appears and the rest wait; closing the popup brings up the next. ForceEnqueue
 * holds cards back until Dequeue is called. The queue and the flag are static, so they outlive a
 * single test and the fixture resets them on both sides of each one. The later tests look at what
 * a single card draws: an element, a best score and a bless.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "game/settings/GameModel.h"
#include "game/ui/menus/RewardUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using Filter = ConfigDataTypes::LabFilterType;

class RewardUITest : public testing::WidgetFixture {
protected:
    // The base fixture comes first, and the reset then drops any card or hold left in the static
    // state by code that ran earlier.
    void SetUp() override {
        WidgetFixture::SetUp();
        Reset();
    }
    void TearDown() override {
        // The popup goes before the queue is cleared and before the base fixture takes down what
        // the popup lives in.
        RewardUI::DelInstance();
        Reset();
        WidgetFixture::TearDown();
    }
    static void Reset() {
        RewardUI::Clear();
        RewardUI::ForceEnqueue = false;
    }
    // What the popup shows in its name banner.
    static std::string Name() { return RewardUI::instance()->name->text(); }
    static std::string Reason() { return RewardUI::instance()->text->GetComponent<engine::Text>()->text(); }
    // Current() is tested first, so the instance is not dereferenced when no card is up.
    static bool Shown() { return RewardUI::Current() && RewardUI::instance()->gameObject()->activeSelf(); }
    // The close control, pressed as a person would.
    ::testing::AssertionResult Close() {
        ::testing::AssertionResult tapped = testing::TapAtCentre(RewardUI::instance()->closeButton->gameObject());
        // The frame lets the popup act on the tap, so callers can read the next card right after
        // Close().
        app.Frame();
        return tapped;
    }
};

TEST_F(RewardUITest, CardsAnnouncedTogetherShowOnePerCloseInTheirOrder) {
    RewardUI::ShowMedal(5, "");
    RewardUI::ShowGene(3, "for the floor");
    RewardUI::ShowFunction("100256", "", "", 2, nullptr, "Ruins", "Unlocked");
    app.Frame();
    ASSERT_TRUE(Shown()) << "the first shows at once";
    EXPECT_EQ(Name(), "5 medals");
    EXPECT_EQ(Reason(), "Well done!") << "an empty reason reads the default line";
    // The card on show has already left the queue, so three announcements leave two waiting.
    EXPECT_EQ(RewardUI::queue.size(), 2u);
    ASSERT_TRUE(Close());
    EXPECT_EQ(Name(), "3 genes");
    EXPECT_EQ(Reason(), "for the floor");
    ASSERT_TRUE(Close());
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(RewardUI::instance()->icon->gameObject()->activeSelf()) << "a function card without icon shows its texts";
    EXPECT_TRUE(RewardUI::instance()->textIcon->activeSelf());
    EXPECT_EQ(RewardUI::instance()->textIconText->text(), "Ruins");
    EXPECT_FALSE(RewardUI::instance()->center->activeSelf()) << "no name, no banner";
    ASSERT_TRUE(Close());
    EXPECT_FALSE(RewardUI::Current());
    EXPECT_FALSE(RewardUI::instance()->gameObject()->activeSelf());
}

TEST_F(RewardUITest, CardsHeldDuringARunWaitForTheReleaseAndKeepTheirOrder) {
    // While this flag is set even the first card goes into the queue, although nothing is on show.
    RewardUI::ForceEnqueue = true;
    RewardUI::ShowMedal(1, "");
    RewardUI::ShowMedal(2, "");
    RewardUI::ShowMedal(3, "");
    app.Frame();
    EXPECT_FALSE(Shown()) << "none shows while held";
    EXPECT_EQ(RewardUI::queue.size(), 3u);
    RewardUI::ForceEnqueue = false;  // the settlement
    RewardUI::Dequeue();             // the result screen releases them
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Name(), "1 medals");
    RewardUI::Dequeue();  // while one shows: nothing
    EXPECT_EQ(Name(), "1 medals");
    // Three were held and one was taken out by the first Dequeue. The second Dequeue must not take
    // another, or a card would be lost behind the one on show.
    EXPECT_EQ(RewardUI::queue.size(), 2u);
    RewardUI::ShowMedal(4, "");  // announced while one shows: waits behind the others
    ASSERT_TRUE(Close());
    EXPECT_EQ(Name(), "2 medals");
    ASSERT_TRUE(Close());
    EXPECT_EQ(Name(), "3 medals");
    ASSERT_TRUE(Close());
    EXPECT_EQ(Name(), "4 medals");
    ASSERT_TRUE(Close());
    EXPECT_FALSE(Shown());
    RewardUI::Dequeue();  // an empty queue: nothing
    EXPECT_FALSE(Shown());
}

// An element the settings do not list would open a popup with nothing on
// it; it is passed over and the next card shows instead.
TEST_F(RewardUITest, AnElementWithoutSettingsShowsNoEmptyCard) {
    RewardUI::ShowElement(Filter::IAP, 7, "");
    app.Frame();
    EXPECT_FALSE(Shown());
    RewardUI::ShowMedal(1, "");
    RewardUI::ShowElement(Filter::IAP, 7, "");
    // Behind the medal card wait an unlisted element and a listed one. A single close has to pass
    // over the former and land on the latter.
    RewardUI::ShowElement(Filter::H, 4, "");
    ASSERT_TRUE(Close());
    ASSERT_TRUE(Shown());
    EXPECT_NE(dynamic_cast<const RewardUI::ElementReward*>(RewardUI::Current()), nullptr);
    // Only the last two characters are compared, so the test does not depend on the element's own
    // name.
    EXPECT_EQ(Name().substr(Name().size() - 2), "x4") << "the listed element's card";
    ASSERT_TRUE(Close());
    EXPECT_FALSE(Shown());
}

TEST_F(RewardUITest, ABestScoreTakesTheBadgeOfTheRankItReached) {
    auto battle = std::make_shared<SimulateBattleConfig>();
    std::vector<std::shared_ptr<engine::Sprite>> badges;
    // Three levels that start at 0, 100 and 300 points, each with its own sprite so the badge can
    // be told apart by pointer.
    for (const int32_t require : {0, 100, 300}) {
        auto level = std::make_shared<SimulateBattleConfig::BattleLevel>();
        level->requireScore = require;
        badges.push_back(std::make_shared<engine::Sprite>());
        level->badge = SpriteRef(badges.back());
        battle->levels.push_back(level);
    }
    auto rankUp = std::make_shared<engine::Sprite>();
    // The settings are handed out as const, so the cast is what lets the test put its own levels
    // and rank-up icon in place.
    GameSetting& setting = const_cast<GameSetting&>(*GameSetting::instance());
    setting.simulateBattleSetting = battle;
    setting.specialIcons.rankUp = SpriteRef(rankUp);
    // The badge is that of the level after the last one passed. A score of 150 passes 0 and 100,
    // so index 2 is shown; 300 passes all three and falls back to the rank-up icon, as does -5,
    // which passes none.
    struct Case {
        int32_t score;
        engine::Sprite* badge;
    } const cases[] = {
        {50, badges[1].get()},  // past level 0: the badge of level 1
        {150, badges[2].get()},
        {300, rankUp.get()},  // the top level has none above it
        {-5, rankUp.get()},   // no level passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        RewardUI::ShowBestScore("100259", "100510", c.score);
        ASSERT_TRUE(Shown());
        const RewardUI& popup = *RewardUI::instance();
        EXPECT_EQ(popup.icon->sprite(), c.badge);
        EXPECT_EQ(popup.icon->transform()->localScale(), engine::Vector3(2.0f, 2.0f, 2.0f));
        EXPECT_EQ(popup.scoreText->text(), std::to_string(c.score));
        EXPECT_EQ(Name(), "Simulated battle");
        ASSERT_TRUE(Close());
    }
}

TEST_F(RewardUITest, ABlessShowsItsCountFromTwo) {
    // The order matters: 3 turns the number on, and the opening with 1 must turn it off again on
    // the same kind of card.
    for (const int32_t count : {3, 1}) {  // the second opening starts reset
        SCOPED_TRACE(count);
        RewardUI::ShowBless(1, count, std::nullopt);
        ASSERT_TRUE(Shown());
        const RewardUI& popup = *RewardUI::instance();
        EXPECT_TRUE(popup.blessInfo.root->activeSelf());
        EXPECT_EQ(popup.blessInfo.numText->gameObject()->activeSelf(), count > 1);
        // Only the count of 3 gets here, which is why the expected text is a literal.
        if (count > 1) {
            EXPECT_EQ(popup.blessInfo.numText->text(), "3");
        }
        ASSERT_TRUE(Close());
    }
}

} // namespace
} // namespace game
