// The parts of a shot that hit by other means than its particles: wall
// parts, areas with shared target groups, straight and reflecting beams.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/events/EventQueue.h"
#include "engine/math/Quaternion.h"
#include "engine/render/LineRenderer.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/AreaBullet.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/RayBullet.h"
#include "game/projectiles/ShotFixture.h"
#include "game/projectiles/WallBullet.h"
#include "game/run/GameManager.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;

// Each test arms a real main shot first and hangs a hand-built part on it, so the part works from
// the data of a live shot while that shot flies out of the way. Parts are then hit by direct calls
// or driven by frames, without any help from the shot's own particles.
class ShotPartsTest : public testing::ShotFixture {
protected:
    // An armed main shot of a Help shooter at the origin, fired up and away.
    MainBullet* Armed(MonsterController*& shooter) {
        // The shooter goes back to the caller through the reference, since tests need both it and
        // its shot. The shot is picked as the shooter's last instance right after firing, so
        // firing has to register it within the call; back() has no check for an empty list.
        shooter = Spawn(kSlime, Stand::Help);
        shooter->ShotBullet(Aimed(shooter, 90.0f));
        return Instances(shooter).back();
    }

    template <class Part>
    Part* PartOn(MainBullet* main, const engine::Vector3& position) {
        // The object is placed before the component is added, so the part begins at its final
        // position. main is set only after AddComponent returns and is still unset while the
        // component is being added.
        engine::GameObject* go = engine::GameObject::Create("Part", room->transform());
        go->transform()->SetPosition(position);
        Part* part = go->AddComponent<Part>();
        part->main = main;
        return part;
    }

    // The Harm stand puts this monster against the Help shooter of Armed, which makes it a valid
    // target for the shot's parts.
    MonsterController* Enemy(float x, float y = 0.0f) {
        return Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {x, y, 0.0f});
    }
};

TEST_F(ShotPartsTest, AWallPartReHitsATargetAtItsIntervalOverTheShotsSpeed) {
    MonsterController* shooter = nullptr;
    MainBullet* main = Armed(shooter);
    main->speed = 2.0f;
    auto* wall = PartOn<WallBullet>(main, {30.0f, 0.0f, 0.0f});
    wall->interval = 1.0f;
    MonsterController* enemy = Enemy(30.0f);
    EXPECT_TRUE(wall->DamageTarget(enemy->Monster(), wall->transform()->position()));
    EXPECT_FALSE(wall->DamageTarget(enemy->Monster(), wall->transform()->position())) << "inside its interval";
    // 0.4 s is still short of the 0.5 s wait. The further 0.15 s makes 0.55 s since the first hit,
    // which is enough only if the refused calls in between did not restart the interval.
    app.RunFor(0.4f);
    EXPECT_FALSE(wall->DamageTarget(enemy->Monster(), wall->transform()->position()));
    app.RunFor(0.15f);
    EXPECT_TRUE(wall->DamageTarget(enemy->Monster(), wall->transform()->position())) << "1 s at speed 2 is 0.5 s";
}

TEST_F(ShotPartsTest, AWallPartSwitchedOffMakesItsClosingHitOneTickLater) {
    MonsterController* shooter = nullptr;
    MainBullet* main = Armed(shooter);
    auto* wall = PartOn<WallBullet>(main, {30.0f, 0.0f, 0.0f});
    wall->removeHit = wall->gameObject()->AddComponent<SphereHit>();
    // The shooter's own object stands in as a target already hit, so that the emptied list can be
    // seen after the switch-off.
    wall->targets.emplace_back(shooter->gameObject());
    // The queue may hold events of the shot already, so the test compares with this count instead
    // of with zero.
    const int before = engine::EventQueue::Instance().Count();
    wall->gameObject()->SetActive(false);
    EXPECT_TRUE(wall->targets.empty());
    EXPECT_EQ(engine::EventQueue::Instance().Count(), before + 1) << "scheduled with no delay";
    // The scheduled event outlives its part here. When the tick comes, the handler must notice
    // that the part is gone, and the event must still leave the queue.
    engine::Destroy(wall->gameObject());
    app.RunFor(0.1f);  // the part is gone by the tick: no hit, no fault
    EXPECT_EQ(engine::EventQueue::Instance().Count(), before);
}

TEST_F(ShotPartsTest, AreasOfOneGroupShareTheirTargetsAcrossShots) {
    MonsterController* shooterA = nullptr;
    MonsterController* shooterB = nullptr;
    MainBullet* mainA = Armed(shooterA);
    MainBullet* mainB = Armed(shooterB);
    MonsterController* enemy = Enemy(30.0f);
    std::vector<AreaBullet*> areas;
    for (MainBullet* m : {mainA, mainB}) {
        auto* area = PartOn<AreaBullet>(m, {30.0f, 0.0f, 0.0f});
        // Each area gets a group component of its own; only the name "ring" is common to both, so
        // the sharing has to go by name and not by component.
        auto* group = area->gameObject()->AddComponent<AreaTargetGroup>();
        group->groupName = "ring";
        group->clearInterval = 1.0f;
        area->targetGroup = group;
        areas.push_back(area);
    }
    const int hp = enemy->HP;
    areas[0]->DamageObject(enemy->gameObject());
    const int afterFirst = enemy->HP;
    EXPECT_LT(afterFirst, hp);
    areas[1]->DamageObject(enemy->gameObject());
    EXPECT_EQ(enemy->HP, afterFirst) << "the other shot's area shares the group";
    // 1.1 s passes the group's clearInterval of 1 s, after which the same enemy can be hit again,
    // here by the second shot's area.
    app.RunFor(1.1f);
    areas[1]->DamageObject(enemy->gameObject());
    EXPECT_LT(enemy->HP, afterFirst);
}

