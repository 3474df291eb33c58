/*
 * Drives the blessing screen through its intimacy thresholds, its heart sprites, a blessing and a
 * monster nobody owns. The fixture writes the static blessing rules first, then ShowKind puts the
 * species, the owned monster and its intimacy in place and opens the screen on that stored record.
 * The tests read the widgets directly, and after a click they run a few frames before they look at
 * the result. The screen and the reward window are singletons, so both are removed before the base
 * fixture is taken down.
 */
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/common/EnumTraits.h"
#include "game/data/MonsterBook.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/menus/RewardUI.h"
#include "tests/game/ui/menus/MenuScreensFixture.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game::testing {
namespace {

using Kind = MonsterFacts::Type;
using HeartType = DataManager::HeartType;

// One step of an upgrade list: the intimacy at which it is reached and the heart it gives. The
// description is a text key, which the screen turns into localized text.
std::shared_ptr<MonsterBlessSetting::HeartTypeUpgrade> Upgrade(int32_t intimacy, HeartType heart) {
    auto u = std::make_shared<MonsterBlessSetting::HeartTypeUpgrade>();
    u->intimacy = intimacy;
    u->heartType = heart;
    u->heartUpgradeDescription = "100565";
    return u;
}

// The blessing screen over species 1 of a kind chosen by each case, with
// king thresholds 20, 50, 100 and a challenge threshold of 40.
class MonsterBlessUITest : public MenuScreensFixture {
protected:
    void SetUp() override {
        MenuScreensFixture::SetUp();
        // The rules are static and outlive a test, so they are written again before each one. The
        // king list runs in ascending intimacy.
        MonsterBlessSetting& rules = DataManager::monsterBlessSetting;
        rules.maxIntimacy = 200;
        rules.blessIntimacy = {10, 20, 40};
        rules.kingHeartUpgrade = {Upgrade(20, HeartType::Weak), Upgrade(50, HeartType::Weak),
                                  Upgrade(100, HeartType::Respect)};
        rules.challengeHeartUpgrade = {Upgrade(40, HeartType::Strong)};
    }
    void TearDown() override {
        // A test may end without a screen, hence the null check. Destroying it immediately, not at
        // the end of a frame, keeps the instance from reaching the next test.
        if (MonsterBlessUI* screen = MonsterBlessUI::instance()) engine::DestroyImmediate(screen->gameObject());
        RewardUI::DelInstance();
        MenuScreensFixture::TearDown();
    }
    // The order matters: the book gets the species before a monster of it is owned, and the
    // intimacy is set on the stored record before Show draws it. back() is the record Own has just
    // added.
    MonsterBlessUI* ShowKind(Kind kind, int32_t intimacy, int32_t loyalty = 0) {
        auto species = Species(3600, HeartType::Weak);
        species->type = kind;
        MonsterBook::Set({species});
        Own(1, loyalty);
        store->data->monster.monsters.back().monster.intimacy = intimacy;
        return MonsterBlessUI::Show(store->data->monster.monsters.back());
    }
};

TEST_F(MonsterBlessUITest, TheNextHeartUpgradeAndTheSliderFollowTheKindsThresholds) {
    struct Case {
        Kind kind;
        int32_t intimacy;
        int32_t next;  // the upgrade shown, -1 none
        float slider;
        bool nextAttribute;
    };
    // A king at 30 has passed 20, so 50 is next and the slider reads 30 / 50 = 0.6. With no step
    // left, or for a kind without a list, the slider measures against maxIntimacy: a king at 100
    // reads 100 / 200 = 0.5. A threshold that is met exactly counts as passed.
    const Case cases[] = {
        {Kind::King, 30, 50, 30.0f / 50.0f, true},
        {Kind::King, 0, 20, 0.0f, true},
        {Kind::King, 100, -1, 100.0f / 200.0f, true},  // past the last threshold
        {Kind::Gift, 30, -1, 30.0f / 200.0f, true},
        {Kind::Loyalty, 150, -1, 150.0f / 200.0f, true},
        {Kind::Gift, 200, -1, 1.0f, false},  // at the most intimacy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumTraits<Kind>::Name(c.kind)) + " at " + std::to_string(c.intimacy));
        MonsterBlessUI* screen = ShowKind(c.kind, c.intimacy);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->gameObject()->name, "Singleton") << "made from its template";
        // A null upgrade is read as -1, so one comparison covers both the next step and its
        // absence.
        EXPECT_EQ(screen->upgrade ? screen->upgrade->intimacy : -1, c.next);
        EXPECT_EQ(screen->nextHeartUpgradeRoot->activeSelf(), c.next >= 0);
        if (c.next >= 0) {
            EXPECT_EQ(screen->nextHeartUpgrade->text(), "Next at " + std::to_string(c.next) + " intimacy");
        }
        EXPECT_FLOAT_EQ(screen->intimacySlider->value(), c.slider);
        EXPECT_EQ(screen->nextBlessAttRoot->activeSelf(), c.nextAttribute);
        EXPECT_EQ(screen->intimacyText->text(), "Intimacy " + std::to_string(c.intimacy));
        // Empties the account so that the next case starts with its own monster as the single
        // record.
        store->data->monster.monsters.clear();
    }
}

