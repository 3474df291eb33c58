/*
 * Checks what the player writes to the interface: the defend cooldown image, the head bar, the
 * stored-bullet shaker, the power-up button and the panels. The fixture attaches a GameUI and
 * builds a small head bar over the fighting monster, with only the parts the player touches. Tests
 * then either send buttons through the input feed and run frames, or call the player directly and
 * read the widgets. A button has to be released before it can count as a new press.
 */
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerFixture.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game::testing {
namespace {

// The player's team with the in-run interface's fields the player writes.
class PlayerHudTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        ui = engine::GameObject::Create("GameUI")->AddComponent<GameUI>();
        // Assigned after the base SetUp, which builds the player without a GameUI.
        player->gameUI = ui;
        // A head bar over the fighting monster, with its frame and its stored-bullet shaker.
        engine::GameObject* barObject = engine::GameObject::CreateWith<engine::RectTransform>("HeadBar");
        bar = barObject->AddComponent<HeadBar>();
        bar->bar = static_cast<engine::RectTransform*>(
            engine::GameObject::CreateWith<engine::RectTransform>("Frame", barObject->transform())->transform());
        shaker = engine::GameObject::Create("Stored", barObject->transform())->AddComponent<ShakeableTransform>();
        bar->storeIndicatorShaker = shaker;
        // The spawned monster may already have a follower. Reuse it, so that it does not end up
        // with two.
        FollowedHeadBar* follower = first->headBar.get();
        if (!follower) {
            follower = first->gameObject()->AddComponent<FollowedHeadBar>();
            first->headBar = follower;
        }
        // The player reaches the bar along first, headBar and ui, so this link makes the parts
        // above visible to it.
        follower->ui = bar;
    }
    void Learn(const char* tag, int32_t value) {
        ASSERT_TRUE(player->LearnCertainAbility(TaggedSetting({{tag, value}}), false,
                                                std::numeric_limits<int32_t>::max(), false,
                                                MonsterController::LearnTrigger::None));
    }

    GameUI* ui = nullptr;
    HeadBar* bar = nullptr;
    ShakeableTransform* shaker = nullptr;
};

