// The special main shots: the charge levels and payments of the rock
// turtle, the forest giant's counted damage, the icy airflow, the growing
// exotic energy and the meteorite rain that an interrupt ends.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBulletKinds.h"
#include "game/projectiles/ShotFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using BuffType = MonsterController::BuffType;

class MainBulletKindsTest : public testing::ShotFixture {
protected:
    // A shot of kind T owned by the model, armed with the owner's request.
    template <class T>
    T* Kind(MonsterController* owner) {
        engine::GameObject* go = engine::GameObject::Create("Kind", room->transform());
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.loop = false;
        ps->main.duration = 0.1f;
        ps->emission.rateOverTime = 0.0f;
        T* shot = go->template AddComponent<T>();
        shot->root = go;
        shot->Init(false, owner->Monster(), owner->Monster());
        shot->param->info = Aimed(owner, 90.0f);
        owner->Snapshot(shot->param->snapshotOnBulletShot);
        return shot;
    }
    // Feeds one contact straight into the shot's hit handler, without flight or collision, so a
    // caller can read the target's HP before and after the call and take the difference as the
    // damage of that hit.
    static void HitOnce(MainBullet* shot, MonsterController* target) {
        shot->OnHitMonster(target->Monster(), {1.0f, 0.0f, 0.0f}, target->transform()->position(), 1.0f, 0.0f, 0.0f,
                           0.0f, false, false, false, false, nullptr, nullptr, nullptr);
    }
    // Holds the owner's attack animation in its "Attack" state.
    void HoldAttack(MonsterController* owner) {
        // The low attack speed is set before the trigger, so the state is already slowed when it
        // begins. The frame that follows lets the animator take the transition, and the assertion
        // confirms that it did.
        engine::Animator* a = owner->Monster()->animator.get();
        a->SetFloat(Monster::attackSpeedHash, 0.05f);
        a->SetTrigger(owner->Monster()->AttackHash());
        app.Frame();
        ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    }
};

TEST_F(MainBulletKindsTest, TheRockTurtleChargesInLevelsAndPaysForEach) {
    struct Case {
        float hold;         // seconds after the preparation
        const char* clip;   // the clip of the released shot
        int paid;           // loaded bullets paid by the charge
        float scale;        // marker scale at release
    };
    // With a cost of 2, the charge has paid 2 bullets by the second level and 6 by the third, so
    // the last step takes 4 more. The first row ends in the early-release branch below, so its
    // clip, payment and scale are not compared.
    for (const Case c : {Case{0.05f, "bullet_lv1", 0, 1.0f}, Case{0.7f, "bullet_lv2", 2, 2.75f},
                         Case{1.5f, "bullet_lv3", 6, 5.0f}}) {
        auto* owner = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
        owner->bullets.clear();
        owner->LoadAllBullet();
        // Set after loading, so the store starts at exactly 3 and the payment sum below can
        // measure what was drawn from it.
        owner->SetStoredBullet(3);
        owner->bulletReloadable.Attribute(false);  // no reload while charging
        // Each loaded bullet carries one mark, so the paid ones show in the firing's effects.
        for (auto& b : owner->bullets) b = {std::make_shared<MonsterController::BulletEffect>()};
        HoldAttack(owner);
        auto* turtle = Kind<MBRockTurtle>(owner);
        turtle->cost = 2;
        turtle->targetRoot = engine::GameObject::Create("Marker", turtle->transform());
        turtle->Prepare();
        app.RunFor(c.hold);
        // A release before the minimum is remembered, not obeyed at once: charging stays true
        // right after StopCharge and drops by itself later. The hold of 0.05 s plus the extra 0.1
        // s makes 0.15 s, which must reach past the minimum.
        if (c.hold < MBRockTurtle::MinChargeTime) {
            turtle->StopCharge();
            EXPECT_TRUE(turtle->charging) << "fires once the minimum charge is over";
            app.RunFor(0.1f);
            EXPECT_FALSE(turtle->charging);
            continue;
        }
        EXPECT_EQ(turtle->AnimationClipName(), c.clip);
        EXPECT_NEAR(turtle->targetRoot->transform()->localScale().x, c.scale, 0.05f);
        // Payment can come from two places, so both are added: marks that moved from loaded
        // bullets into the request's effects, and the drop of the store from 3. For the payment of
        // 6 the store covers 3 at most, so at least 3 marks must show.
        const int paid = static_cast<int>(turtle->param->info->effects->size()) + (3 - owner->storedBullets);
        EXPECT_EQ(paid, c.paid) << c.clip;
        turtle->StopCharge();
        EXPECT_FALSE(turtle->charging);
    }
}

TEST_F(MainBulletKindsTest, TheForestGiantCountsTheDamageItsSourceTookWhilePreparing) {
    MonsterController* giant = Spawn(kSlime, Stand::Harm);
    MonsterController* target = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
    auto* shot = Kind<MBForestGiant>(giant);
    shot->Prepare();
    EXPECT_EQ(shot->status, MBForestGiant::Status::Prepare);
    // Compared with the damage actually dealt, not the 10 requested, so the check holds even if
    // the giant's own values change the amount.
    const MonsterController::DamageResult hurt = giant->Damage(MonsterController::DamageArgs(target, 10));
    EXPECT_EQ(shot->damageCount, hurt.actual);
    EXPECT_TRUE(giant->InBuff(BuffType::Rage));
    // The order matters: the first hit lands while damage is counted, then Interrupt clears the
    // count, and the second hit gives the plain loss to compare with. The check asks for a greater
    // loss, not for exactly twice as much.
    const int hp = target->HP;
    HitOnce(shot, target);
    const int strong = hp - target->HP;
    shot->Interrupt();
    EXPECT_EQ(shot->damageCount, 0);
    EXPECT_EQ(shot->status, MBForestGiant::Status::Idle);
    const int hp2 = target->HP;
    HitOnce(shot, target);
    EXPECT_GT(strong, hp2 - target->HP) << "double factor only after damage was counted";
}

