// Laying out one floor (target, polluted room, source, main path, branch and
// hidden rooms) from its seeded generator, rooms not built; the target is at
// most 1 ms a floor.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/run/GameManager.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/GameSetting.h"

#include "BenchRun.h"

namespace {

// The sample floors, and one with every kind of room and long paths.
void LayOut(benchmark::State& state, bool rich) {
    engine::Application app;
    const BenchRun bench = MakeBenchRun();
    game::GameManager* run = bench.run;
    if (rich) {
        auto floor = std::make_shared<game::FloorSetting>();
        floor->pathRoomCount = {1000, 800, 500, 300};
        floor->branchRoomCount = {1000, 600};
        floor->challengeRoomCount = {400};
        floor->shopRoomCount = {1000};
        floor->hiddenRoomCount = {1000, 500};
        floor->pollutedRoomCount = {500};
        auto& rank = game::GameSetting::instance()->levelSetting.levels.at(0)->selects.at(0)->level->ranks.at(0);
        for (auto& f : rank->floors) f = floor;
    }
    run->save->seed = 1;
    run->save->curRank = 0;
    run->InitRandoms();
    engine::LogCapture quiet;  // the path lines of every floor
    int64_t rooms = 0;
    for (auto _ : state) {
        run->LayoutFloor(1, 1);
        for (const auto& column : run->cells)
            for (const auto& cell : column) rooms += cell.type != game::GameManager::RoomType::None;
        quiet.Clear();
    }
    state.counters["rooms"] = benchmark::Counter(static_cast<double>(rooms), benchmark::Counter::kAvgIterations);
}

void BM_LayoutSampleFloor(benchmark::State& state) { LayOut(state, false); }
void BM_LayoutRichFloor(benchmark::State& state) { LayOut(state, true); }
BENCHMARK(BM_LayoutSampleFloor)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutRichFloor)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
