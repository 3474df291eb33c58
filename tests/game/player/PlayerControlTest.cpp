/*
 * Drives the player through fed input and direct calls, and checks what the next frames make of
 * it. Buttons become commands in the input's queue, which the player works in order when it can
 * act and which otherwise wait. Around that path lie the tests for team slots, shot cost and debt,
 * the joystick and its rivalry with widgets, the cost pips and the distance trigger. Further
 * fixtures cover the dodge cooldown, the power-up and braking. Several tests set player fields
 * directly to reach a state, so the order of those lines matters.
 */
#include <gtest/gtest.h>

#include "engine/input/InputFeed.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerFixture.h"
#include "game/settings/GameSetting.h"

namespace game::testing {
namespace {

using Command = GameInput::InputCommand;

class PlayerControlTest : public PlayerFixture {};

TEST_F(PlayerControlTest, TheTeamHoldsTwoAndTheFirstFights) {
    EXPECT_EQ(player->GetTeamMemCount(), 2);
    EXPECT_EQ(player->fighting, 0);
    // Both monsters share the player as their controller, but just the fighting one is active and
    // listed in the room; the idle one must be neither.
    EXPECT_EQ(player->Monster(), first);
    EXPECT_EQ(player->GetIdleMonsterIndex(), 1);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf()) << "the idle monster waits hidden";
    EXPECT_TRUE(room->HasMonster(first));
    EXPECT_FALSE(room->HasMonster(second));
    EXPECT_EQ(first->Controller(), player);
    EXPECT_EQ(second->Controller(), player);
}

// A boss room's entry scene holds the player (disabled) while the team joins
// the room: nothing may start a routine then, and enabling gives control back.
TEST_F(PlayerControlTest, JoiningARoomWhileHeldStartsNoRoutineAndEnablingGivesControlBack) {
    // Opened before the room change, so that an error logged while the monster joins is counted as
    // well.
    engine::LogCapture log;
    room->inActive = true;  // the current room, as a room move leaves it
    player->SetEnabled(false);
    // Taking the monster out first makes AddMonster a real join, which is the step that must stay
    // quiet on a disabled player.
    room->RemoveMonster(first);
    ASSERT_TRUE(room->AddMonster(first));
    player->IncExceedBullet(1);  // a bullet change would start the reload
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "no routine started on a held player";
    EXPECT_FALSE(player->controlable.Attribute());
    player->SetEnabled(true);
    EXPECT_TRUE(player->controlable.Attribute());
    // One more frame shows that nothing left over from the held time takes control away again.
    app.Frame();
    EXPECT_TRUE(player->controlable.Attribute());
}

TEST_F(PlayerControlTest, SlotPredicatesAnswerBySlot) {
    // GetSlots filters the slots by the predicate it is given. With two members and the first
    // fighting, NotFight leaves slot 1 alone.
    const auto notFight = player->GetSlots(PlayerController::NotFight);
    ASSERT_EQ(notFight.size(), 1u);
    EXPECT_EQ(notFight[0], player->monsters[1].get());
    EXPECT_EQ(player->GetSlots(PlayerController::NotEmptyAndNotFight).size(), 1u);
    EXPECT_EQ(player->GetSlots(PlayerController::All).size(), 2u);
    // A null predicate selects nothing; it does not stand for All.
    EXPECT_TRUE(player->GetSlots(nullptr).empty());
}

TEST_F(PlayerControlTest, TheSecondButtonExchangesThenShootsInOneFrame) {
    engine::InputFeed::PressButton("Act5");
    app.Frame();
    EXPECT_EQ(player->fighting, 1);
    EXPECT_EQ(player->Monster(), second);
    EXPECT_TRUE(player->Shooting()) << "the shot starts in the frame of the exchange";
    // The command has been used up, but shootingSec stays set because the button is still held
    // down.
    EXPECT_TRUE(input->inputs.empty());
    EXPECT_TRUE(input->shootingSec);
}

TEST_F(PlayerControlTest, ARefusedExchangeKeepsShootAndStopInOrder) {
    player->controlable.Attribute(false);  // cannot act: no exchange
    engine::InputFeed::PressButton("Act5");
    app.Frame();
    engine::InputFeed::ReleaseButton("Act5");
    app.Frame();
    // Neither command is lost or merged while the exchange is refused. Dropping the shot or
    // swapping the two would leave the player shooting after the button is up.
    ASSERT_EQ(input->inputs.size(), 2u);
    EXPECT_EQ(input->inputs[0], Command::ShootSec);
    EXPECT_EQ(input->inputs[1], Command::StopShootSec);
    EXPECT_EQ(player->fighting, 0);

    player->controlable.Attribute(true);
    // A single frame works the whole queue: exchange, shot, stop. That is why the second monster
    // fights now and yet no shot is running.
    app.Frame();
    EXPECT_EQ(player->fighting, 1);
    EXPECT_TRUE(input->inputs.empty()) << "both were worked, the shot then its stop";
    EXPECT_FALSE(player->Shooting());
}

TEST_F(PlayerControlTest, CommandsAreDroppedWhileTheInputIsInactive) {
    // The pointer handler is called directly, since it must cope with an inactive object. It sets
    // the flag but queues no command that would fire later.
    input->gameObject()->SetActive(false);
    input->OnShootPointerDown();
    EXPECT_TRUE(input->inputs.empty());
    EXPECT_TRUE(input->shooting) << "the flag is still set";
}

TEST_F(PlayerControlTest, TheShotCostIsCutByQuarters) {
    struct Case {
        int reduce, cost;
    } cases[] = {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {6, 0}};
    first->m_attackAction.cost = 3;
    first->m_attackAction.plus = 4;
    for (const Case& c : cases) {
        // The attribute is set anew for each case and does not add up, so the cases do not depend
        // on their order.
        player->bulletCostReduce.Attribute(c.reduce);
        auto info = player->GetShotInfo(first);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->cost, c.cost) << c.reduce;
        EXPECT_EQ(info->plus, std::max(4 - c.reduce, 0)) << c.reduce;
    }
}