TEST_F(MainBulletKindsTest, TheIcyAirflowTurnsColdIntoFrozen) {
    MonsterController* shooter = Spawn(kSlime, Stand::Harm);
    MonsterController* target = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
    auto* shot = Kind<MBIcyAirflow>(shooter);
    // The same shot hits the same target twice. Checking that Frozen is absent in between shows
    // that a single hit gives Cold alone and that the second one is needed.
    HitOnce(shot, target);
    EXPECT_TRUE(target->InBuff(BuffType::Cold));
    EXPECT_FALSE(target->InBuff(BuffType::Frozen));
    HitOnce(shot, target);
    EXPECT_TRUE(target->InBuff(BuffType::Frozen));
}

TEST_F(MainBulletKindsTest, ExoticEnergyGrowsWithEachHitUpToFiveTimes) {
    MonsterController* shooter = Spawn(kSlime, Stand::Harm);
    shooter->damage.Attribute(1);
    auto* shot = Kind<MBExoticEnergy>(shooter);
    std::vector<int> losses;
    // The growth is carried by the one shot, while each hit gets a fresh target, so no loss is
    // limited by HP spent on an earlier hit. Hit i should cost min(i + 1, 5) times the first loss:
    // i = 4 gives 5 times, and i = 5 still gives 5.
    for (int i = 0; i < 6; ++i) {
        MonsterController* t = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {30.0f + i, 0.0f, 0.0f});
        const int hp = t->HP;
        HitOnce(shot, t);
        losses.push_back(hp - t->HP);
    }
    // A first loss of zero would let every multiple below match trivially, so the test stops here
    // in that case.
    ASSERT_GT(losses[0], 0);
    EXPECT_EQ(losses[1], 2 * losses[0]);
    EXPECT_EQ(losses[2], 3 * losses[0]);
    EXPECT_EQ(losses[4], 5 * losses[0]);
    EXPECT_EQ(losses[5], 5 * losses[0]) << "never above five times";
}

TEST_F(MainBulletKindsTest, AnInterruptedMeteoriteRainStopsAndAReplayDoesNotDoubleIt) {
    MonsterController* shooter = Spawn(kSlime, Stand::Harm);
    auto* rain = Kind<MBFireHit>(shooter);
    EXPECT_TRUE(rain->CheckInUse()) << "never played: in use until its first rain ends";
    engine::GameObject* meteor = engine::GameObject::Create("Meteor", rain->transform());
    rain->meteorites.emplace_back(meteor->AddComponent<engine::Animation>());
    rain->DoPlay();
    // The extra 0.05 s puts the reading clearly after the drop at 1 s and well before the next at
    // 1.5 s.
    app.RunFor(1.05f);
    EXPECT_EQ(rain->dropcount, 3) << "at 0, 0.5 and 1 s";
    rain->Interrupt();
    EXPECT_FALSE(rain->CheckInUse());
    EXPECT_FALSE(meteor->activeSelf());
    // Two drop intervals pass here, so a rain still running would have raised the count from 0
    // again.
    app.RunFor(1.0f);
    EXPECT_EQ(rain->dropcount, 0) << "the rain ended with the interrupt";
    rain->DoPlay();
    rain->DoPlay();
    app.RunFor(1.05f);
    EXPECT_EQ(rain->dropcount, 3) << "one rain, not two";
    // Ten drops half a second apart end at 4.5 s, and 1.05 + 5 = 6.05 s is well past that. A rain
    // that runs out keeps its count of 10, unlike an interrupted one, which goes back to 0.
    app.RunFor(5.0f);
    EXPECT_EQ(rain->dropcount, 10);
    EXPECT_FALSE(rain->CheckInUse());
}

TEST_F(MainBulletKindsTest, TheRainFallsOnTheSamePointsFromTheSameRandomState) {
    MonsterController* shooter = Spawn(kSlime, Stand::Harm);
    auto points = [&](int seed) {
        auto* rain = Kind<MBFireHit>(shooter);
        engine::GameObject* meteor = engine::GameObject::Create("Meteor", rain->transform());
        rain->meteorites.emplace_back(meteor->AddComponent<engine::Animation>());
        // Seeded after the objects are made and right before the rain starts, so random draws
        // during setup cannot shift the sequence.
        engine::Random::InitState(seed);
        std::vector<engine::Vector3> seen;
        rain->DoPlay();
        for (int i = 0; i < 3; ++i) {
            // Read before time advances, so the first point must already be set when DoPlay
            // returns; the later two follow at half-second steps.
            seen.push_back(meteor->transform()->localPosition());
            app.RunFor(0.5f);
        }
        // Ends this rain before the next call, where it would otherwise go on drawing from the
        // shared random state and change the second set of points.
        rain->Interrupt();
        return seen;
    };
    const auto first = points(7);
    const auto again = points(7);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]);
    for (const auto& p : first) EXPECT_LE(p.magnitude(), 100.0f + 1e-3f) << "inside the drop circle";
}

} // namespace
} // namespace game
