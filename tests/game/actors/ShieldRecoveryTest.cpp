/*
 * Checks how an actor's emptied shield fills again over simulated time. The tests take an actor
 * whose SD is 0, start or stop recovery through the shield calls, the auto recovery stat or the
 * enabled state, then run frames and compare SD and DoingShield. The waits end just before or just
 * after a gain is due, so a changed delay or interval shows up as a wrong SD.
 */
#include <gtest/gtest.h>

#include "game/actors/MonsterController.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;

constexpr int kSlime = 1;

class ShieldRecoveryTest : public testing::ActorFixture {
protected:
    // An actor with a shield of 10 points, emptied.
    MonsterController* Shielded() {
        MonsterController* actor = Spawn(kSlime, Stand::Help);
        actor->shield.Attribute(10);
        actor->SD = 0;
        // SD was written directly, so the broken flag is set by hand to match the empty shield.
        actor->inShieldBreak.Attribute(true);
        return actor;
    }
};

TEST_F(ShieldRecoveryTest, RecoversAFifthPerTickAfterItsDelay) {
    MonsterController* actor = Shielded();
    actor->Shield(false);
    EXPECT_TRUE(actor->DoingShield());
    app.RunFor(0.9f);
    EXPECT_EQ(actor->SD, 0) << "nothing before the one-second delay";
    app.RunFor(0.2f);
    EXPECT_EQ(actor->SD, 2);
    // A fifth of 10 is 2. With gains at about 1.0 s and every half second after, SD is 2 at 1.1 s,
    // 4 at 1.6 s and full by 3.0 s, inside the 3.6 s this test runs.
    app.RunFor(0.5f);
    EXPECT_EQ(actor->SD, 4);
    EXPECT_TRUE(actor->inShieldBreak.Attribute()) << "broken until full again";
    app.RunFor(2.0f);
    EXPECT_EQ(actor->SD, 10);
    EXPECT_FALSE(actor->inShieldBreak.Attribute());
    EXPECT_FALSE(actor->DoingShield());
}

TEST_F(ShieldRecoveryTest, TheFactorLengthensBothWaits) {
    MonsterController* actor = Shielded();
    actor->shieldRecover.Attribute(2.0f);
    actor->Shield(false);
    app.RunFor(1.9f);
    EXPECT_EQ(actor->SD, 0);
    app.RunFor(0.2f);
    EXPECT_EQ(actor->SD, 2);
    // With factor 2 the gains are due at about 2.0 s and 3.0 s, so SD is still 2 at 2.9 s and 4 at
    // 3.2 s.
    app.RunFor(0.8f);
    EXPECT_EQ(actor->SD, 2);
    app.RunFor(0.3f);
    EXPECT_EQ(actor->SD, 4);
}

TEST_F(ShieldRecoveryTest, SwitchingOnWithRecoverFillsAtOnce) {
    MonsterController* actor = Shielded();
    actor->Shield(true);
    EXPECT_EQ(actor->SD, 10);
    EXPECT_FALSE(actor->DoingShield());
    actor->Shield(true);
    EXPECT_EQ(actor->SD, 10) << "a shield already on is left alone";
}

TEST_F(ShieldRecoveryTest, StopsWithoutAutoRecoveryAndResumesWithIt) {
    MonsterController* actor = Shielded();
    actor->Shield(false);
    app.RunFor(1.1f);
    ASSERT_EQ(actor->SD, 2);
    auto zone = actor->shieldAutoRecover.GetModifyZone();
    zone->Attribute(false);
    actor->shieldAutoRecover.Attribute();  // the stat notifies when read
    EXPECT_FALSE(actor->DoingShield());
    app.RunFor(2.0f);
    EXPECT_EQ(actor->SD, 2);
    zone->Attribute(true);
    actor->shieldAutoRecover.Attribute();
    EXPECT_TRUE(actor->DoingShield());
    app.RunFor(1.1f);
    EXPECT_EQ(actor->SD, 4) << "the delay again before the first gain";
}

TEST_F(ShieldRecoveryTest, DisablingStopsItAndEnablingRestartsIt) {
    MonsterController* actor = Shielded();
    actor->Shield(false);
    actor->SetEnabled(false);
    EXPECT_FALSE(actor->DoingShield());
    app.RunFor(2.0f);
    EXPECT_EQ(actor->SD, 0);
    actor->SetEnabled(true);
    EXPECT_TRUE(actor->DoingShield());
    app.RunFor(1.1f);
    EXPECT_EQ(actor->SD, 2);
}

TEST_F(ShieldRecoveryTest, AForcedStartRestartsTheDelay) {
    MonsterController* actor = Shielded();
    actor->Shield(false);
    app.RunFor(0.8f);
    actor->TryDoShield(false);  // running: left alone
    actor->TryDoShield(true);
    // The forced start came at 0.8 s, which moves the first gain to about 1.8 s: nothing at 1.6 s,
    // 2 points at 1.9 s.
    app.RunFor(0.8f);
    EXPECT_EQ(actor->SD, 0) << "the delay counts from the forced start";
    app.RunFor(0.3f);
    EXPECT_EQ(actor->SD, 2);
}

TEST_F(ShieldRecoveryTest, NothingStartsWhenOffOrFull) {
    MonsterController* actor = Shielded();
    actor->TryDoShield(false);
    EXPECT_FALSE(actor->DoingShield()) << "shield off";
    actor->Shield(true);
    actor->TryDoShield(true);
    EXPECT_FALSE(actor->DoingShield()) << "shield full";
    actor->Unshield();
    // With the shield off, the return value reports that none of the 5 points were gained.
    EXPECT_EQ(actor->IncShield(5, false), 0);
}

} // namespace
} // namespace game
