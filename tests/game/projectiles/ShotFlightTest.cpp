// Shots in flight over real frames: two sides, a wall, volleys, homing and
// hits through the particle contacts.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using testing::ShotFixture;

class ShotFlightTest : public ShotFixture {};

TEST_F(ShotFlightTest, AVolleyOfThreeLeavesAtTenthsAndRecoilsOnce) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    // A fractional recoil makes the truncation visible: rounding would give -3, and recoil applied
    // per shot would give -6 instead of -2.
    shooter->Monster()->mainBullet()->rforce = 2.7f;
    const auto info = Aimed(shooter, 0.0f);
    info->shoots = 3;
    shooter->ShotBullet(info);
    // Read before any frame runs: all three instances exist as soon as ShotBullet returns. The
    // first already plays, while the other two wait with their use flag set, which is cleared when
    // their turn comes.
    const std::vector<MainBullet*> shots = Instances(shooter);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(shots[0]->TryGetParticle()->isPlaying());
    EXPECT_TRUE(shots[1]->use);
    EXPECT_TRUE(shots[2]->use);
    EXPECT_TRUE(shots[1]->inuse()) << "a delayed shot counts as in use at once";
    EXPECT_FLOAT_EQ(shooter->pendingImpulse.x, -2.0f) << "-2.7 truncates to -2, once for the volley";
    EXPECT_FLOAT_EQ(shooter->pendingImpulse.y, 0.0f);

    // At 0.11 s the second shot's tenth has passed but the third's has not; another 0.1 s makes
    // 0.21 s, just past the third's start at 0.2 s.
    app.RunFor(0.11f);
    EXPECT_FALSE(shots[1]->use);
    EXPECT_TRUE(shots[2]->use);
    app.RunFor(0.1f);
    EXPECT_FALSE(shots[2]->use);
}

TEST_F(ShotFlightTest, ShotsPassTheirOwnSideAndHitTheOther) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    // The ally stands on the line of fire in front of the enemy, so the shot has to pass through
    // it to reach x = 10.
    MonsterController* ally = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {5.0f, 0.0f, 0.0f});
    MonsterController* enemy = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {10.0f, 0.0f, 0.0f});
    const int allyHp = ally->HP;
    const int enemyHp = enemy->HP;
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    app.RunFor(1.0f);
    EXPECT_EQ(ally->HP, allyHp);
    EXPECT_LT(enemy->HP, enemyHp);
}

TEST_F(ShotFlightTest, TheWallStopsAShotAndTakesItsHit) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    MonsterController* enemy = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {12.0f, 0.0f, 0.0f});
    // With a side of 2 the block spans x = 5 to 7, in front of the enemy at 12, so any particle
    // that got through would show as lost HP there.
    Voxel* wall = MakeWall({6.0f, 0.0f, 0.0f});
    wall->quality = 0;  // a soft wall with hit points to spare
    wall->hp = 1.0e6f;
    const int enemyHp = enemy->HP;
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    app.RunFor(1.0f);
    EXPECT_EQ(enemy->HP, enemyHp);
    EXPECT_LT(wall->hp, 1.0e6f) << "a particle on the wall is a weak terrain hit";
}

TEST_F(ShotFlightTest, HomingReachesOnlyWithinTheAttractDistance) {
    struct Case {
        float enemyX;
        bool hit;
    };
    // The reach is compared as a squared distance: an enemy 2 units away gives 4, within 9, while
    // one 5 units away gives 25, outside it.
    for (const Case c : {Case{2.0f, true}, Case{5.0f, false}}) {
        MonsterController* shooter = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {0.0f, -20.0f, 0.0f});
        MonsterController* enemy =
            Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {c.enemyX, -20.0f, 0.0f});
        MainBullet* main = shooter->Monster()->mainBullet();
        main->attract = 20.0f;
        main->attractDis = 9.0f;  // squared: 3 units
        const int hp = enemy->HP;
        // Fired straight up while the enemy stands to the side, so a hit can only come from
        // steering.
        shooter->ShotBullet(Aimed(shooter, 90.0f));
        app.RunFor(1.5f);
        EXPECT_EQ(enemy->HP < hp, c.hit) << "enemy at " << c.enemyX;
        // Both actors are removed and a frame is run before the next case. Otherwise the first
        // enemy at x = 2 would still be within reach of the second shooter, which stands on the
        // same spot.
        engine::Destroy(shooter->gameObject());
        engine::Destroy(enemy->gameObject());
        app.Frame();
    }
}

