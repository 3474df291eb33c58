// One physics step of a busy room: 60 actors steering among 400 static
// terrain cells, through our physics layer and through Bullet alone with the
// same world set up as the layer sets up its own, in the same run. The ratio
// of the two is the layer's overhead (sync of transforms and pushes,
// write-back, contact bookkeeping); the same fair pair for rays and sphere casts.
// Then the fight frame's particle sweeps, counted: the pair tests sent to
// Bullet and those left out as out of reach.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "FightScene.h"

namespace {

using namespace engine;

constexpr int kGrid = 20;          // 20 x 20 cells
constexpr float kSpacing = 5.0f;   // a room of 100 x 100 units
constexpr float kCell = 2.0f;
constexpr int kActors = 60;
constexpr float kRadius = 0.8f;
constexpr float kDt = 0.02f;

Vector3 CellPosition(int i) {
    return {(static_cast<float>(i % kGrid) - kGrid * 0.5f) * kSpacing + 2.5f,
            (static_cast<float>(i / kGrid) - kGrid * 0.5f) * kSpacing + 2.5f, 0.0f};
}
Vector3 ActorStart(int i) {
    return {(static_cast<float>(i % 10) - 5.0f) * 9.0f + 1.0f, (static_cast<float>(i / 10) - 3.0f) * 13.0f + 0.5f, 0.0f};
}
// Each actor steers along a turning heading and back towards the room's
// centre, as the game's movement does with its accelerations.
Vector3 Steering(int i, int step, const Vector3& position) {
    const float a = static_cast<float>(i) * 0.7f + static_cast<float>(step) * 0.05f;
    Vector3 wish{std::cos(a), std::sin(a), 0.0f};
    if (position.magnitude() > 40.0f) wish = -position.normalized();
    return wish * 60.0f;
}

class StayCounter : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    int stays = 0;
    void OnCollisionStay(Collision& c) { stays += c.contactCount(); }
};
ENGINE_MESSAGES(StayCounter, Component, ENGINE_RECEIVER(StayCounter, "OnCollisionStay", OnCollisionStay))

struct OurRoom {
    Application app;
    std::vector<Rigidbody*> actors;
    PhysicsWorld* world = nullptr;
    int step = 0;

    explicit OurRoom(bool listeners) {
        GameObject* room = GameObject::Create("room");
        const int wall = LayerMask::NameToLayer("Wall");
        for (int i = 0; i < kGrid * kGrid; ++i) {
            GameObject* cell = GameObject::Create("cell", room->transform());
            cell->layer = wall;
            cell->transform()->SetPosition(CellPosition(i));
            cell->AddComponent<BoxCollider>()->SetSize({kCell, kCell, kCell});
        }
        const int help = LayerMask::NameToLayer("Help");
        for (int i = 0; i < kActors; ++i) {
            GameObject* actor = GameObject::Create("actor");
            actor->layer = help;
            actor->transform()->SetPosition(ActorStart(i));
            actor->AddComponent<SphereCollider>()->SetRadius(kRadius);
            auto* rb = actor->AddComponent<Rigidbody>();
            rb->SetDrag(2.0f);
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
            if (listeners) actor->AddComponent<StayCounter>();
            actors.push_back(rb);
        }
        world = Physics::activeWorld();
        for (int i = 0; i < 100; ++i) Step();  // settle into a moving crowd
    }
    void Step() {
        for (int i = 0; i < kActors; ++i)
            actors[static_cast<size_t>(i)]->AddForce(Steering(i, step, actors[static_cast<size_t>(i)]->position()),
                                                     ForceMode::Acceleration);
        world->FixedStep(kDt);
        ++step;
    }
};

