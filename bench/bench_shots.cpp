// One frame of a busy fight: 500 live shot particles among 40 actors, with
// their steering, collisions and hits (target: 1 ms a frame on one core).
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

#include "AllocCount.h"
#include "BenchRun.h"
#include "FightActors.h"

namespace {

using game::MonsterController;

using bench_fight::kActors;
using bench_fight::kPerShot;

// Two sides facing each other across a room; each Help actor has one shot
// out of 25 homing particles.
class ShotScene {
public:
    ShotScene() {
        const BenchRun bench = MakeBenchRun();
        game::GameManager* const run = bench.run;
        game::Room* const room = bench.room;
        run->effect = engine::GameObject::Create("Effect", run->transform())->transform();
        for (int i = 0; i < kActors; ++i) {
            const bool help = i % 2 == 0;
            MonsterController* actor = bench_fight::StandActor(
                room, help, engine::Vector3(help ? -4.0f : 4.0f, static_cast<float>(i / 2) * 3.0f, 0.0f));
            if (help) bench_fight::FanShot(actor, kPerShot, shots);
        }
        app.RunFrames(2);
    }

    int Refill() { return bench_fight::Refill(shots, kPerShot); }

    engine::Application app;
    std::vector<game::MainBullet*> shots;
};

void BM_ShotFrame(benchmark::State& state) {
    ShotScene scene;
    const int live = bench_fight::TimeFrames(state, scene);
    int hits = 0;
    for (game::MainBullet* b : scene.shots) hits += b->param->GetDamageTimes();
    state.counters["particles"] = live;
    state.counters["hits"] = hits;
    state.counters["actors"] = kActors;
}
BENCHMARK(BM_ShotFrame)->Unit(benchmark::kMicrosecond);

// A shot instance leaving: the sample species' shot tree copied live
// (arg 0: field by field; arg 1: written and read as a template), then freed.
void BM_CopyShot(benchmark::State& state) {
    engine::Application app;
    const BenchRun bench = MakeBenchRun();
    MonsterController* actor = bench_fight::StandActor(bench.room, true, engine::Vector3());
    game::MainBullet* main = actor->Monster()->mainBullet();
    engine::GameObject* shot = main->root ? main->root.get() : main->gameObject();
    const bool throughJson = state.range(0) != 0;
    const uint64_t before = bench_alloc::Count();
    for (auto _ : state) {
        engine::GameObject* copy =
            throughJson ? engine::InstantiateThroughJson(shot) : engine::Instantiate(shot);
        benchmark::DoNotOptimize(copy);
        engine::DestroyImmediate(copy);
    }
    bench_alloc::Report(state, before);
    state.SetLabel(throughJson ? "written and read" : "field by field");
}
BENCHMARK(BM_CopyShot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
