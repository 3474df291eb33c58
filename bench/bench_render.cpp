// The particle step's hot path: shots of many particles sweeping through a
// room of walls each frame, and the picture of such a room.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr int kWallLayer = 8;

void Wall(const Vector3& at, const Vector3& size) {
    GameObject* go = GameObject::Create("wall");
    go->layer = kWallLayer;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->SetSize(size);
}

// A closed 20 x 20 room with pillars, and a system of `count` particles
// bouncing about in it forever (bounce 1, no lifetime loss).
ParticleSystem* BuildRoom(int count) {
    Wall({0, 10.5f, 0}, {22, 1, 4});
    Wall({0, -10.5f, 0}, {22, 1, 4});
    Wall({10.5f, 0, 0}, {1, 22, 4});
    Wall({-10.5f, 0, 0}, {1, 22, 4});
    for (int i = 0; i < 16; ++i) Wall({-7.5f + 5.0f * static_cast<float>(i % 4), -7.5f + 5.0f * static_cast<float>(i / 4), 0}, {1, 1, 4});

    GameObject* go = GameObject::Create("shot");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main.maxParticles = count;
    ps->main.startLifetime = 1e6f;
    ps->main.startSpeed = 12.0f;
    ps->main.startSize = 0.3f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.shapeType = ParticleSystemShapeType::Circle;  // outwards in the plane of the room
    ps->shape.radius = 0.5f;
    ps->collision.enabled = true;
    ps->collision.type = ParticleSystemCollisionType::World;
    ps->collision.collidesWith = 1 << kWallLayer;
    ps->collision.sendCollisionMessages = true;
    ps->useAutoRandomSeed = false;
    ps->randomSeed = 42;
    ps->transform()->SetPosition({0.5f, 0.5f, 0});
    ps->Emit(count);
    return ps;
}

// One frame's particle step of 1,000 live colliding particles (sweep, bounce,
// events, messages); the figure to hold at 1 ms or less on one core.
void BM_ParticleStep1000Colliding(benchmark::State& state) {
    Application app;
    ParticleSystem* ps = BuildRoom(1000);
    app.Frame();  // colliders into the world
    RenderWorld& world = RenderWorld::For(ps->gameObject());
    long long contacts = 0;
    for (auto _ : state) {
        world.Simulate(1.0f / 60.0f);
        contacts += ps->GetSafeCollisionEventSize();
    }
    if (ps->particleCount() != 1000) state.SkipWithError("particles were lost");
    state.counters["particles"] = ps->particleCount();
    state.counters["contacts/frame"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticleStep1000Colliding)->Unit(benchmark::kMicrosecond);

// The same particles without collision: the simulation's own share.
void BM_ParticleStep1000Free(benchmark::State& state) {
    Application app;
    ParticleSystem* ps = BuildRoom(1000);
    ps->collision.enabled = false;
    app.Frame();
    RenderWorld& world = RenderWorld::For(ps->gameObject());
    for (auto _ : state) world.Simulate(1.0f / 60.0f);
}
BENCHMARK(BM_ParticleStep1000Free)->Unit(benchmark::kMicrosecond);

// A 540 x 960 picture of that room.
void BM_PictureOfRoom(benchmark::State& state) {
    Application app;
    BuildRoom(1000);
    GameObject* go = GameObject::Create("Main Camera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(12.0f);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    app.Frame();
    RenderTexture target(540, 960);
    for (auto _ : state) RenderPicture(*cam, target);
}
BENCHMARK(BM_PictureOfRoom)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