TEST_F(PlayerHudTest, TheDefendCooldownFillsItsImageInUnscaledTime) {
    auto* image = engine::GameObject::CreateWith<engine::RectTransform>("Cooldown")->AddComponent<engine::Image>();
    input->defenseCooldownImage = image;
    // The button is down for a single frame, so the cooldown that is measured belongs to one
    // defend.
    engine::InputFeed::PressButton("Act2");
    app.Frame();
    engine::InputFeed::ReleaseButton("Act2");
    // Twenty frames, about a third of a second, bring the dash far enough for the image to show
    // the cooldown.
    for (int i = 0; i < 20; ++i) app.Frame();
    EXPECT_LT(image->fillAmount(), 1.0f) << "cooling down";
    // The flag is up while a ready signal is still owed and drops when the signal fires.
    EXPECT_TRUE(player->defendCooldownNotify);
    const float cooldown = GameSetting::instance()->playerDefenseCooldown;
    app.RunFor(cooldown + 1.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_FALSE(player->defendCooldownNotify) << "the ready signal fired once";
}

TEST_F(PlayerHudTest, TheHeadBarFollowsTheFloorsHideDraw) {
    // The sums 0 and 1000 are the two ends of the draw, so the result does not depend on chance.
    struct Case {
        int32_t sum;
        bool shown;
    } cases[] = {{0, false}, {1000, true}};
    // Each round first forgets every ability but the one in the first slot. Otherwise the tag of
    // an earlier round would add to the sum.
    for (const Case& c : cases) {
        while (player->abilities.size() > 1) player->ForgetAbility(static_cast<int32_t>(player->abilities.size()) - 1, false);
        Learn("HideHeadBar", c.sum);
        // The choice is made on entering a floor, so learning the tag alone is not enough.
        player->EnterNewFloor();
        EXPECT_EQ(player->DisplayPlayerHealthBar(), c.shown) << c.sum;
        EXPECT_EQ(bar->bar->gameObject()->activeSelf(), c.shown) << c.sum;
    }
}

TEST_F(PlayerHudTest, AShotWithoutBulletsShakesTheStoredIndicator) {
    first->m_attackAction.plus = 2;
    player->exceedBullets = 1;
    player->bullets.clear();
    player->storedBullets = 0;
    // CanPlayShot is more than a question: when it refuses for want of bullets, it also shakes the
    // indicator.
    EXPECT_FALSE(player->CanPlayShot());
    EXPECT_GT(shaker->trauma, 0.0f);
}

TEST_F(PlayerHudTest, ThePowerUpCommandClicksTheButtonOnlyWhenAvailable) {
    auto* button = engine::GameObject::CreateWith<engine::RectTransform>("PowerUp")->AddComponent<engine::Button>();
    powerUp->powerUpButton = button;
    int clicks = 0;
    // The listener starts the power-up, so the test follows the whole path from command through
    // button to effect.
    button->onClick.AddListener([&] {
        ++clicks;
        powerUp->DoPowerUp();
    });
    engine::InputFeed::PressButton("PowerUp");
    app.Frame();
    engine::InputFeed::ReleaseButton("PowerUp");
    app.Frame();
    EXPECT_EQ(clicks, 0) << "outside battle";
    // A command that cannot be carried out must still leave the queue, or it would go off later,
    // once battle begins.
    EXPECT_TRUE(input->inputs.empty()) << "removed without effect";

    player->battle = true;
    // The store is filled up to the bullet attribute, which together with battle makes the
    // power-up available.
    player->SetStoredBullet(player->bullet.Attribute());
    engine::InputFeed::PressButton("PowerUp");
    app.Frame();
    engine::InputFeed::ReleaseButton("PowerUp");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(powerUp->InPowerUp());
    // Leaving battle ends a running power-up within the following second.
    player->battle = false;
    app.RunFor(1.0f);
    EXPECT_FALSE(powerUp->InPowerUp());
}

TEST_F(PlayerHudTest, AttackCostColoursTheSimplifiedPip) {
    AttackCost* cost = input->gameObject()->AddComponent<AttackCost>();
    cost->costColor = engine::Color::red;
    cost->plusColor = engine::Color::green;
    cost->SetCost(11, 0, 0);
    // Without a plus the pip takes the cost colour. In the second call a plus of 12 wins over the
    // cost of 4.
    EXPECT_EQ(cost->simplifiedPointNumColor, engine::Color::red);
    cost->SetCost(4, 12, 0);
    EXPECT_EQ(cost->simplifiedPointNumColor, engine::Color::green);
}

TEST_F(PlayerHudTest, AFightHidesTheMainPanelAndAClearShowsItWithItsEffect) {
    player->OnStartFight();
    EXPECT_EQ(ui->popsHidden, 1);
    player->OnClearFight();
    EXPECT_EQ(ui->effectsDone, 1);
    EXPECT_TRUE(ui->dirty);
}

TEST_F(PlayerHudTest, OpeningThePlayerPanelStopsThePlayer) {
    // Put a command in the queue first, so that finding it empty below proves it was cleared.
    input->AddInputCommand(GameInput::InputCommand::Shoot);
    player->ShowPlayerInfo();
    EXPECT_TRUE(ui->playerInfo.shown);
    // Opened by the player itself, the panel carries no lesson on offer.
    EXPECT_FALSE(ui->playerInfo.offers);
    EXPECT_EQ(ui->playerInfo.mode, 0);
    EXPECT_TRUE(input->inputs.empty()) << "the commands are cleared";
    ui->HideAllPop(true);
    EXPECT_FALSE(ui->playerInfo.shown);
}

} // namespace
} // namespace game::testing
