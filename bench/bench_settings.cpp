// Loading the whole sample content: the root settings and every asset it
// reaches, from a cold cache, as a run's start-up does.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/LayerMask.h"
#include "engine/io/Resources.h"
#include "game/settings/CheckAssets.h"
#include "game/settings/GameSetting.h"

namespace {

// A non-empty GAME_ASSETS wins without being checked. Otherwise the search climbs from the working
// directory to the first one holding assets/Settings/GameSetting.json: started in /w/build/bench
// with the content in /w/assets, it tries /w/build/bench and /w/build, then returns /w/assets.
std::string AssetsRoot() {
    if (const char* env = std::getenv("GAME_ASSETS"); env && *env) return env;
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets" / "Settings" / "GameSetting.json")) return (dir / "assets").string();
        // The parent of the root directory is the root itself, so the path never becomes empty
        // there and the loop would not end without this.
        if (dir == dir.parent_path()) break;
    }
    return "assets";
}

void BM_LoadSampleContent(benchmark::State& state) {
    const std::string root = AssetsRoot();
    engine::LayerMask::LoadFromFile(root + "/ProjectSettings/TagManager.json");
    // The bytes a load reads, counted once by the check.
    const game::AssetCheckReport report = game::CheckAssets(root);
    // Content with any problem is not timed; the report's text becomes the error shown.
    if (!report.ok()) {
        state.SkipWithError(report.Text().c_str());
        return;
    }
    std::size_t assets = 0;
    for (auto _ : state) {
        engine::Resources::SetRoot(root);  // a cold cache each time
        auto setting = engine::Resources::Load<game::GameSetting>(game::GameSetting::kResourcePath);
        if (!setting) {
            state.SkipWithError("the sample content did not load");
            return;
        }
        // Overwritten rather than summed, as each pass fills the cache from nothing.
        assets = engine::Resources::CachedCount();
        benchmark::DoNotOptimize(setting);
    }
    state.counters["assets"] = static_cast<double>(assets);
    state.counters["files"] = static_cast<double>(report.files);
    state.counters["bytes"] = static_cast<double>(report.bytes);
    // The check's byte count times the passes: 10 passes over 2,000,000 bytes report 20,000,000,
    // from which the library works out a rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(report.bytes));
}
BENCHMARK(BM_LoadSampleContent)->Unit(benchmark::kMillisecond);

// The check command over the same content: every asset, all problems.
void BM_CheckSampleContent(benchmark::State& state) {
    const std::string root = AssetsRoot();
    game::AssetCheckReport report;
    for (auto _ : state) {
        report = game::CheckAssets(root);
        benchmark::DoNotOptimize(report);
    }
    // Problems are a counter here and do not stop the run, unlike in the load benchmark. All the
    // counters come from the last pass's report.
    state.counters["problems"] = static_cast<double>(report.problems.size());
    state.counters["species"] = report.species;
    state.counters["abilities"] = report.abilities;
    state.counters["skills"] = report.skills;
    state.counters["lotteries"] = report.lotteries;
    state.counters["levels"] = report.levels;
    state.counters["floors"] = report.floors;
    state.counters["rooms"] = report.rooms;
}
BENCHMARK(BM_CheckSampleContent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
