// A run's checkpoint and its settlement on a full account, each next to the
// save round trip (write then load) of the same account in the same program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

using namespace game;

namespace {

// A data store over a folder of its own holding a full account (60 owned
// monsters, collections, records) with a run in its normal slot.
class FullStore {
public:
    FullStore() {
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        engine::TrustedClock::Pin(1700000000);
        std::filesystem::create_directories(folder);
        engine::PersistentData::SetPath(folder.string());
        store = DataManager::NewInstance();
        store->Init();
        UserData& d = *store->data;
        for (int i = 0; i < 59; ++i) {
            MonsterData::MyMonster m = d.monster.monsters.front();
            m.monster.loyalty = i;
            m.birthday = 1700000000 + i;
            d.monster.monsters.push_back(m);
        }
        for (int i = 0; i < 40; ++i) {
            d.collect.infos[std::to_string(i + 1)].killedVariations = {0, 1, 2};
            d.task.records["Record" + std::to_string(i)].record = {i, i * 2, i * 3};
        }
        store->login = true;
        NewRun();
    }
    ~FullStore() {
        DataManager::DelInstance();
        engine::PersistentData::SetPath({});
        engine::TrustedClock::Unpin();
        std::filesystem::remove_all(folder);
    }
    void NewRun() {
        save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
        save->curFloor = save->totalFloor = 5;
        store->data->game.saves = {save};
        store->Save();
        store->UpdateChecksum();
    }

    engine::Application app;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("md-bench-checkpoint-" + std::to_string(::getpid()));
    DataManager* store = nullptr;
    std::shared_ptr<GameData::Save> save;
};

void BM_SaveRoundTripOfTheAccount(benchmark::State& state) {
    FullStore full;
    for (auto _ : state) {
        full.store->Save();
        full.store->Load(false);
        benchmark::DoNotOptimize(full.store->data);
    }
}
BENCHMARK(BM_SaveRoundTripOfTheAccount)->Unit(benchmark::kMillisecond);

// Target: at most 12 ms.
void BM_Checkpoint(benchmark::State& state) {
    FullStore full;
    bool written = true;
    for (auto _ : state) full.store->BackupGameSave(full.save, nullptr, [&written] { written = false; });
    if (!written) state.SkipWithError("a checkpoint failed");
}
BENCHMARK(BM_Checkpoint)->Unit(benchmark::kMillisecond);

// Target: at most 15 ms. Each settlement gets a stored run of its own.
void BM_Settlement(benchmark::State& state) {
    FullStore full;
    int settled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        full.NewRun();
        state.ResumeTiming();
        full.store->FinishGame(0, full.save, nullptr, 0, [&settled](auto resp) {
            if (resp && !resp->rewards.empty()) ++settled;
        });
    }
    if (settled != static_cast<int>(state.iterations())) state.SkipWithError("a settlement failed");
}
BENCHMARK(BM_Settlement)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
