// The actor's shot loop over real frames: the attack animation paces it and
// its Attack event fires the shot; interrupts, scripted attacks, the ring
// attack and the ammunition operations the shots rely on.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using BuffType = MonsterController::BuffType;
constexpr int kSlime = 1;

// Tests here start from a spawned actor and read its public state after running frames, because a
// shot leaves at an animation event and not inside the Shoot call.
class ShotLoopTest : public testing::ActorFixture {
protected:
    // A Harm actor with its magazine loaded and one frame already run, so a refused shot in a test
    // cannot be blamed on missing ammunition.
    MonsterController* Shooter() {
        MonsterController* actor = Spawn(kSlime, Stand::Harm);
        actor->LoadAllBullet();
        app.Frame();
        return actor;
    }
    static int Shots(MonsterController* actor) {
        const auto* list = actor->Monster()->BulletsForTemplate(actor->Monster()->mainBullet());
        return list ? static_cast<int>(list->size()) - 1 : 0;
    }
};

TEST_F(ShotLoopTest, ASingleShotLeavesAtTheAnimationsAttackEvent) {
    MonsterController* actor = Shooter();
    int fired = 0;
    int played = 0;
    actor->onShotBullet.Add([&](const MonsterController::BulletEffects*) { ++fired; });
    actor->onPlayShoot.Add([&] { ++played; });
    ASSERT_GT(actor->Monster()->GetAttackAnimationLength(), 0.0f);
    ASSERT_TRUE(actor->Shoot(true, false, 1.0f));
    EXPECT_TRUE(actor->DoingShot());
    EXPECT_EQ(played, 1);
    EXPECT_EQ(fired, 0) << "not when the animation starts";
    // GetAttackSpeed gives attacks per second, so its inverse is the length of one attack. The
    // extra 0.1 s lets the loop notice the end.
    const float duration = 1.0f / actor->GetAttackSpeed(1.0f);
    app.RunFor(duration + 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(actor->DoingShot()) << "one attack, then the loop ends";
}

TEST_F(ShotLoopTest, ContinuousShootingRepeatsUntilStoppedAndAControlBuffInterruptsIt) {
    MonsterController* actor = Shooter();
    int fired = 0;
    actor->onShotBullet.Add([&](const MonsterController::BulletEffects*) { ++fired; });
    ASSERT_TRUE(actor->Shoot(false, false, 1.0f));
    EXPECT_FALSE(actor->Shoot(true, false, 1.0f)) << "a single shot during continuous shooting is refused";
    const float duration = 1.0f / actor->GetAttackSpeed(1.0f);
    // Two and a half attack lengths contain at least two attack events wherever the event sits in
    // the clip, so the check needs no exact count.
    app.RunFor(duration * 2.5f);
    EXPECT_GE(fired, 2);
    actor->InsertBuff(BuffType::Frozen, Buff::RemoveType::Duration, Buff::StackType::Auto, 1.0f, 0, 1);
    // The buff must clear both states: the attack in progress and the wish to go on shooting. If
    // Shooting stayed true, the loop could start again.
    EXPECT_FALSE(actor->DoingShot());
    EXPECT_FALSE(actor->Shooting());
}

TEST_F(ShotLoopTest, AScriptedAttackWithoutItsEventDoesNotHoldTheActor) {
    {
        MonsterController* actor = Shooter();
        actor->Monster()->animator->SetRuntimeAnimatorController(nullptr);  // no clip, no event
        bool called = false;
        actor->Shoot([&] { called = true; }, 1.0f);
        EXPECT_TRUE(actor->PlayingAttackShoot());
        EXPECT_TRUE(actor->InBuff(BuffType::Rage));
        // With no event to end the attack, only the passing of time can. The callback is dropped
        // and not run late, and the Rage goes too, or the actor would stay blocked.
        app.RunFor(1.0f);
        EXPECT_FALSE(actor->PlayingAttackShoot());
        EXPECT_FALSE(actor->InBuff(BuffType::Rage)) << "the claimed Rage ends with it";
        EXPECT_FALSE(called);
        EXPECT_TRUE(actor->Shoot(true, false, 1.0f)) << "the actor attacks again";
    }
    {
        // A second actor is needed because this half kills its subject while the scripted attack
        // is still pending.
        MonsterController* actor = Shooter();
        actor->Shoot([] {}, 1.0f);
        actor->Kill(nullptr);
        EXPECT_FALSE(actor->PlayingAttackShoot()) << "a dying actor drops its scripted attack";
        EXPECT_FALSE(actor->DoingShot());
    }
}

TEST_F(ShotLoopTest, AScriptedAttackRunsItsCallbackAtTheEventAndEndsItsRage) {
    MonsterController* actor = Shooter();
    bool called = false;
    actor->Shoot([&] { called = true; }, 1.0f);
    actor->Interrupt(true, true);
    EXPECT_TRUE(actor->PlayingAttackShoot()) << "an interrupt waits for the scripted attack";
    // The interrupt left the attack in place, so its event still arrives within 0.6 s, runs the
    // callback once reached and releases the Rage.
    app.RunFor(0.6f);
    EXPECT_TRUE(called);
    EXPECT_FALSE(actor->PlayingAttackShoot());
    EXPECT_FALSE(actor->InBuff(BuffType::Rage));
}

TEST_F(ShotLoopTest, AZeroAttackSpeedRefusesToShoot) {
    MonsterController* actor = Shooter();
    int failed = 0;
    actor->onShootFailed.Add([&](Monster*) { ++failed; });
    // A decrease of 100 takes the whole speed away. Shoot has to refuse here, since an attack
    // length of 1 / speed would have no finite value.
    actor->speedDec.Attribute(100.0f);
    EXPECT_FLOAT_EQ(actor->GetAttackSpeed(1.0f), 0.0f);
    EXPECT_FALSE(actor->Shoot(true, false, 1.0f));
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(actor->DoingShot());
}

TEST_F(ShotLoopTest, RingAttacksSplitTheirBulletsAndOweTheRemainder) {
    struct Case {
        int cost;
        int bullets;
        int shots;
        int debt;
    };
    // Shots are bullets divided by cost, rounded up, and the debt is what the last shot lacked.
    // For cost 2 and 7 bullets, 4 shots need 8, so 1 is owed. No bullets still gives one shot, and
    // a cost of 0 gives one shot per bullet.
    for (const Case c : {Case{2, 7, 4, 1}, Case{2, 8, 4, 0}, Case{2, 0, 1, 0}, Case{0, 3, 3, 0}}) {
        MonsterController* actor = Shooter();
        actor->Monster()->m_attackAction.cost = c.cost;
        actor->Monster()->m_attackAction.plus = 0;
        int fired = 0;
        actor->onShotBullet.Add([&](const MonsterController::BulletEffects*) { ++fired; });
        EXPECT_TRUE(actor->InstantAttack(c.bullets, actor->transform()->position()));
        EXPECT_EQ(fired, c.shots) << "cost " << c.cost << " bullets " << c.bullets;
        EXPECT_EQ(actor->exceedBullets, c.debt);
        // The debt is stored on the actor, so each case gets a new one and the old one is
        // destroyed first.
        engine::Destroy(actor->gameObject());
        app.Frame();
    }
    MonsterController* owing = Shooter();
    // The debt is set directly, so the refusal depends on it alone and not on an earlier attack.
    owing->exceedBullets = 1;
    EXPECT_FALSE(owing->InstantAttack(7, owing->transform()->position())) << "a remainder on top of a debt";
}

TEST_F(ShotLoopTest, ConvertingStoredBulletsTakesNoneForARefusedLoad) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    actor->SetStoredBullet(5);
    // An empty magazine leaves room to load, so the first refusal can only come from
    // bulletReloadable.
    actor->bullets.clear();
    actor->bulletReloadable.Attribute(false);
    EXPECT_FALSE(actor->ConvertStoredToBullet());
    EXPECT_EQ(actor->storedBullets, 5) << "the reserve is kept";
    actor->bulletReloadable.Attribute(true);
    EXPECT_TRUE(actor->ConvertStoredToBullet());
    // The load is limited by both the reserve and the magazine. With a bulletNumber of 3, three
    // bullets move and 2 stay stored; with 8, all five move and none stay.
    EXPECT_EQ(static_cast<int>(actor->bullets.size()), std::min(5, actor->bulletNumber.Attribute()));
    EXPECT_EQ(actor->storedBullets, 5 - static_cast<int>(actor->bullets.size()));
}

