/*
 * Measures a login and a save round trip against a full account stored in a temporary folder. Each
 * benchmark pins the clock, points persistent data at its folder and has an account written there
 * by a store that is then discarded, so the measured store has to get its data from disk. That
 * order matters: the folder must be set before the first store saves. The store is a single shared
 * instance, so each one is deleted before the next is made.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/io/PersistentData.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"

using namespace game;

namespace {

// A fixed time gives every run the same date. It also fits the 32-bit time fields it is cast to
// below, whose limit is 2,147,483,647.
constexpr int64_t kNow = 1700000000;

// Owns the save folder for one benchmark. The process id keeps simultaneous runs apart, and the
// constructor clears leftovers of an earlier run with the same id. The destructor resets the path
// before it deletes the folder, so persistent data does not keep pointing at a removed place.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("md-bench-login-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::remove_all(path);
        engine::PersistentData::SetPath(path.string());
    }
    ~Folder() {
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(path);
    }
};

// A full account on disk: 60 owned monsters of the sample's species, the
// collection and 40 lifetime records, a run in progress.
void WriteFullAccount() {
    DataManager* store = DataManager::NewInstance();
    store->Init();
    UserData& d = *store->data;
    // At least 1, because the count is used as a divisor below and an empty book would otherwise
    // mean a modulo by zero.
    const int32_t species = std::max(MonsterBook::Count(), 1);
    for (int i = 0; i < 60; ++i) {
        MonsterData::MyMonster m;
        m.monster.id = 1 + i % species;
        // Runs through -3 to 3, so the monsters differ in loyalty.
        m.monster.loyalty = i % 7 - 3;
        m.monster.chealth = m.monster.cattack = m.monster.cspeed = m.monster.ctrade = 2;
        m.birthday = static_cast<int32_t>(kNow) + i;
        d.monster.monsters.push_back(m);
    }
    for (int i = 0; i < 40; ++i) {
        // The keys wrap at the number of species, so with fewer than 40 of them later passes
        // overwrite earlier entries; the formulas and records below always get 40 keys.
        d.collect.infos[std::to_string(1 + i % species)].killedVariations = {0, 1, 2};
        d.collect.formulaCollects[std::to_string(i)].collectTime = static_cast<int32_t>(kNow);
        d.task.records["Record" + std::to_string(i)].record = {i, i * 2, i * 3};
    }
    auto run = std::make_shared<GameData::Save>();
    run->player = std::make_shared<MonsterData::Monster>();
    run->monsters = std::vector<GameData::Save::Monster>(2);
    run->pools.monsters = std::vector<int32_t>(30, 1);
    d.game.saves.push_back(run);
    // Saved before the instance is deleted, as the files are all that is handed on to the
    // benchmark.
    store->Save();
    DataManager::DelInstance();
}

// The whole login of a program start: read, count, the day's steps, the
// save, the services and the routines. Budget: 30 ms.
void BM_LoginFullAccount(benchmark::State& state) {
    engine::Application app;
    engine::TrustedClock::Pin(kNow);
    const Folder folder;
    WriteFullAccount();
    bool ok = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Creating and deleting the store are kept out of the timing. A new store on each pass
        // makes every login begin without the data of the one before.
        DataManager* store = DataManager::NewInstance();
        state.ResumeTiming();
        store->Login([&](bool answer) { ok = answer; });
        state.PauseTiming();
        DataManager::DelInstance();
        state.ResumeTiming();
    }
    // The flag holds only the latest answer, so this reports a failure of the last login, or a
    // callback that was never called.
    if (!ok) state.SkipWithError("the login failed");
    engine::TrustedClock::Unpin();
}
BENCHMARK(BM_LoginFullAccount)->Iterations(50)->Unit(benchmark::kMillisecond);

// The save round trip of the same account: its save and its load.
void BM_SaveRoundTripOfTheLoginAccount(benchmark::State& state) {
    engine::Application app;
    engine::TrustedClock::Pin(kNow);
    const Folder folder;
    WriteFullAccount();
    DataManager* store = DataManager::NewInstance();
    // Loads the account before the loop, because the first step in it is a save and a new store
    // would otherwise write its own state over the full account.
    store->Load();
    for (auto _ : state) {
        store->Save();
        store->Load();
    }
    DataManager::DelInstance();
    engine::TrustedClock::Unpin();
}
BENCHMARK(BM_SaveRoundTripOfTheLoginAccount)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
