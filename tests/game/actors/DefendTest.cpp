/*
 * Checks the monsters' dodge from the outside: an actor is spawned by the fixture, told to defend,
 * stepped through simulated time and asked for its state. A started dash reports through the
 * actor's Defensing and through the ability triggers a recorder counts, so the tests compare both.
 * Simulated time moves only through app.RunFor, which lets a test stop before, inside or after a
 * dash or a cooldown. The last two tests leave the dash aside and check the figures a defend is
 * built from and the bounds of a teleport.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/MonsterController.h"
#include "game/actors/defend/Dodge.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using When = Ability::When;
using DefendKind = MonsterController::DefendKind;

constexpr int kSlime = 1;

class DefendTest : public testing::ActorFixture {
protected:
    // The move speed is put back to the settings' initial value so that the time and length of a
    // dash can be stated against the settings. A species with a speed of its own would otherwise
    // shift the moments the tests look at.
    MonsterController* Dodger() {
        MonsterController* actor = Spawn(kSlime, Stand::Harm);
        actor->moveSpeed.Attribute(GameSetting::instance()->attSetting.moveSpeed.init);
        return actor;
    }
    // Gives null both when the actor holds no defend and when it holds one that is not a Dodge, so
    // callers assert on it before use.
    Dodge* DodgeOf(MonsterController* actor) { return dynamic_cast<Dodge*>(actor->defend.get()); }
};

TEST_F(DefendTest, BindingGivesEveryMonsterADodge) {
    MonsterController* actor = Dodger();
    EXPECT_EQ(actor->defendType(), DefendKind::Dodge);
    ASSERT_NE(DodgeOf(actor), nullptr);
    EXPECT_TRUE(actor->CanDefend(0));

    // Assigning a kind through defendType swaps the defend object at once, with no frame between.
    // None leaves the pointer empty, and each query on the actor has to cope with that and answer
    // false.
    actor->defendType(DefendKind::None);
    EXPECT_EQ(actor->defend, nullptr);
    EXPECT_FALSE(actor->CanDefend(0));
    EXPECT_FALSE(actor->Defensing());
    EXPECT_FALSE(actor->Defended(false, false));
    int failed = 0;
    // A refused Defend still tells its listeners. The count of one also shows that the failure is
    // raised a single time per call.
    actor->onDefendFailed.Add([&](Monster*) { ++failed; });
    EXPECT_FALSE(actor->Defend(engine::Vector2(1, 0), 1.0f, 1.0f));
    EXPECT_EQ(failed, 1);
}

TEST_F(DefendTest, ADashCoversTheCurveAlongItsDirection) {
    MonsterController* actor = Dodger();
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    // Taken before the dash begins, because the distance is later measured as the difference from
    // this point.
    const engine::Vector3 start = actor->rigidBody->position();
    ASSERT_TRUE(actor->Defend(engine::Vector2(1, 0), 1.0f, 1.0f));
    EXPECT_TRUE(actor->Defensing());
    EXPECT_FALSE(actor->defend->CanMove());
    EXPECT_EQ(actor->faceDir, engine::Vector3(1, 0, 0));
    EXPECT_FALSE(actor->CanDefend(0)) << "no second dash while one runs";

    // 0.4 seconds at base speed.
    app.RunFor(0.3f);
    EXPECT_TRUE(actor->Defensing());
    // Brings the total to 0.5 seconds, past the 0.4 the dash lasts, while the 0.3 before it was
    // still inside.
    app.RunFor(0.2f);
    EXPECT_FALSE(actor->Defensing());
    const engine::Vector3 moved = actor->rigidBody->position() - start;
    const float distance = GameSetting::instance()->defendDistance;
    // The dash advances in whole frames along a curve, so its length is bounded and not compared
    // exactly: between 0.8 and 1.05 times the configured distance for a factor of 1.
    EXPECT_GT(moved.x, 0.8f * distance);
    EXPECT_LT(moved.x, 1.05f * distance);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    EXPECT_EQ(recorder->Count(When::WillDefend), 1);
    EXPECT_EQ(recorder->Count(When::OnDefend), 1);
    EXPECT_EQ(recorder->Count(When::OnDefended), 1);
    EXPECT_TRUE(actor->CanDefend(0)) << "monsters dodge without a cooldown";
}

TEST_F(DefendTest, AnInterruptedDashEndsWithoutItsReward) {
    MonsterController* actor = Dodger();
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    ASSERT_TRUE(actor->Defend(engine::Vector2(0, 1), 1.0f, 1.0f));
    app.RunFor(0.1f);
    // The first call finds a running dash, ends it and returns true; the second finds none and
    // returns false. Ended this way, the dash never raises OnDefended, which the count of zero
    // confirms after more frames.
    EXPECT_TRUE(actor->Defended(false, false));
    EXPECT_FALSE(actor->Defended(false, false)) << "one outcome per dash";
    app.RunFor(0.1f);
    EXPECT_FALSE(actor->Defensing());
    EXPECT_EQ(recorder->Count(When::OnDefended), 0);
}

// The dash is the dodge's own: a dodge replaced mid-dash takes its dash with
// it, and the actor moves and defends as one without it.
TEST_F(DefendTest, ADodgeReplacedMidDashEndsTheDash) {
    MonsterController* actor = Dodger();
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    ASSERT_TRUE(actor->Defend(engine::Vector2(1, 0), 1.0f, 1.0f));
    app.RunFor(0.1f);
    ASSERT_TRUE(actor->Defensing());
    actor->defendType(DefendKind::None);
    EXPECT_FALSE(actor->Defensing());
    // Longer than a full dash, so one that had outlived its dodge would have finished by now and
    // shown up as an OnDefended.
    app.RunFor(0.5f);
    EXPECT_FALSE(actor->Defensing());
    EXPECT_TRUE(actor->CanMove());
    EXPECT_EQ(recorder->Count(When::OnDefended), 0);
    actor->defendType(DefendKind::Dodge);
    EXPECT_TRUE(actor->CanDefend(0)) << "a new dodge starts afresh";
}

TEST_F(DefendTest, AnActorThatCannotMoveDoesNotDodge) {
    MonsterController* actor = Dodger();
    // This one attribute closes both doors: the query says no, and Defend itself refuses even if
    // the caller did not ask first.
    actor->moveable.Attribute(false);
    EXPECT_FALSE(actor->CanDefend(0));
    EXPECT_FALSE(actor->Defend(engine::Vector2(1, 0), 1.0f, 1.0f));
}

TEST_F(DefendTest, NoDistanceMeansNoDash) {
    MonsterController* actor = Dodger();
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    // With a distance factor of 0 the call still succeeds and raises WillDefend, but it stops
    // before OnDefend and leaves no dash running. A true result therefore does not prove that the
    // actor is dashing.
    ASSERT_TRUE(actor->Defend(engine::Vector2(1, 0), 0.0f, 1.0f)) << "pressed, then nothing to do";
    EXPECT_FALSE(actor->Defensing());
    EXPECT_EQ(recorder->Count(When::WillDefend), 1);
    EXPECT_EQ(recorder->Count(When::OnDefend), 0);
}

TEST_F(DefendTest, CooldownArithmetic) {
    MonsterController* actor = Dodger();
    Dodge* dodge = DodgeOf(actor);
    // With no cooldown set the fraction reads as complete, and both ways of shortening it return
    // false because there is nothing to shorten.
    EXPECT_FLOAT_EQ(dodge->CooldownPercentage(), 1.0f);
    EXPECT_FALSE(dodge->ResetCooldown());
    EXPECT_FALSE(dodge->CooldownElapse(0.1f));

    dodge->cooldownTime = 2.0f;
    // The start is a moment on the unscaled clock. Two seconds from here, one second run gives 1 /
    // 2 = 0.5, with a small tolerance for the length of a frame.
    dodge->cooldownStart = engine::Time::unscaledTime();
    EXPECT_FALSE(dodge->Valid());
    app.RunFor(1.0f);
    EXPECT_NEAR(dodge->CooldownPercentage(), 0.5f, 0.02f);
    EXPECT_FALSE(dodge->Valid()) << "half way through the cooldown";
    // Takes the second that is left off the cooldown, so the dodge is valid again without any more
    // time passing.
    EXPECT_TRUE(dodge->CooldownElapse(1.0f));
    EXPECT_TRUE(dodge->Valid()) << "a shortened cooldown may already be over";
    EXPECT_TRUE(dodge->ResetCooldown());
    EXPECT_FLOAT_EQ(dodge->cooldownTime, 0.0f);
}

TEST_F(DefendTest, DefendFiguresFollowTheirTags) {
    MonsterController* actor = Dodger();
    const GameSetting& settings = *GameSetting::instance();
    EXPECT_FLOAT_EQ(actor->GetDefendDistance(2.0f), settings.defendDistance * 2.0f);
    EXPECT_FLOAT_EQ(actor->GetDefendDuration(1.0f), settings.defendDuration);
    EXPECT_EQ(actor->GetDefendConsume(), 2);
    EXPECT_FLOAT_EQ(actor->GetDefendInputInterval(), 0.0f);

    auto* tags = actor->gameObject()->AddComponent<Ability>();
    Hold(actor, tags);  // a bare tag carrier in a slot counts as a learned, enabled ability
    // Tag values for distance and interval are in thousandths, while the consume value is a plain
    // count. Distance 500 scales the figure by 1.5, so a factor of 2 becomes 3; consume goes from
    // 2 to 2 + 1 = 3; interval 250 becomes 0.25 seconds.
    tags->setting = TaggedSetting({{"DefendDistance", 500}, {"DefendConsume", 1}, {"DefendInputInterval", 250}});
    tags->source = actor;
    EXPECT_FLOAT_EQ(actor->GetDefendDistance(2.0f), settings.defendDistance * 3.0f);
    EXPECT_EQ(actor->GetDefendConsume(), 3);
    EXPECT_FLOAT_EQ(actor->GetDefendInputInterval(), 0.25f);
}

// A teleport lands inside the room, ten units clear of its walls.
TEST_F(DefendTest, ATeleportIsKeptInsideTheRoom) {
    MonsterController* actor = Spawn(1, MonsterController::Stand::Harm);
    const auto setting = GameSetting::instance();
    // Half the room's extent at ten units per step of roomWidth, less the margin of ten. A width
    // of 10, say, would give 10 * 5 - 10 = 40 units to each side of the centre.
    const float halfW = static_cast<float>(setting->roomWidth) * 5.0f - 10.0f;
    const float halfH = static_cast<float>(setting->roomHeight) * 5.0f - 10.0f;
    // The room is moved off the origin so that a clamp measured from the world's origin instead of
    // the room's centre would fail here.
    room->transform()->SetPosition(engine::Vector3(100.0f, 50.0f, 0.0f));
    struct Case {
        engine::Vector3 to, landed;
    };
    // The first two cases overshoot both axes with opposite signs, so each axis and each side is
    // clamped on its own. The third is one unit from the centre and has to come through unchanged.
    for (const Case& c : {Case{{1000.0f, -1000.0f, 0.0f}, {100.0f + halfW, 50.0f - halfH, 0.0f}},
                          Case{{-1000.0f, 1000.0f, 0.0f}, {100.0f - halfW, 50.0f + halfH, 0.0f}},
                          Case{{101.0f, 49.0f, 0.0f}, {101.0f, 49.0f, 0.0f}}}) {
        ASSERT_TRUE(actor->Goto(c.to, true, false, 0.0f));
        EXPECT_FLOAT_EQ(actor->gotoPos.x, c.landed.x);
        EXPECT_FLOAT_EQ(actor->gotoPos.y, c.landed.y);
        // Ends the goto of this case, so the next one starts from an actor that is not already on
        // its way.
        actor->CancelGoto(true);
    }
}

} // namespace
} // namespace game
