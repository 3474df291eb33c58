/*
 * Checks the shortcut that spares sphere sweeps some of Bullet's work, from its parts up to whole
 * casts. The segment distance is held against hand-worked cases and a brute-force walk, and the
 * candidate search against Bullet's own ray test. Physics casts are then run with the shortcut on
 * and off in the same room and compared bit by bit, and the last test reads the world's counters
 * to show when a pair was left out. Random input comes from fixed seeds, so a failing index can be
 * run again.
 */
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include <bit>
#include <cmath>
#include <memory>

#include "engine/core/SeededRandom.h"
#include "engine/physics/SweepReach.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::SeededRandom;

double Uniform(SeededRandom& rng, double lo, double hi) { return lo + (hi - lo) * rng.NextDouble(); }
float Uniform(SeededRandom& rng, float lo, float hi) {
    return static_cast<float>(Uniform(rng, static_cast<double>(lo), static_cast<double>(hi)));
}

// The least distance between two segments by a fine walk along the first
// one and the exact distance of each of its points to the second: never
// below the least.
double WalkedGap(const double p0[3], const double p1[3], const double q0[3], const double q1[3]) {
    const double d[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double best = INFINITY;
    // The points lie a 4000th of the path apart; the longest seeded path, about 5.2, gives 0.0013,
    // far finer than the 0.01 that the count of tight cases allows.
    constexpr int kSteps = 4000;
    for (int i = 0; i <= kSteps; ++i) {
        const double s = static_cast<double>(i) / kSteps;
        const double p[3] = {p0[0] + (p1[0] - p0[0]) * s, p0[1] + (p1[1] - p0[1]) * s, p0[2] + (p1[2] - p0[2]) * s};
        const double w[3] = {p[0] - q0[0], p[1] - q0[1], p[2] - q0[2]};
        // Projects the point onto the second segment and clamps to its ends; a segment of no
        // length has dd = 0 and uses q0 instead of dividing by zero. For p (1, 0, 0) against (3,
        // -1, 0) to (3, 1, 0), t = 2 / 4 = 0.5 and the gap is 2.
        const double t = dd > 0 ? std::clamp((w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / dd, 0.0, 1.0) : 0.0;
        const double g[3] = {w[0] - d[0] * t, w[1] - d[1] * t, w[2] - d[2] * t};
        best = std::min(best, std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]));
    }
    return best;
}

struct GapCase {
    const char* name;
    double p0[3], p1[3], q0[3], q1[3];
    // Worked out by hand: in "parallel, apart" the nearest ends (1, 0, 0) and (4, 4, 0) differ by
    // 3 and 4, hence 5.
    double least;
};