TEST_F(ShotPartsTest, GroupTargetsAreWeakAndGoWithTheRun) {
    MonsterController* shooter = nullptr;
    MainBullet* main = Armed(shooter);
    MonsterController* enemy = Enemy(30.0f);
    auto* area = PartOn<AreaBullet>(main, {30.0f, 0.0f, 0.0f});
    auto* group = area->gameObject()->AddComponent<AreaTargetGroup>();
    group->groupName = "left";
    // With 100 s to the next clearing, time cannot empty the list during this test, so a change
    // seen below comes from the destroyed objects.
    group->clearInterval = 100.0f;
    area->targetGroup = group;
    area->DamageObject(enemy->gameObject());
    ASSERT_EQ(AreaTargetGroup::targetMap()["left"].size(), 1u);
    engine::Destroy(enemy->gameObject());
    app.Frame();
    // The entry itself stays in the list and only its handle turns false, so code that walks a
    // group has to test each handle before using it.
    EXPECT_FALSE(AreaTargetGroup::targetMap()["left"].front()) << "a destroyed target is a dead handle";
    // The map is static and would otherwise carry its entries over into the next run.
    engine::Destroy(run->gameObject());
    app.Frame();
    EXPECT_TRUE(AreaTargetGroup::targetMap().empty()) << "cleared with the run";
}

TEST_F(ShotPartsTest, AStraightBeamHitsOnlyTheFirstActorInItsPath) {
    MonsterController* shooter = nullptr;
    MainBullet* main = Armed(shooter);
    MonsterController* near = Enemy(5.0f, 20.0f);
    MonsterController* far = Enemy(10.0f, 20.0f);
    app.Frame();
    auto* ray = PartOn<RayBullet>(main, {0.0f, 20.0f, 0.0f});
    // The beam starts at (0, 20) and is turned to +x, so the enemies at x = 5 and x = 10 both lie
    // on its line and only their order decides who is hit.
    ray->transform()->SetRotation(engine::Quaternion::LookRotation(engine::Vector3(1.0f, 0.0f, 0.0f)));
    ray->layermask = main->layermask;
    ray->width = 0.2f;
    const int nearHp = near->HP;
    const int farHp = far->HP;
    app.RunFor(1.2f);
    EXPECT_LT(near->HP, nearHp);
    EXPECT_EQ(far->HP, farHp);
    // The bound is two hits of at least one point each within the 1.2 s.
    EXPECT_GE(nearHp - near->HP, 2 * 1) << "hit again after each interval";
}

TEST_F(ShotPartsTest, AReflectingBeamBouncesOffWallsAndEnds) {
    MonsterController* shooter = nullptr;
    MainBullet* main = Armed(shooter);
    // The walls are 2 high, so their inner faces lie at y = 34 and y = 26. A beam of width 1 has a
    // radius of 0.5 and turns with its centre near 33.5 and 26.5, inside the 25 to 35 checked
    // below.
    MakeWall({0.0f, 35.0f, 0.0f}, {60.0f, 2.0f, 2.0f});
    MakeWall({0.0f, 25.0f, 0.0f}, {60.0f, 2.0f, 2.0f});
    app.Frame();
    auto* beam = PartOn<ReflectRayBullet>(main, {-20.0f, 30.0f, 0.0f});
    beam->main = main;
    beam->distance = 40.0f;
    const engine::Vector3 dir = engine::Vector3(1.0f, 1.0f, 0.0f).normalized();
    const auto points = beam->ShootBeam(beam->transform()->position(), dir, 1.0f, true);
    ASSERT_GT(points.size(), 3u) << "bounces between the two walls";
    // One point per bounce, plus the start and an end point, gives the upper bound.
    EXPECT_LE(points.size(), static_cast<size_t>(ReflectRayBullet::MaxBounces + 2));
    for (const auto& p : points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GE(p.y, 25.0f);
        EXPECT_LE(p.y, 35.0f);
    }
}

TEST_F(ShotPartsTest, AReflectingBeamStartingOnAWallEndsInsteadOfLooping) {
    MonsterController* shooter = nullptr;
    MainBullet* main = Armed(shooter);
    MakeWall({0.0f, 40.0f, 0.0f}, {60.0f, 2.0f, 2.0f});
    app.Frame();
    // The sphere of radius 0.5 starts touching the wall's face at y = 39.
    auto* beam = PartOn<ReflectRayBullet>(main, {0.0f, 38.5f, 0.0f});
    beam->main = main;
    // With 1000 units to travel, length alone would not stop the beam soon; the number of points
    // must stay within the bounce limit all the same.
    beam->distance = 1000.0f;
    const auto points = beam->ShootBeam(beam->transform()->position(), {0.0f, 1.0f, 0.0f}, 1.0f, true);
    EXPECT_LE(points.size(), static_cast<size_t>(ReflectRayBullet::MaxBounces + 2));
}

} // namespace
} // namespace game
