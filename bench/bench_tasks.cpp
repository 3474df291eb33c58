/*
 * Times one recorded kill in a store where 450 tasks listen to the kill records. The species table
 * and the data store are shared by the whole process, so both are filled before the timing and
 * cleared after it. Allocations are counted over the same loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocCount.h"
#include "engine/core/Application.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/AbilitySetting.h"

using namespace game;

namespace {

// A kill recorded while 300 species tasks and 150 ability unlock tasks
// listen to the kill records, none of them met.
void BM_KillRecordedWithListeningTasks(benchmark::State& state) {
    engine::Application app;
    DataManager* store = DataManager::NewInstance();
    std::vector<std::shared_ptr<MonsterFacts>> table;
    for (int32_t i = 0; i < 300; ++i) {
        MonsterStart::Task t;
        t.no = 1;
        t.name = "MonsterKillCount";
        t.condition = MonsterStart::Task::Condition::GreaterOrEqualsTo;
        // The species' own number and a goal. The goal must stay above the kills one run records,
        // or tasks would be met in the middle of the timing.
        t.value = {i + 1, 1000000};
        table.push_back(std::make_shared<MonsterFacts>());
        table.back()->available = true;
        table.back()->tasks = {t};
    }
    MonsterBook::Set(table);
    // Registering passes only an id, so the table must already be set. Ids count from 1: entry 0
    // is species 1.
    for (int32_t id = 1; id <= 300; ++id) store->RegistTask(id);
    // Keeps a reference to every unlock task until the function ends.
    std::vector<std::shared_ptr<Settings::AbilitySetting::UnlockAbilityTask>> unlocks;
    for (int32_t i = 0; i < 150; ++i) {
        auto t = std::make_shared<Settings::AbilitySetting::UnlockAbilityTask>();
        t->id = i;
        TaskSystem::Task::Condition c;
        c.record = "MonsterKillCount";
        c.type = TaskSystem::Task::Condition::Type::GreaterOrEqualsTo;
        c.value = {1000000};
        t->conditions = {c};
        store->task().AddTask(t);
        unlocks.push_back(t);
    }
    for (int i = 0; i < 3; ++i) store->BattleKilledMonster(7, 2, 1, 1, 0);  // warm: records exist
    // Read after the warm-up, so the allocations that create the records are left out.
    const uint64_t before = bench_alloc::Count();
    for (auto _ : state) store->BattleKilledMonster(7, 2, 1, 1, 0);
    bench_alloc::Report(state, before);
    DataManager::DelInstance();
    MonsterBook::Set({});
}
BENCHMARK(BM_KillRecordedWithListeningTasks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
