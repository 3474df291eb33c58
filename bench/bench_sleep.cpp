/*
 * Times the sleep summary of a large collection after a long absence. The clock, the species table
 * and the data store are shared by the whole process, so the benchmark sets them up itself and
 * puts them back at the end. Each pass first restores the monsters and the last summary time with
 * the timer paused, so every summary starts from the same state.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"

using namespace game;

namespace {

// Five days away over 200 owned monsters of four species, every one a
// Respect heart with points to recover: the summary fills sleeper after
// sleeper, drawing each next one among all 200. Budget: 100 us.
void BM_FiveDaySleepSummary(benchmark::State& state) {
    engine::Application app;
    constexpr int64_t now = 1700000000;
    engine::TrustedClock::Pin(now);
    std::vector<std::shared_ptr<MonsterFacts>> species;
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_shared<MonsterFacts>();
        // Gives 1800, 2400, 3000 and 3600, so the species recover at different rates.
        s->sleepRecoverTime = 1800 + 600 * i;
        s->defaultHeartType = MonsterFacts::HeartType::Respect;
        s->type = MonsterFacts::Type::Gift;
        s->rarity = MonsterFacts::Rarity::Purple;
        species.push_back(s);
    }
    MonsterBook::Set(species);
    DataManager* store = DataManager::NewInstance();
    MonsterData fresh;
    for (int i = 0; i < 200; ++i) {
        MonsterData::MyMonster mine;
        // Ids count from 1 and cycle through the four species, fifty monsters each.
        mine.monster.id = 1 + i % 4;
        fresh.monsters.push_back(mine);
    }
    fresh.sleep = 0;
    int32_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store->data->monster = fresh;
        // Five days are 432,000 seconds, so the stored time is 1,699,568,000, which still fits 32
        // bits.
        store->data->lastSummarizeSleepTime = static_cast<int32_t>(now - 5 * 86400);
        state.ResumeTiming();
        changed = static_cast<int32_t>(store->SummarizeSleep(false).monsterChanges.size());
        benchmark::DoNotOptimize(changed);
    }
    state.counters["monsters changed"] = changed;
    DataManager::DelInstance();
    MonsterBook::Set({});
    engine::TrustedClock::Unpin();
}
BENCHMARK(BM_FiveDaySleepSummary)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