TEST(SegmentGap, IsTheLeastDistanceOrBelowItForCrossingParallelAndPointCases) {
    const GapCase cases[] = {
        {"crossing above", {-1, 0, 1}, {1, 0, 1}, {0, -1, 0}, {0, 1, 0}, 1.0},
        {"crossing in a plane", {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, 0.0},
        {"beside the end", {-1, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 2.0},
        {"parallel, overlapping", {0, 0, 0}, {4, 0, 0}, {1, 2, 0}, {3, 2, 0}, 2.0},
        {"parallel, apart", {0, 0, 0}, {1, 0, 0}, {4, 4, 0}, {6, 4, 0}, 5.0},
        {"antiparallel", {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}, 1.0},
        {"a point beside", {0, 0, 0}, {2, 0, 0}, {1, 3, 0}, {1, 3, 0}, 3.0},
        {"a point past the end", {0, 0, 0}, {2, 0, 0}, {5, 4, 0}, {5, 4, 0}, 5.0},
        {"two points", {1, 1, 1}, {1, 1, 1}, {1, 1, 3}, {1, 1, 3}, 2.0},
    };
    for (const GapCase& c : cases) {
        const double gap = engine::SegmentGap(c.p0, c.p1, c.q0, c.q1);
        EXPECT_LE(gap, c.least + 1e-12) << c.name;
        EXPECT_GE(gap, c.least - 1e-9) << c.name;  // these are exact but for roundings
    }
    // Nearly parallel: below the least by no more than the turn allows.
    const double p0[3] = {0, 0, 0}, p1[3] = {0.2, 0, 0}, q0[3] = {-1, 1, 0}, q1[3] = {1, 1.001, 0};
    // The second segment rises 0.001 over a length of 2, so above x = 0 it stands at 1.0005; the
    // bound may fall short of that by about 0.01.
    const double gap = engine::SegmentGap(p0, p1, q0, q1);
    EXPECT_LE(gap, WalkedGap(p0, p1, q0, q1));
    EXPECT_GT(gap, 0.99);
}

// The gap may err low but not high: too low costs a needless exact test, too high would drop a
// pair that is really hit.
TEST(SegmentGap, NeverExceedsTheLeastOfSeededSegments) {
    SeededRandom rng(22);
    int tight = 0;
    constexpr int kCases = 3000;
    for (int i = 0; i < kCases; ++i) {
        double p0[3], p1[3], q0[3], q1[3];
        const double span = i % 3 == 0 ? 0.3 : 3.0;  // short steps, as a particle's, and long paths
        for (int k = 0; k < 3; ++k) {
            p0[k] = Uniform(rng, -2.0, 2.0);
            p1[k] = p0[k] + Uniform(rng, -span, span);
            q0[k] = Uniform(rng, -2.0, 2.0);
            q1[k] = q0[k] + Uniform(rng, -1.5, 1.5);
        }
        if (i % 5 == 0) std::copy(q0, q0 + 3, q1);  // a sphere's centre
        if (i % 7 == 0)                              // in one plane, as the game's actors are
            p0[2] = p1[2] = q0[2] = q1[2] = 0.0;
        // Runs last, so it overrides the point made for multiples of 5: case 55 is a nearly
        // parallel pair. The bend grows from nothing in case 0 to 1e-7 x 2992, about 0.0003, so
        // exactly and almost parallel segments both occur. Pairs laid in one plane stay in it, as
        // their z difference is 0.
        if (i % 11 == 0)  // parallel, then bent by a hair
            for (int k = 0; k < 3; ++k) q1[k] = q0[k] + (p1[k] - p0[k]) * 2.0 + (k == 1 ? 1e-7 * i : 0.0);
        const double walked = WalkedGap(p0, p1, q0, q1);
        const double gap = engine::SegmentGap(p0, p1, q0, q1);
        ASSERT_LE(gap, walked + 1e-12) << "case " << i;
        tight += gap > walked - 0.01;
    }
    // A bound far below the least would keep every query: most are within 0.01.
    EXPECT_GT(tight, kCases * 9 / 10);
}

// The proxies a sweep is handed, in order.
struct Visits final : btBroadphaseRayCallback {
    std::vector<const btBroadphaseProxy*> seen;
    // Leaves m_lambda_max alone, so a visit never shortens the sweep and the list covers the whole
    // path.
    bool process(const btBroadphaseProxy* proxy) override {
        seen.push_back(proxy);
        return true;
    }
    // Fills the fields that Bullet's box test reads but the base class leaves unset, so it must
    // run before the sweep. A path of (3, 4, 0) gives a length of 5, inverses of 1.667 and 1.25,
    // and BT_LARGE_FLOAT for z.
    void Aim(const btVector3& from, const btVector3& to) {
        const btVector3 path = to - from;
        const btVector3 unit = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
        for (int i = 0; i < 3; ++i) {
            // An infinite inverse times a zero distance would be NaN in the box test, hence the
            // large finite value for an axis without motion.
            m_rayDirectionInverse[i] = unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / unit[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = unit.dot(path);
    }
};

TEST(SweepCandidates, HandsTheProxiesBulletsRayTestHandsInItsOrder) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    SeededRandom rng(5);
    const auto point = [&](float range) {
        return btVector3(Uniform(rng, -range, range), Uniform(rng, -range, range), Uniform(rng, -1.0f, 1.0f));
    };
    std::vector<btBroadphaseProxy*> proxies;
    for (int i = 0; i < 300; ++i) {
        const btVector3 c = point(30.0f);
        const btVector3 h(Uniform(rng, 0.1f, 2.0f), Uniform(rng, 0.1f, 2.0f), Uniform(rng, 0.1f, 2.0f));
        proxies.push_back(broadphase.createProxy(c - h, c + h, SPHERE_SHAPE_PROXYTYPE, nullptr, 1, -1, &dispatcher));
    }
    // A third jumps about, a third drifts, the others come to rest in the
    // resting set; the tree is reshaped as Bullet reshapes it each step.
    for (int step = 0; step < 60; ++step) {
        for (size_t i = 0; i < proxies.size(); i += 3) {
            const btVector3 c = point(30.0f);
            broadphase.setAabb(proxies[i], c - btVector3(1, 1, 1), c + btVector3(1, 1, 1), &dispatcher);
            const btVector3 drift = point(0.05f);
            btBroadphaseProxy* p = proxies[i + 1];
            broadphase.setAabb(p, p->m_aabbMin + drift, p->m_aabbMax + drift, &dispatcher);
        }
        // Bullet moves boxes that have not been updated for a few of these calls from m_sets[0] to
        // m_sets[1], so it has to run every step.
        broadphase.calculateOverlappingPairs(&dispatcher);
    }
    // Both trees must hold something, or the order between moving and resting proxies would go
    // unchecked.
    ASSERT_NE(broadphase.m_sets[0].m_root, nullptr);
    ASSERT_NE(broadphase.m_sets[1].m_root, nullptr);
    size_t handed = 0;
    for (int i = 0; i < 2000; ++i) {
        const btVector3 from = point(32.0f);
        btVector3 path = point(i % 3 == 0 ? 20.0f : i % 3 == 1 ? 0.5f : 0.1f);
        if (i % 5 == 0) path.setZ(0.0f);
        if (i % 7 == 0) path = btVector3(path.x(), 0.0f, 0.0f);  // along an axis
        const btVector3 to = from + path;
        const float r = Uniform(rng, 0.0f, 1.0f);
        const btVector3 mn(-r, -r, -r), mx(r, r, r);
        Visits bullet, ours;
        bullet.Aim(from, to);
        ours.Aim(from, to);
        broadphase.rayTest(from, to, bullet, mn, mx);
        engine::SweepCandidates(broadphase, from, to, ours, mn, mx);
        ASSERT_EQ(ours.seen, bullet.seen) << "sweep " << i;
        handed += ours.seen.size();
    }
    // Two searches that hand over nothing would agree too.
    EXPECT_GT(handed, 1000u);
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
}

// Sphere casts in a seeded room of spheres, capsules, boxes and a body of two
// colliders, each asked with the shortcut and without: the answers agree to
// the bit, hits and misses, grazing ones included.
class SweepShortcut : public PhysicsFixture {
protected:
    // Spheres and capsules are entered here, boxes and the two-collider body are not: the grazing
    // casts aim by an axis and a radius.
    struct Target {
        Vector3 centre, axis;
        float reach = 0, half = 0;  // radius, and half the straight part of a capsule
    };
    std::vector<Target> targets;

    void Room(SeededRandom& rng) {
        for (int i = 0; i < 48; ++i) {
            const Vector3 p{Uniform(rng, -12.0f, 12.0f), Uniform(rng, -12.0f, 12.0f), Uniform(rng, -1.0f, 1.0f)};
            GameObject* go = Make("shape" + std::to_string(i), p);
            const int kind = i % 4;
            if (i % 3 == 0) go->transform()->SetRotation(Quaternion::Euler(Uniform(rng, 0.0f, 360.0f),
                                                                           Uniform(rng, 0.0f, 360.0f), 0.0f));
            const Quaternion rot = go->transform()->rotation();
            if (kind == 0 || kind == 3) {
                const float r = Uniform(rng, 0.2f, 1.5f);
                Sphere(go, r);
                targets.push_back({p, Vector3::up, r, 0.0f});
            } else if (kind == 1) {
                auto* c = go->AddComponent<CapsuleCollider>();
                const float r = Uniform(rng, 0.2f, 0.8f);
                // A capsule no longer than wide is a ball, as the sample actors' are.
                const float h = i % 8 == 1 ? 2.0f * r : Uniform(rng, 2.0f * r, 4.0f);
                const int dir = i % 3;
                c->SetRadius(r);
                c->SetHeight(h);
                c->SetDirection(dir);
                Vector3 axis;
                axis[dir] = 1.0f;
                // The axis is turned into world space, and the caps come off the height: r = 0.5
                // and h = 3 leave a half of 1. The clamp keeps a rounding from making it negative.
                targets.push_back({p, rot * axis, r, std::max(0.0f, h - 2.0f * r) * 0.5f});
            } else {
                Box(go, {Uniform(rng, 0.5f, 2.0f), Uniform(rng, 0.5f, 2.0f), Uniform(rng, 0.5f, 2.0f)});
            }
            // Even numbers are kinds 0 and 2, so half the spheres and all the boxes get bodies,
            // while the capsules stay static.
            if (i % 2 == 0) Body(go);
        }
        // A body of two colliders: a compound, which goes to Bullet as it is.
        GameObject* twin = Make("twin", {0, 0, 0});
        Body(twin);
        Sphere(Make("twinLeft", {-0.6f, 0, 0}), 0.4f)->transform()->SetParent(twin->transform());
        Sphere(Make("twinRight", {0.6f, 0, 0}), 0.4f)->transform()->SetParent(twin->transform());
        // No step is run after this, so the bodies stay at the places noted in targets.
        world().SyncTransforms();
    }

    // The casts with the shortcut and without, compared; the count of hits.
    int Compare(const Vector3& origin, float radius, const Vector3& dir, float distance) {
        PhysicsWorld& w = world();
        w.SetSweepShortcut(true);
        const std::vector<RaycastHit> with = Physics::SphereCastAll(origin, radius, dir, distance);
        RaycastHit first;
        const bool struck = Physics::SphereCast(origin, radius, dir, first, distance);
        w.SetSweepShortcut(false);
        const std::vector<RaycastHit> without = Physics::SphereCastAll(origin, radius, dir, distance);
        RaycastHit plainFirst;
        const bool plainStruck = Physics::SphereCast(origin, radius, dir, plainFirst, distance);
        w.SetSweepShortcut(true);
        const auto same = [](const RaycastHit& a, const RaycastHit& b) {
            const auto bits = [](const Vector3& v) {
                return std::array{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                  std::bit_cast<uint32_t>(v.z)};
            };
            // Bits are compared because == would take 0.0 and -0.0 for the same.
            return a.collider == b.collider && std::bit_cast<uint32_t>(a.distance) == std::bit_cast<uint32_t>(b.distance) &&
                   bits(a.point) == bits(b.point) && bits(a.normal) == bits(b.normal);
        };
        EXPECT_EQ(with.size(), without.size());
        for (size_t i = 0; i < std::min(with.size(), without.size()); ++i) EXPECT_TRUE(same(with[i], without[i])) << i;
        EXPECT_EQ(struck, plainStruck);
        if (struck && plainStruck) {
            EXPECT_TRUE(same(first, plainFirst));
        }
        return static_cast<int>(with.size());
    }
};

TEST_F(SweepShortcut, SeededCastsAnswerAsBulletAloneDoes) {
    SeededRandom rng(7);
    Room(rng);
    PhysicsWorld& w = world();
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        const Vector3 origin{Uniform(rng, -13.0f, 13.0f), Uniform(rng, -13.0f, 13.0f), Uniform(rng, -1.5f, 1.5f)};
        Vector3 dir{Uniform(rng, -1.0f, 1.0f), Uniform(rng, -1.0f, 1.0f), Uniform(rng, -0.3f, 0.3f)};
        if (i % 4 == 0) dir.z = 0.0f;
        if (dir.magnitude() < 0.1f) dir = Vector3::right;
        const float distance = i % 2 == 0 ? Uniform(rng, 0.05f, 1.0f) : Uniform(rng, 2.0f, 25.0f);
        hits += Compare(origin, Uniform(rng, 0.02f, 0.6f), dir.normalized(), distance) > 0;
    }
    EXPECT_GT(hits, 50);
    // With nothing skipped, the two ways would agree without the shortcut having done anything.
    EXPECT_GT(w.sweepPairsSkipped(), 0);
    EXPECT_GT(w.sweepPairTests(), 0);
}

TEST_F(SweepShortcut, GrazingCastsAnswerAsBulletAloneDoes) {
    SeededRandom rng(11);
    Room(rng);
    PhysicsWorld& w = world();
    // Past each sphere and capsule at the sum of the radii and a little more
    // or less, across it and stopping short of it.
    const float offsets[] = {-1e-2f, -1e-3f, -1e-4f, 0.0f, 1e-4f, 5e-4f, 1e-3f, 2e-3f, 5e-3f, 1e-2f, 3e-2f, 1e-1f};
    int hits = 0, misses = 0;
    for (const Target& t : targets) {
        for (const float offset : offsets) {
            const float radius = Uniform(rng, 0.05f, 0.5f);
            const float apart = t.reach + radius + offset;
            // The slanted helper vector is parallel to no coordinate axis, so the product does not
            // vanish for a ball's up axis or an unturned capsule.
            Vector3 across = Vector3::Cross(t.axis, Vector3(0.3f, 0.5f, 0.8f)).normalized();
            const Vector3 side = Vector3::Cross(t.axis, across).normalized();
            const float along = Uniform(rng, -t.half, t.half);
            const Vector3 passing = t.centre + t.axis * along + side * apart;
            // The nearest point lies halfway along the 0.8 path: a reach of 0.5, a radius of 0.2
            // and an offset of 0.001 pass the axis at 0.701, clear by 0.001.
            const int n = Compare(passing - across * 0.4f, radius, across, 0.8f);
            // Starts 3 beyond apart and travels 3, so the centre ends at apart and the surfaces
            // are just offset away from touching at the very end of the path.
            const Vector3 facing = t.centre + t.axis * along - across * (apart + 3.0f);
            const int m = Compare(facing, radius, across, 3.0f);
            (offset < 0.0f ? hits : misses) += (n > 0) + (m > 0);
        }
    }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
    EXPECT_GT(w.sweepPairsSkipped(), 0);
}

TEST_F(SweepShortcut, ASphereCastPastAnActorLeavesItsPairOutAndOneIntoItKeepsIt) {
    GameObject* actor = Make("actor", {0, 0, 0});
    Body(actor);
    auto* capsule = actor->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(1.0f);
    PhysicsWorld& w = world();
    w.SyncTransforms();
    RaycastHit hit;
    // Past the corner of its box: the boxes meet, yet the path passes 0.1 clear of it.
    const Vector3 corner{-0.849f, 0.141f, 0};
    // The line passes the origin at (0.849 + 0.141) / sqrt(2) = 0.70, while the radii add up to
    // 0.5 + 0.1 = 0.6; the height is twice the radius, so the capsule is a ball.
    const Vector3 diagonal = Vector3(1, 1, 0).normalized();
    const long long tested = w.sweepPairTests();
    EXPECT_FALSE(Physics::SphereCast(corner, 0.1f, diagonal, hit, 1.0f));
    EXPECT_EQ(w.sweepPairsSkipped(), 1);
    EXPECT_EQ(w.sweepPairTests(), tested);
    ASSERT_TRUE(Physics::SphereCast({-2, 0, 0}, 0.1f, Vector3::right, hit, 3.0f));
    EXPECT_EQ(hit.collider, capsule);
    // 2 to the centre, less 0.5 and 0.1 for the radii.
    EXPECT_NEAR(hit.distance, 1.4f, 1e-3f);
    EXPECT_EQ(w.sweepPairTests(), tested + 1);
    // Moved into the path, it is tested again: the pose is read per cast.
    actor->transform()->SetPosition({-0.106f, 0.106f, 0});
    // The actor went 0.15 straight towards the path, so 0.70 shrinks to 0.55, under the 0.6 at
    // which they touch. No step runs here, so the new pose must be synced by hand.
    w.SyncTransforms();
    EXPECT_TRUE(Physics::SphereCast(corner, 0.1f, diagonal, hit, 1.0f));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_EQ(w.sweepPairsSkipped(), 1);
}

} // namespace
} // namespace physics_test