TEST_F(PlayerControlTest, TheShotGateRefusesADebtItCannotPay) {
    first->m_attackAction.plus = 2;
    // One bullet is owed while both the loaded bullets and the reserve are empty, so nothing can
    // pay for it.
    player->exceedBullets = 1;
    player->bullets.clear();
    player->storedBullets = 0;
    EXPECT_FALSE(player->CanPlayShot());
    // Shoot has to agree with CanPlayShot, or a caller that skips the question could fire on an
    // unpaid debt.
    EXPECT_FALSE(player->Shoot(false, false, 1.0f));
    player->exceedBullets = 0;
    // The shot's own plus of 2 does not block it: an existing debt closes the gate, not the one
    // this shot would make.
    EXPECT_TRUE(player->CanPlayShot()) << "without a debt the shot may go";
}

TEST_F(PlayerControlTest, TheJoystickClampsToLengthOne) {
    joystick->areaMin = {0, 0};
    joystick->areaMax = {500, 500};
    joystick->radius = 100;
    // The touch at x = 50 is nearer to the edge than the radius of 100, so the centre moves to 0 +
    // 100 = 100. Directions are measured from there and not from the finger's first position.
    engine::InputFeed::TouchBegin(0, {50, 300});
    app.Frame();
    EXPECT_FLOAT_EQ(joystick->center.x, 100.0f) << "the background stays inside the area";
    EXPECT_TRUE(joystick->backgroundShown);
    // The finger is 300 from the centre, three times the radius, so the direction is held at
    // length 1.
    engine::InputFeed::TouchMove(0, {400, 300});
    app.Frame();
    EXPECT_NEAR(joystick->Direction().x, 1.0f, 1e-5);
    EXPECT_NEAR(joystick->Direction().magnitude(), 1.0f, 1e-5);
    engine::InputFeed::TouchBegin(1, {300, 300});
    app.Frame();
    EXPECT_EQ(joystick->touch, 0) << "a second finger is ignored";
    // Inside the radius the length is proportional: (150 - 100) / 100 = 0.5. The input passes the
    // same value on as the moving direction.
    engine::InputFeed::TouchMove(0, {150, 300});
    app.Frame();
    EXPECT_NEAR(joystick->Direction().x, 0.5f, 1e-5);
    EXPECT_NEAR(input->GetMovingDirection().x, 0.5f, 1e-5);
    engine::InputFeed::TouchEnd(0);
    app.Frame();
    // A touch of -1 means that no finger holds the stick, since 0 is a valid finger id.
    EXPECT_EQ(joystick->touch, -1);
    EXPECT_FLOAT_EQ(joystick->Direction().magnitude(), 0.0f);
    EXPECT_FALSE(joystick->backgroundShown);
}

