// One physics step of a busy room: 60 actors steering among 400 static
// terrain cells, through our physics layer and through Bullet alone with the
// same world, in the same run. The ratio of the two is the layer's overhead
// (sync of transforms and pushes, write-back, contact bookkeeping).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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

struct BareRoom {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape cellShape{btVector3(kCell * 0.5f, kCell * 0.5f, kCell * 0.5f)};
    btSphereShape actorShape{kRadius};
    std::vector<std::unique_ptr<btRigidBody>> cells, actors;
    int step = 0;

    BareRoom() {
        world.setGravity(btVector3(0, 0, 0));
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const Vector3 p = CellPosition(i);
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &cellShape);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            cells.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(cells.back().get());
        }
        for (int i = 0; i < kActors; ++i) {
            const Vector3 p = ActorStart(i);
            btVector3 inertia;
            actorShape.calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &actorShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_linearDamping = 1.0f - std::pow(1.0f - 2.0f * kDt, 1.0f / kDt);
            actors.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = actors.back().get();
            body->setLinearFactor(btVector3(1, 1, 0));
            body->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(body);
        }
        for (int i = 0; i < 100; ++i) Step();
    }
    void Step() {
        for (int i = 0; i < kActors; ++i) {
            btRigidBody* body = actors[static_cast<size_t>(i)].get();
            const btVector3& o = body->getWorldTransform().getOrigin();
            const Vector3 f = Steering(i, step, {o.x(), o.y(), o.z()});
            body->activate();
            body->applyCentralForce(btVector3(f.x, f.y, f.z));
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

// The target: one step through our layer costs at most 1.2 x Bullet's own.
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

} // namespace

BENCHMARK_MAIN();