TEST_F(MonsterBlessUITest, AStrongHeartShowsTheLoyalHeartNextAndRunsAgainstTheMostIntimacy) {
    MonsterBlessUI* screen = ShowKind(Kind::Challenge, 60);  // past the challenge threshold: Strong
    ASSERT_NE(screen, nullptr);
    // No upgrade is left after 40, yet the row stays visible, unlike a king past the last
    // threshold: the loyal heart is announced in its place.
    EXPECT_EQ(screen->upgrade, nullptr);
    EXPECT_TRUE(screen->nextHeartUpgradeRoot->activeSelf());
    EXPECT_EQ(screen->nextHeartUpgrade->text(), Text("100566"));
    EXPECT_EQ(screen->heartUpgradeDescription->text(), Text("100565"));
    EXPECT_EQ(screen->heartUpgradeImage->sprite(), GameSetting::instance()->specialIcons.loyaltyHeart.shared().get());
    EXPECT_FLOAT_EQ(screen->intimacySlider->value(), 60.0f / 200.0f);
}

TEST_F(MonsterBlessUITest, TheHeartSpriteIsTheLoyalOneForAnyLoyaltyAboveZeroAndTheRowsLastPastIt) {
    const auto& icons = GameSetting::instance()->specialIcons;
    for (const HeartType h : {HeartType::Broken, HeartType::Weak, HeartType::Strong, HeartType::Respect, HeartType::Perfect})
        EXPECT_EQ(MonsterBlessUI::SpriteForMonster(h, 1), icons.loyaltyHeart.shared()) << static_cast<int>(h);
    // A negative loyalty picks from the row of its heart by magnitude: -1 gives entry 1, and -20
    // runs past the end and gives the last entry.
    EXPECT_EQ(MonsterBlessUI::SpriteForMonster(HeartType::Weak, -20), icons.breakingHearts.back().shared());
    EXPECT_EQ(MonsterBlessUI::SpriteForMonster(HeartType::Strong, -20), icons.breakingLoyaltyHearts.back().shared());
    // The lowest value has no positive counterpart in 32 bits, so plain negation would overflow;
    // it must still land on the last entry.
    EXPECT_EQ(MonsterBlessUI::SpriteForMonster(HeartType::Respect, INT32_MIN), icons.breakingRespectHearts.back().shared());
    EXPECT_EQ(MonsterBlessUI::SpriteForMonster(HeartType::Weak, -1), icons.breakingHearts[1].shared());
    // The icon and the blessing screen have to agree on the heart of the same monster.
    EXPECT_EQ(MonIcon::HeartSprite(HeartType::Strong, -1), MonsterBlessUI::SpriteForMonster(HeartType::Strong, -1));
}

TEST_F(MonsterBlessUITest, ABlessingRaisesTheIntimacyAndRedrawsTheScreen) {
    MonsterBlessUI* screen = ShowKind(Kind::King, 45);
    ASSERT_NE(screen, nullptr);
    // Set after the screen was drawn, so the count checked below can come from the redraw alone: 3
    // less the one spent is 2.
    store->data->blesses.monsters = {3};
    screen->OnClickBlessButton();
    Frames(3);
    // The gain is the third entry of blessIntimacy, 40, which makes 85.
    EXPECT_EQ(Mon(0).intimacy, 45 + 40);  // Purple
    EXPECT_EQ(screen->intimacyText->text(), "Intimacy 85");
    // 85 has passed the step at 50, so the next one is 100.
    EXPECT_EQ(screen->upgrade ? screen->upgrade->intimacy : -1, 100);
    EXPECT_EQ(screen->blessCountText->text(), "Blessings left: 2");
}

TEST_F(MonsterBlessUITest, AMonsterThatIsNotOwnedIsLoggedAndNothingIsFilled) {
    // The capture has to exist before Show, which logs the error while it opens.
    engine::LogCapture capture;
    MonsterData::MyMonster stranger;
    stranger.monster.id = 99;
    MonsterBlessUI* screen = MonsterBlessUI::Show(stranger);
    ASSERT_NE(screen, nullptr);
    // The screen is still returned; index -1 marks that it has no record behind it.
    EXPECT_EQ(screen->index, -1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "blessing screen: no owned monster at index -1"));
    screen->OnClickBlessButton();  // refused by the store, never a crash
    Frames(3);
}

} // namespace
} // namespace game::testing