// Bullet alone, set up as our layer sets up its world: the cells static
// collision objects at rest (their boxes are not recomputed each step), no
// forced update of every bounding box, the same shapes and margins, the
// same friction, sleeping thresholds and axis factors, no damping, and the
// pushes and drag applied to the velocities before each step as the layer
// applies them.
struct BareRoom {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape cellShape{btVector3(kCell * 0.5f, kCell * 0.5f, kCell * 0.5f)};
    btSphereShape actorShape{kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> cells;
    std::vector<std::unique_ptr<btRigidBody>> actors;
    int step = 0;

    static constexpr float kDrag = 2.0f;
    static constexpr float kFriction = 0.6f;

    BareRoom() {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, 0, 0));
        cellShape.setMargin(std::min(0.04f, kCell * 0.5f * 0.1f));
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const Vector3 p = CellPosition(i);
            auto cell = std::make_unique<btCollisionObject>();
            cell->setCollisionShape(&cellShape);
            cell->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            cell->setInterpolationWorldTransform(cell->getWorldTransform());
            cell->setFriction(kFriction);
            cell->setRestitution(0.0f);
            cell->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            cell->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(cell.get(), 1, -1);
            cells.push_back(std::move(cell));
        }
        for (int i = 0; i < kActors; ++i) {
            const Vector3 p = ActorStart(i);
            btVector3 inertia;
            actorShape.calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &actorShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            actors.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = actors.back().get();
            body->setLinearFactor(btVector3(1, 1, 0));
            body->setAngularFactor(btVector3(0, 0, 0));
            body->setSleepingThresholds(0.1f, 0.1f);
            body->setFriction(kFriction);
            body->setRestitution(0.0f);
            body->setDamping(0.0f, 0.0f);
            body->setCcdMotionThreshold(0.0f);
            world.addRigidBody(body, 1, -1);
            body->setGravity(btVector3(0, 0, 0));
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0.0f);
        }
        for (int i = 0; i < 100; ++i) Step();
    }
    void Step() {
        const float keep = std::max(0.0f, 1.0f - kDrag * kDt);
        for (int i = 0; i < kActors; ++i) {
            btRigidBody* body = actors[static_cast<size_t>(i)].get();
            const btVector3& o = body->getWorldTransform().getOrigin();
            const Vector3 f = Steering(i, step, {o.x(), o.y(), o.z()});
            body->activate(true);
            const btVector3 dv = btVector3(f.x, f.y, f.z) * kDt;
            body->setLinearVelocity((body->getLinearVelocity() + dv * body->getLinearFactor()) * keep);
        }
        world.stepSimulation(kDt, 0, kDt);
        ++step;
    }
};

int Contacts(btCollisionDispatcher& d) {
    int n = 0;
    for (int i = 0; i < d.getNumManifolds(); ++i) n += d.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
}

void BM_PhysicsStep_Ours(benchmark::State& state) {
    OurRoom room(false);
    for (auto _ : state) room.Step();
    state.counters["bodies"] = room.world->bodyCount();
    state.counters["colliders"] = room.world->colliderCount();
}
BENCHMARK(BM_PhysicsStep_Ours)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareRoom room;
    for (auto _ : state) room.Step();
    state.counters["contacts"] = Contacts(room.dispatcher);
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

// With a contact receiver on every actor, as the game's actors have.
void BM_PhysicsStep_OursWithReceivers(benchmark::State& state) {
    OurRoom room(true);
    for (auto _ : state) room.Step();
}
BENCHMARK(BM_PhysicsStep_OursWithReceivers)->Unit(benchmark::kMicrosecond);

// The target: one step through our layer costs at most 1.1 x Bullet's own.
void BM_PhysicsStep_Ratio(benchmark::State& state) {
    OurRoom ours(false);
    BareRoom bare;
    double oursTime = 0, bareTime = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i) ours.Step();
        const auto t1 = Clock::now();
        for (int i = 0; i < 20; ++i) bare.Step();
        const auto t2 = Clock::now();
        oursTime += std::chrono::duration<double>(t1 - t0).count();
        bareTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_us"] = oursTime * 1e6 / (20.0 * static_cast<double>(state.iterations()));
    state.counters["bare_us"] = bareTime * 1e6 / (20.0 * static_cast<double>(state.iterations()));
    state.counters["ratio"] = bareTime > 0 ? oursTime / bareTime : 0.0;
}
BENCHMARK(BM_PhysicsStep_Ratio)->Unit(benchmark::kMillisecond);

// Casts across the busy room against its cells, from the gaps between them:
// our single-answer casts against Bullet's own closest-hit callbacks on a
// world set up alike, both asking for the cells only. Targets: a ray at
// most 1.1 x Bullet's, a sphere cast at most 1.2 x.
constexpr int kCasts = 64;
constexpr float kCastDistance = 30.0f;
constexpr float kCastRadius = 0.3f;

