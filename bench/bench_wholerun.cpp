// The whole run's costs: one fight frame with everything a busy fight has
// (40 or 640 actors running their trees with five buffs each, 500 live
// colliding shot particles, the head bars; target 0.25 ms at 40 on one core,
// no allocation in a steady frame), the same fight at equal density at 40,
// 160 and 640 actors (cost per actor at 640 at most 1.25 times that at 40), a whole floor of the sample level
// laid out and built with its rooms (target 20 ms), and the headless run's
// game seconds per wall second (target 100x real time).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "WholeRun.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/TrustedClock.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Buff.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/data/DataManager.h"
#include "game/dungeon/FightRoom.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/run/Scenes.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"

#include "AllocCount.h"
#include "FightActors.h"
#include "FightScene.h"

namespace {

using bench_fight::FightScene;

void BM_WholeFightFrame(benchmark::State& state) {
    FightScene scene(static_cast<int>(state.range(0)));
    // A steady fight: each actor's shot pool grows while its shots in flight
    // at once reach new highs (after one second the pools are still filling
    // and every new shot instance allocates). With 40 actors the last new
    // instances come at about 150 s of game time; 640 actors get 50 s, since
    // each of their frames costs as much as 40 actors' twenty.
    scene.app.RunFrames(bench_fight::WarmUpFrames(state.range(0) <= bench_fight::kActors ? 10000 : 3000));
    const int live = bench_fight::TimeFrames(state, scene);
    state.counters["actors"] = static_cast<double>(state.range(0));
    state.counters["particles"] = live;
    state.counters["trees"] = scene.trees;
    state.counters["headbars"] = scene.headBars;
}
BENCHMARK(BM_WholeFightFrame)->Arg(40)->Arg(640)->Unit(benchmark::kMillisecond);

// The same fight at equal density: 40, 160 and 640 actors in 1, 4 and 16
// squares of the 40-actor fight, so a frame that grows linearly costs the
// same per actor at every count. Every count warms up for the same game
// time. "us/actor" is the frame's CPU time per actor, "bullet_us/actor"
// the wall time inside Bullet's own step, "vs_40" the cost per actor against
// the 40-actor run's in this program (the target is 1.25 at most), and
// "contacts/actor" the touching neighbours an actor has on average.
void BM_FairFightFrame(benchmark::State& state) {
    static double perActorAt40 = 0.0;
    const int actors = static_cast<int>(state.range(0));
    FightScene scene(actors, bench_fight::Layout::Spread);
    scene.app.RunFrames(bench_fight::WarmUpFrames(3000));
    const engine::PhysicsWorld* world = engine::Physics::activeWorld();
    const double bulletBefore = world ? world->bulletStepSeconds() : 0.0;
    double seconds = 0.0;
    const int live = bench_fight::TimeFrames(state, scene, &seconds);
    const double perActor = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations())) / actors;
    const double bullet = world ? world->bulletStepSeconds() - bulletBefore : 0.0;
    if (actors == bench_fight::kActors) perActorAt40 = perActor;
    size_t contacts = 0;
    for (const auto& member : scene.room->Monsters())
        if (game::Monster* model = member.get())
            if (const game::MonsterController* actor = model->Controller()) contacts += actor->contacts.size();
    state.counters["actors"] = actors;
    state.counters["particles"] = live;
    state.counters["us/actor"] = perActor * 1e6;
    state.counters["bullet_us/actor"] =
        bullet * 1e6 / static_cast<double>(std::max<int64_t>(1, state.iterations())) / actors;
    state.counters["contacts/actor"] = static_cast<double>(contacts) / actors;
    if (perActorAt40 > 0.0) state.counters["vs_40"] = perActor / perActorAt40;
}
BENCHMARK(BM_FairFightFrame)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMillisecond);

// The game scene set up from a new run save; then each iteration lays out
// the first floor again and builds every room of it from the level's templates.
void BM_WholeFloorGenerated(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    game::GameSetting::ResetInstance();
    engine::Application app;
    engine::Random::InitState(1);
    game::RegisterScenes(false);
    auto save = game::DataManager::NewGameSave(game::DataManager::StartGameReq(1), nullptr, 1);
    game::GameManager::cache = save;
    engine::SceneManager::LoadScene(2);
    const auto entered = [] {
        const game::GameManager* run = game::GameManager::instance();
        return run && run->init.done && run->curX >= 0;
    };
    for (int i = 0; i < 600 && !entered(); ++i) app.Frame();
    game::GameManager* run = game::GameManager::instance();
    if (!run || !entered()) {
        state.SkipWithError("the run did not set up");
        return;
    }
    int rooms = 0;
    for (auto _ : state) {
        run->GenerateFloor(1, 1, false);
        for (int i = 0; i < 600 && run->initingRooms > 0; ++i) app.Frame();
        rooms = 0;
        for (const auto& column : run->cells)
            for (const auto& cell : column) rooms += cell.room ? 1 : 0;
    }
    state.counters["rooms"] = rooms;
}
BENCHMARK(BM_WholeFloorGenerated)->Unit(benchmark::kMillisecond);

// The main command's run: game seconds simulated per wall second.
void BM_HeadlessRun(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    game::GameSetting::ResetInstance();
    engine::TrustedClock::Pin(1700000000);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("md-bench-run-" + std::to_string(::getpid()));
    Options options;
    options.seconds = 30.0f;
    double simulated = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        const RunOutcome run = PlayWholeRun(options, nullptr, nullptr);
        simulated += run.unscaledTime;
        benchmark::DoNotOptimize(run.digest);
    }
    std::filesystem::remove_all(folder);
    engine::TrustedClock::Unpin();
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