// Shots steer in lists every shot shares: two homing shots in the same
// frames each keep their own particles and reach their own target.
TEST_F(ShotFlightTest, TwoHomingShotsInOneFrameKeepTheirOwnParticles) {
    // The pairs stand 40 units apart on either side of y = 0 and fire toward each other, so the
    // sign of y tells whose particle it is. Each target is 2 units to the side, a squared distance
    // of 4, inside the limit of 9.
    MonsterController* low = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {0.0f, -20.0f, 0.0f});
    MonsterController* high = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {0.0f, 20.0f, 0.0f});
    MonsterController* lowTarget = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {2.0f, -20.0f, 0.0f});
    MonsterController* highTarget = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {-2.0f, 20.0f, 0.0f});
    for (MonsterController* shooter : {low, high}) {
        MainBullet* main = shooter->Monster()->mainBullet();
        main->attract = 20.0f;
        main->attractDis = 9.0f;  // squared: 3 units, so each reaches its own target only
    }
    const int lowHp = lowTarget->HP;
    const int highHp = highTarget->HP;
    low->ShotBullet(Aimed(low, 90.0f));
    high->ShotBullet(Aimed(high, -90.0f));
    const std::vector<MainBullet*> lowShots = Instances(low);
    const std::vector<MainBullet*> highShots = Instances(high);
    ASSERT_FALSE(lowShots.empty());
    ASSERT_FALSE(highShots.empty());
    // Checked frame by frame, early in the flight, because a particle that slipped into the other
    // shot's list would appear on the wrong side of y = 0 even if both targets were hit in the
    // end.
    for (int frame = 0; frame < 6; ++frame) {
        app.Frame();
        for (const engine::ParticleSystem::Particle& p : lowShots.front()->TryGetParticle()->particles())
            EXPECT_LT(lowShots.front()->TryGetParticle()->SimulationToWorld(p.position).y, 0.0f);
        for (const engine::ParticleSystem::Particle& p : highShots.front()->TryGetParticle()->particles())
            EXPECT_GT(highShots.front()->TryGetParticle()->SimulationToWorld(p.position).y, 0.0f);
    }
    app.RunFor(1.5f);
    EXPECT_LT(lowTarget->HP, lowHp);
    EXPECT_LT(highTarget->HP, highHp);
}

// Turning shots aim at the nearest foe of each particle: particles side by
// side that follow two foes in turn each turn toward their own.
TEST_F(ShotFlightTest, TurningParticlesOfOneShotEachTurnTowardTheirOwnFoe) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {0.0f, 0.0f, 0.0f});
    Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0.0f, 12.0f, 0.0f});
    Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0.0f, -12.0f, 0.0f});
    MainBullet* main = shooter->Monster()->mainBullet();
    // Attraction is switched off so that any turn comes from follow alone.
    main->attract = 0.0f;
    main->follow = 90.0f;
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    const std::vector<MainBullet*> shots = Instances(shooter);
    ASSERT_FALSE(shots.empty());
    engine::ParticleSystem* ps = shots.front()->TryGetParticle();
    ASSERT_NE(ps, nullptr);
    const bool local = ps->simulatesLocally();
    const engine::Transform* t = ps->transform();
    // Above, below, above, below...: the foe followed changes at every particle.
    std::vector<engine::ParticleSystem::Particle> placed;
    // Eight particles run from x = 0 to 1.75, alternating between y = 3 and y = -3. For the one at
    // (0, 3) the upper foe is 9 units away and the lower one 15, so the nearest foe is never in
    // doubt.
    for (int i = 0; i < 8; ++i) {
        engine::ParticleSystem::Particle p;
        p.position = ps->WorldToSimulation({static_cast<float>(i) * 0.25f, i % 2 ? -3.0f : 3.0f, 0.0f});
        // Positions and velocities must be given in the space the system simulates in. A local
        // system needs the world direction turned into its own axes, or the particles would set
        // off along the shot's rotation.
        p.velocity = local ? t->InverseTransformDirection({4.0f, 0.0f, 0.0f}) : engine::Vector3(4.0f, 0.0f, 0.0f);
        p.remainingLifetime = p.startLifetime = 5.0f;
        placed.push_back(p);
    }
    ps->SetParticles(placed);
    // The placed particles start with no vertical speed, so after this one frame the sign of vy
    // comes from the steering.
    app.Frame();
    const auto& steered = ps->particles();
    ASSERT_GE(steered.size(), placed.size());  // the shot's own burst may follow them
    for (size_t i = 0; i < placed.size(); ++i) {
        const float vy = ps->SimulationDirectionToWorld(steered[i].velocity).y;
        if (i % 2) EXPECT_LT(vy, 0.0f) << "particle " << i << " below turns down";
        else EXPECT_GT(vy, 0.0f) << "particle " << i << " above turns up";
    }
}

TEST_F(ShotFlightTest, AShotWhoseOwnerIsDestroyedInFlightStillLandsSafely) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    MonsterController* enemy = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {15.0f, 0.0f, 0.0f});
    const int hp = enemy->HP;
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    app.RunFor(0.1f);
    // The owner goes a tenth of a second into the flight, and the second that follows gives the
    // shot time to reach the enemy at x = 15.
    engine::Destroy(shooter->gameObject());
    app.RunFor(1.0f);
    EXPECT_LT(enemy->HP, hp) << "the detached shot flies on and hits without its owner";
}

TEST_F(ShotFlightTest, AShotThatHitsNothingIsMissedOnce) {
    // No foe or wall is placed, so the shot has nothing to hit. The count must be exactly 1, which
    // fails both when the miss is never reported and when it is reported for every particle.
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    int missed = 0;
    shooter->onShootMissed.Add([&] { ++missed; });
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    app.RunFor(2.0f);
    EXPECT_EQ(missed, 1);
}

} // namespace
} // namespace game