Vector3 CastOrigin(int i) { return CellPosition((i * 7) % (kGrid * kGrid)) + Vector3(2.5f, 2.5f, 0.0f); }
Vector3 CastDirection(int i) {
    const float a = static_cast<float>(i) * 0.61f;
    return {std::cos(a), std::sin(a), 0.0f};
}
btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

// Only resting cells, as our layer's mask of the cells' layer asks.
template <class Base>
struct CellsOnly : Base {
    using Base::Base;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj->isStaticObject() && Base::needsCollision(proxy);
    }
};

int OurCasts(bool sphere) {
    const int mask = LayerMask::GetMask({"Wall"});
    int hits = 0;
    for (int i = 0; i < kCasts; ++i) {
        RaycastHit hit;
        const bool struck = sphere ? Physics::SphereCast(CastOrigin(i), kCastRadius, CastDirection(i), hit,
                                                         kCastDistance, mask, QueryTriggerInteraction::Ignore)
                                   : Physics::Raycast(CastOrigin(i), CastDirection(i), hit, kCastDistance, mask,
                                                      QueryTriggerInteraction::Ignore);
        hits += struck ? 1 : 0;
    }
    return hits;
}

int BareCasts(BareRoom& bare, bool sphere) {
    static btSphereShape probe(kCastRadius);
    int hits = 0;
    for (int i = 0; i < kCasts; ++i) {
        const btVector3 from = Bt(CastOrigin(i));
        const btVector3 to = from + Bt(CastDirection(i)) * kCastDistance;
        if (sphere) {
            CellsOnly<btCollisionWorld::ClosestConvexResultCallback> cb(from, to);
            bare.world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                                       btTransform(btQuaternion::getIdentity(), to), cb);
            hits += cb.hasHit() ? 1 : 0;
        } else {
            CellsOnly<btCollisionWorld::ClosestRayResultCallback> cb(from, to);
            bare.world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
    }
    return hits;
}

void CastRatio(benchmark::State& state, bool sphere) {
    OurRoom ours(false);
    BareRoom bare;
    double oursTime = 0, bareTime = 0;
    int oursHits = 0, bareHits = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        oursHits = OurCasts(sphere);
        const auto t1 = Clock::now();
        bareHits = BareCasts(bare, sphere);
        const auto t2 = Clock::now();
        oursTime += std::chrono::duration<double>(t1 - t0).count();
        bareTime += std::chrono::duration<double>(t2 - t1).count();
    }
    const double casts = static_cast<double>(kCasts) * static_cast<double>(state.iterations());
    state.counters["ours_ns"] = oursTime * 1e9 / casts;
    state.counters["bare_ns"] = bareTime * 1e9 / casts;
    state.counters["ratio"] = bareTime > 0 ? oursTime / bareTime : 0.0;
    state.counters["hits"] = oursHits;
    state.counters["bare_hits"] = bareHits;
}

void BM_Raycast_Ratio(benchmark::State& state) { CastRatio(state, false); }
BENCHMARK(BM_Raycast_Ratio)->Unit(benchmark::kMicrosecond);

void BM_SphereCast_Ratio(benchmark::State& state) { CastRatio(state, true); }
BENCHMARK(BM_SphereCast_Ratio)->Unit(benchmark::kMicrosecond);

// The busy fight of the frame benchmarks once its shots reach the other
// side (after the warm-up frames): a frame, and its sweeps' pair tests; with
// the sweeps' shortcut, or (0) walking and testing as Bullet alone does.
void BM_FightSweeps(benchmark::State& state) {
    bench_fight::FightScene scene;
    PhysicsWorld* world = Physics::activeWorld();
    world->SetSweepShortcut(state.range(1) != 0);
    scene.app.RunFrames(static_cast<int>(state.range(0)));
    const long long tests = world->sweepPairTests(), skipped = world->sweepPairsSkipped();
    const int live = bench_fight::TimeFrames(state, scene);
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["particles"] = live;
    state.counters["tests/frame"] = static_cast<double>(world->sweepPairTests() - tests) / frames;
    state.counters["skipped/frame"] = static_cast<double>(world->sweepPairsSkipped() - skipped) / frames;
}
BENCHMARK(BM_FightSweeps)->Args({900, 1})->Args({3000, 1})->Args({3000, 0})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