TEST_F(ShotLoopTest, TheMagazineAndReserveFollowTheirStats) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    actor->bulletNumber.Attribute(5);
    actor->bullets.clear();
    actor->LoadAllBullet();
    ASSERT_EQ(actor->bullets.size(), 5u);
    // The front bullet is the next to fire, so it is remembered to show which end is trimmed.
    const auto front = actor->bullets.front();
    actor->bulletNumber.Attribute(3);
    ASSERT_EQ(actor->bullets.size(), 3u) << "a smaller magazine is trimmed";
    EXPECT_EQ(actor->bullets.front(), front) << "from the back, not the next to fire";

    const int before = actor->bullet.Attribute();
    // The reserve is emptied first so that what it holds afterwards is exactly the rise.
    actor->ClearStoreBullet();
    actor->bullet.Attribute(actor->bullet.Base() + 2);
    // The rise is measured and not assumed to be 2, because the value read from the stat can
    // differ from its base.
    const int rise = actor->bullet.Attribute() - before;
    ASSERT_GT(rise, 0);
    EXPECT_EQ(actor->storedBullets, rise) << "a bigger reserve comes filled by the rise";
    actor->bullet.Attribute(actor->bullet.Base() - 2);
    EXPECT_EQ(actor->storedBullets, rise) << "a fall takes none away";

    int announced = 0;
    actor->onUpdateBullet.Add([&] { ++announced; });
    actor->SetStoredBullet(rise);
    EXPECT_EQ(announced, 0) << "an unchanged count is not announced";
    actor->SetStoredBullet(rise + 1);
    EXPECT_EQ(announced, 1);
}

TEST_F(ShotLoopTest, StealingAndTheDebt) {
    MonsterController* victim = Spawn(kSlime, Stand::Help);
    victim->SetStoredBullet(3);
    // The second argument asks for all or nothing: 5 of 3 is refused and nothing is taken. Without
    // it the theft takes the 3 there are and still succeeds.
    EXPECT_FALSE(victim->StealBullet(5, true));
    EXPECT_EQ(victim->storedBullets, 3);
    EXPECT_TRUE(victim->StealBullet(5, false));
    EXPECT_EQ(victim->storedBullets, 0);
    victim->immueSteal.Attribute(true);
    victim->SetStoredBullet(3);
    // Immunity is tested with 1 of 3 bullets, an amount that could otherwise be taken.
    EXPECT_FALSE(victim->StealBullet(1, false));
    victim->IncExceedBullet(3);
    // The return value is the part really paid off: 5 against a debt of 3 gives 3, and the debt
    // stops at 0.
    EXPECT_EQ(victim->DecExceedBullet(5), 3);
    EXPECT_EQ(victim->exceedBullets, 0);
}

} // namespace
} // namespace game
