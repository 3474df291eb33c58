#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"

using namespace game;

namespace {

// One roll of the sample's forest egg, first stage, with its group's pity
// table; a hatch draws the monster and records the group. Budget: 10 us.
void BM_EggRoll(benchmark::State& state) {
    engine::Application app;
    engine::TrustedClock::Pin(1700000000);
    engine::Random::Scope seeded(3);
    DataManager* store = DataManager::NewInstance();
    store->Init();
    store->NewLottery(0, -1);
    int64_t hatched = 0;
    for (auto _ : state) {
        auto& stage = store->GetPendingLottery()->stages.back();
        stage.monster.id = 0;
        store->RollLottery();
        hatched += stage.monster.id > 0;
        benchmark::DoNotOptimize(stage.values.data());
    }
    state.counters["hatched"] = benchmark::Counter(static_cast<double>(hatched), benchmark::Counter::kAvgIterations);
    DataManager::DelInstance();
    engine::TrustedClock::Unpin();
}
BENCHMARK(BM_EggRoll);

// Today's factors at the sample's top level: one list per score up to the
// highest requirement. Budget: 2 ms.
void BM_TodaysFactorsAtTheTopLevel(benchmark::State& state) {
    engine::Application app;
    engine::TrustedClock::Pin(1700000000);
    engine::Random::Scope seeded(3);
    DataManager* store = DataManager::NewInstance();
    store->Init();
    store->data->simulate.bestScore = 1 << 20;
    for (auto _ : state) {
        store->GenTodayFactors();
        benchmark::DoNotOptimize(store->data->simulate.allFactors.data());
    }
    state.counters["scores"] = static_cast<double>(store->data->simulate.allFactors.size());
    DataManager::DelInstance();
    engine::TrustedClock::Unpin();
}
BENCHMARK(BM_TodaysFactorsAtTheTopLevel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