TEST_F(PlayerControlTest, ATouchThatBeginsOnAWidgetIsNotTheJoysticks) {
    joystick->areaMin = {0, 0};
    joystick->areaMax = {500, 500};
    joystick->radius = 100;
    // Fixed so that the offsets below are known: the middle of a 1080 by 1920 screen is (540,
    // 960).
    engine::Screen::SetResolution(1080, 1920);
    engine::GameObject* screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
    screen->AddComponent<engine::Canvas>();
    screen->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* button = engine::GameObject::CreateWith<engine::RectTransform>("Button", screen->transform());
    // transform() gives the base type, while size and anchored position belong to RectTransform.
    auto* rect = dynamic_cast<engine::RectTransform*>(button->transform());
    rect->SetSizeDelta({200, 200});
    rect->SetAnchoredPosition({100 - 540, 300 - 960});  // centred at (100, 300), inside the stick's area
    button->AddComponent<engine::Image>();
    int clicks = 0;
    button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    app.Frame();
    // Makes sure that the button really is the top widget at that point; otherwise the refusal
    // below could have another cause.
    ASSERT_EQ(engine::EventSystem::current()->RaycastTop({100, 300}), button);
    engine::InputFeed::TouchBegin(0, {100, 300});
    app.Frame();
    EXPECT_EQ(joystick->touch, -1) << "the button took the touch";
    EXPECT_TRUE(engine::EventSystem::current()->IsPointerOverGameObject(0));
    engine::InputFeed::TouchEnd(0);
    app.Frame();
    // The touch that the stick refused must still reach the button as a full press and release.
    EXPECT_EQ(clicks, 1);
    // Beside the button the stick takes it.
    engine::InputFeed::TouchBegin(1, {400, 300});
    // The button covers x from 0 to 200, so a touch at x = 400 misses it but is still inside the
    // stick's area.
    app.Frame();
    EXPECT_EQ(joystick->touch, 1);
    engine::InputFeed::TouchEnd(1);
    app.Frame();
}

TEST_F(PlayerControlTest, AttackCostPips) {
    AttackCost* cost = input->gameObject()->AddComponent<AttackCost>();
    using Pip = AttackCost::Pip;
    // The pips are filled from the left: 0 to 2 for the cost of 3, 3 and 4 for the plus of 2, and
    // the rest hidden.
    cost->SetCost(3, 2, 0);
    EXPECT_EQ(cost->points[2], Pip::Cost);
    EXPECT_EQ(cost->points[3], Pip::Plus);
    EXPECT_EQ(cost->points[5], Pip::Hidden);
    EXPECT_FALSE(cost->simplifiedPoint);
    // Eleven do not fit as single pips, so one pip with a number stands for them.
    cost->SetCost(11, 0, 0);
    EXPECT_TRUE(cost->simplifiedPoint);
    EXPECT_EQ(cost->simplifiedPointNum, "x11");
    EXPECT_EQ(cost->simplifiedPointImg, Pip::Cost);
    // With 4 and 12 the number and the image both come from the plus part, not from the sum of 16.
    cost->SetCost(4, 12, 0);
    EXPECT_EQ(cost->simplifiedPointNum, "x12");
    EXPECT_EQ(cost->simplifiedPointImg, Pip::Plus);
}

TEST_F(PlayerControlTest, MovingHundredsInBattleFiresTheTriggerPerHundred) {
    TriggerRecorder* rec = AddRecorder(player);
    player->battle = true;
    // Set to where the monster stands, so that the distance counted in the next frame is exactly
    // the move of 250.
    player->lastPosition = first->transform()->position();
    first->transform()->SetPosition(first->transform()->position() + engine::Vector3(250, 0, 0));
    app.Frame();
    // One jump can cross several hundreds: 250 fires the trigger twice and leaves 50 for the next
    // moves, instead of firing once and dropping the rest.
    EXPECT_EQ(rec->Count(Ability::When::OnPlayerMoved100MInBattle), 2);
    EXPECT_NEAR(player->movedDistance, 50.0f, 0.5f);
}

