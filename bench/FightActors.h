#pragma once
// The pieces the fight-frame benchmarks stand their fights from: a sample
// actor placed on its side, and one homing shot fanned out of an actor.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocCount.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"

namespace bench_fight {

// The busy fight both benchmarks stand: 40 actors, half of them each firing
// one shot, 500 live particles in all.
constexpr int kActors = 40;
constexpr int kParticles = 500;
constexpr int kPerShot = kParticles / (kActors / 2);

// An actor of the first sample species in the room, Wild, on the Help side
// or the Harm side, with health enough never to die in a benchmark.
inline game::MonsterController* StandActor(game::Room* room, bool help, const engine::Vector3& position) {
    using game::MonsterController;
    const auto setting = game::GameSetting::instance();
    engine::GameObject* body = engine::Instantiate(*setting->GetMonsterTemplate(1), room->transform(), false);
    auto* model = body->GetComponent<game::Monster>();
    if (!model) model = body->AddComponent<game::Monster>();
    auto* actor = body->AddComponent<MonsterController>();
    body->transform()->SetPosition(position);
    actor->Monster(model);
    actor->SetType(MonsterController::Type::Wild, true);
    actor->SetStand(help ? MonsterController::Stand::Help : MonsterController::Stand::Harm, true);
    actor->health.Attribute(1000000);
    actor->HealthFull(false, false);
    room->AddMonster(model);
    return actor;
}

// Fires one main shot of `particles` long-lived homing particles straight
// ahead; the shot instances that left go into `shots`.
inline void FanShot(game::MonsterController* actor, int particles, std::vector<game::MainBullet*>& shots) {
    game::Monster* model = actor->Monster();
    game::MainBullet* main = model->mainBullet();
    auto* ps = main->TryGetParticle();
    // The shot instance copies the species' shot as it is when it leaves;
    // the species' own shot is given back afterwards, so the trees' later
    // shots are the sample's and end, and their instances are reused.
    const float follow = main->follow;
    const auto lifetime = ps->main.startLifetime;
    const auto speed = ps->main.startSpeed;
    const auto bursts = ps->emission.bursts;
    main->follow = 90.0f;
    ps->main.startLifetime = 1.0e4f;
    ps->main.startSpeed = 8.0f;
    ps->emission.SetBursts({engine::ParticleSystem::Burst(0.0f, particles)});
    auto info = actor->GetShotInfo();
    info->angle = 0.0f;
    actor->LoadAllBullet();
    actor->ShotBullet(info);
    main->follow = follow;
    ps->main.startLifetime = lifetime;
    ps->main.startSpeed = speed;
    ps->emission.SetBursts(bursts);
    if (const auto* list = model->BulletsForTemplate(main))
        for (size_t i = 1; i < list->size(); ++i)
            if ((*list)[i]) shots.push_back((*list)[i].get());
}

// Tops the shots up to their particles (a hit takes a particle out); the live count.
inline int Refill(const std::vector<game::MainBullet*>& shots, int particles) {
    int live = 0;
    for (game::MainBullet* b : shots) {
        engine::ParticleSystem* ps = b->TryGetParticle();
        if (ps->particleCount() < particles) ps->Emit(particles - ps->particleCount());
        live += ps->particleCount();
    }
    return live;
}

// One timed frame of the scene per iteration, its shots refilled untimed
// first; sets "allocs/frame" (the frames' own, not the refills') and
// "bullet_ms/frame" (the part of the frame inside Bullet's own step, which
// the layer cannot make cheaper) and returns the particles live at the last
// refill.
// The timed frame, kept out of line under its own name, so a profiler can
// collect the timed frames alone: valgrind --toggle-collect='bench_fight::TimedFrame*'.
[[gnu::noinline]] inline void TimedFrame(engine::Application& app) { app.Frame(); }

// The warm-up frames a fight benchmark runs before timing: `frames`, or
// BENCH_FIGHT_WARMUP when set (a profiler run under valgrind takes fewer).
inline int WarmUpFrames(int frames) {
    if (const char* set = std::getenv("BENCH_FIGHT_WARMUP")) return std::max(0, std::atoi(set));
    return frames;
}

// The CPU time of this thread: on a shared host a neighbour taking the core
// stretches the wall time, not this.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// With `seconds`, the timed frames' CPU time (refills left out) goes there.
template <class Scene>
int TimeFrames(benchmark::State& state, Scene& scene, double* seconds = nullptr) {
    int live = 0;
    uint64_t allocations = 0;
    const engine::PhysicsWorld* world = engine::Physics::activeWorld();
    const double bulletBefore = world ? world->bulletStepSeconds() : 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        live = scene.Refill();
        state.ResumeTiming();
        const uint64_t before = bench_alloc::Count();
        const double start = seconds ? ThreadSeconds() : 0.0;
        TimedFrame(scene.app);
        if (seconds) *seconds += ThreadSeconds() - start;
        allocations += bench_alloc::Count() - before;
    }
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    if (world) state.counters["bullet_ms/frame"] = (world->bulletStepSeconds() - bulletBefore) * 1e3 / frames;
    return live;
}

} // namespace bench_fight
