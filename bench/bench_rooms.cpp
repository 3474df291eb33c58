// A whole floor of sample rooms built: the layouts drawn on the main thread,
// parsed and filled on the worker threads, the terrain, monsters and doors
// created on the main thread. Against one worker for the ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchRun.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/settings/LotterySetting.h"

namespace {

// A 4 by 3 grid, so each timed pass builds twelve rooms. The columns are the outer index of the
// run's cells and the rows the inner one.
constexpr int kColumns = 4;
constexpr int kRows = 3;

// Builds the floor and returns when every room reported.
void BuildFloor(engine::Application& app, game::GameManager* run, int seed) {
    // The global generator and the run's own both start again from the same number, so a floor
    // does not carry on from the draws of the one before.
    engine::Random::InitState(seed);
    run->randoms = {std::make_shared<engine::SeededRandom>(seed)};
    // Replaces the whole grid, so no cell keeps a pointer to a room of the previous floor, which
    // was destroyed.
    run->cells.assign(kColumns, std::vector<game::GameManager::RoomCell>(kRows));
    const auto roomTemplate = engine::Resources::Load<engine::Template>("Templates/Rooms/Room");
    const auto lottery = engine::Resources::Load<game::RoomLotterySetting>("Settings/Lotteries/Rooms/Fight");
    std::vector<game::Room*> rooms;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            game::Room* r = engine::Instantiate(*roomTemplate)->GetComponent<game::Room>();
            r->position = engine::Vector2Int(x, y);
            r->lottery = game::AssetRef<game::RoomLotterySetting>(lottery);
            auto& cell = run->cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            cell.room = r;
            // Doors lead only to neighbours inside the grid: cell (0, 0) opens right and top, cell
            // (3, 2) opens left and down.
            cell.toLeft = x > 0;
            cell.toRight = x < kColumns - 1;
            cell.toDown = y > 0;
            cell.toTop = y < kRows - 1;
            rooms.push_back(r);
        }
    int ready = 0;
    // A second pass, so the grid is complete before the first room starts generating.
    for (game::Room* r : rooms) {
        const auto& cell = run->cells[static_cast<std::size_t>(r->position.x)][static_cast<std::size_t>(r->position.y)];
        game::RoomGenerator* g = r->GetGenerator();
        g->width = 15;
        g->height = 10;
        g->toLeft = cell.toLeft;
        g->toRight = cell.toRight;
        g->toDown = cell.toDown;
        g->toTop = cell.toTop;
        // The callback holds a reference to the local counter. That is sound because the loop
        // below does not leave until the count reaches the number of rooms; a room that never
        // reports would keep it running frames forever.
        r->GenerateRoom([&ready] { ++ready; });
    }
    while (ready < static_cast<int>(rooms.size())) app.Frame();
    benchmark::DoNotOptimize(ready);
    for (game::Room* r : rooms) engine::Destroy(r->gameObject());
}

void BM_FloorOfRoomsBuilt(benchmark::State& state) {
    engine::Application app;
    BenchRun made = MakeBenchRun();
    engine::WorkerPool::ResetShared(static_cast<std::size_t>(state.range(0)));
    int seed = 1;
    for (auto _ : state) {
        // The seed rises with each pass, and each run starts again at 1, so both worker counts go
        // through the same sequence of floors.
        BuildFloor(app, made.run, seed++);
        state.PauseTiming();
        app.Frame();  // the destroyed floor goes
        state.ResumeTiming();
    }
    state.counters["rooms"] = kColumns * kRows;
    state.counters["workers"] = static_cast<double>(engine::WorkerPool::Shared().ThreadCount());
}
BENCHMARK(BM_FloorOfRoomsBuilt)->Arg(1)->Arg(static_cast<int>(engine::WorkerPool::MachineThreads()))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