TEST_F(PlayerControlTest, ExchangeIsRefusedWithOneMemberOrDuringAShot) {
    player->doingShot = true;
    EXPECT_FALSE(player->Exchange());
    player->doingShot = false;
    // Two exchanges in a row return to slot 0, so the refusal before them came from the running
    // shot alone.
    EXPECT_TRUE(player->Exchange());
    EXPECT_EQ(player->fighting, 1);
    EXPECT_TRUE(player->Exchange());
    EXPECT_EQ(player->fighting, 0);
    // With slot 1 deleted there is no one to change to.
    EXPECT_TRUE(player->DeleteMonster(1));
    EXPECT_FALSE(player->Exchange());
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

class PlayerDefendTest : public PlayerFixture {};

TEST_F(PlayerDefendTest, ADodgeIsRefusedBeforeItsCooldownEndsInUnscaledTime) {
    GameSetting::instance()->playerDefenseCooldown = 1.0f;
    ASSERT_TRUE(player->defend);
    ASSERT_TRUE(player->defend->Press(engine::Vector2(1, 0), 1.0f, 1.0f));
    // The dodge itself has to end first, because the cooldown measured below starts from there.
    ASSERT_TRUE(app.RunUntil([&] { return !player->defend->Doing(); }, 600));
    const float start = engine::Time::unscaledTime();
    engine::Time::SetTimeScale(0.25f);  // slow motion does not lengthen it
    // At a scale of 0.25, 0.6 unscaled seconds are just 0.15 scaled ones. A cooldown on scaled
    // time would read about 0.15 below instead of 0.6.
    ASSERT_TRUE(app.RunUntil([&] { return engine::Time::unscaledTime() - start >= 0.6f; }, 600));
    EXPECT_NEAR(player->defend->CooldownPercentage(), 0.6f, 0.03f);
    EXPECT_FALSE(player->defend->Press(engine::Vector2(1, 0), 1.0f, 1.0f));
    ASSERT_TRUE(app.RunUntil([&] { return player->defend->CooldownPercentage() >= 1.0f; }, 600));
    EXPECT_LE(engine::Time::unscaledTime() - start, 1.1f);
    // The time scale is global to the engine, so it is put back before the test ends.
    engine::Time::SetTimeScale(1.0f);
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

class PlayerPowerUpTest : public PlayerFixture {};

// The power-up doubles whatever the attack speed is, and leaves it as it was.
TEST_F(PlayerPowerUpTest, ThePowerUpDoublesTheAttackSpeedWhileItRuns) {
    // The power-up is refused outside battle.
    player->battle = true;
    for (const float base : {1.0f, 1.5f}) {
        SCOPED_TRACE(base);
        player->attackSpeed.Attribute(base);
        // Read back instead of using base, so that the check holds for whatever value the
        // attribute really gives.
        const float speed = player->attackSpeed.Attribute();
        ASSERT_GT(speed, 0.0f);
        // Filled again on each pass, since the pass before ended its power-up by emptying the
        // reserve.
        player->SetStoredBullet(player->bullet.Attribute());
        ASSERT_TRUE(powerUp->PowerUp());
        EXPECT_FLOAT_EQ(player->attackSpeed.Attribute(), 2.0f * speed);
        player->SetStoredBullet(0);  // an empty reserve ends it
        ASSERT_TRUE(app.RunUntil([&] { return !powerUp->InPowerUp(); }, 600));
        EXPECT_FLOAT_EQ(player->attackSpeed.Attribute(), speed) << "back after it";
    }
}

TEST_F(PlayerPowerUpTest, ThePowerUpLoadsAStoredBulletEveryInterval) {
    player->battle = true;
    player->SetStoredBullet(player->bullet.Attribute());
    const int stored = player->storedBullets;
    // The test watches two loads, so the reserve must hold at least 2.
    ASSERT_GT(stored, 1);
    ASSERT_TRUE(powerUp->PowerUpAvailable());
    // Emptying the loaded bullets makes room, so that the power-up has somewhere to put what it
    // takes from the reserve.
    player->bullets.clear();
    ASSERT_TRUE(powerUp->PowerUp());
    EXPECT_TRUE(powerUp->InPowerUp());
    EXPECT_FALSE(powerUp->PowerUpAvailable()) << "not while it runs";
    // The first load happens inside PowerUp itself, before a frame has run; the interval counts
    // from there to the second.
    EXPECT_EQ(player->storedBullets, stored - 1) << "the first at once";
    const float start = engine::Time::time();
    ASSERT_TRUE(app.RunUntil([&] { return player->storedBullets == stored - 2; }, 600));
    EXPECT_NEAR(engine::Time::time() - start, 0.3f, 0.05f);
    player->battle = false;  // leaving the fight ends it
    ASSERT_TRUE(app.RunUntil([&] { return !powerUp->InPowerUp(); }, 600));
    EXPECT_FALSE(powerUp->PowerUp()) << "out of battle it is not available";
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

class PlayerMoveTest : public PlayerFixture {};

TEST_F(PlayerMoveTest, BrakingAtZeroSpeedNeverSpeedsTheBodyUp) {
    engine::Rigidbody* body = player->rigidBody.get();
    ASSERT_TRUE(body);
    // Without drag, a loss of speed cannot be put down to it.
    player->drag.Attribute(0.0f);
    player->globalMoveSpeed.Attribute(0.0f);  // a steering of zero speed
    GameSetting::instance()->attSetting.idleMoveSpeed = 0.0f;
    body->SetVelocity(engine::Vector3(5, 0, 0));
    player->Move(engine::Vector3(1, 0, 0));
    // Taken after Move and before ApplyMove, so it is the speed the body has before the steering
    // acts on it.
    const float before = body->velocity().magnitude();
    player->ApplyMove();
    app.Frame();
    // The body must get strictly slower; an unchanged speed fails as well.
    EXPECT_LT(body->velocity().magnitude(), before);
}

} // namespace
} // namespace game::testing
