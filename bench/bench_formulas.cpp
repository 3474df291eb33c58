#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Resources.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

using namespace game;

namespace {

// The shop's list as its work builds it: every view with its due resets,
// promotion days and pins, over the sample table grown to state.range(0)
// formulas (copies of the sample's own), all collected. Budget: 1 ms.
void BM_FormulaList(benchmark::State& state) {
    engine::Application app;
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    GameSetting::ResetInstance();
    engine::TrustedClock::Pin(1700000000);
    auto& formulas = GameSetting::instance()->purchaseSetting.formulas;
    const std::vector<GameSettingShopTypes::PurchaseSetting::Formula> sample = formulas;
    const auto count = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = formulas.size(); i < count; ++i) formulas.push_back(sample[i % sample.size()]);
    DataManager* store = DataManager::NewInstance();
    store->Init();
    for (std::size_t i = 0; i < count; ++i)
        store->CollectFormula(static_cast<int32_t>(i), CollectData::Formula::Status::Collected);
    // A day and a half on: the timers and the day boundaries have passed.
    engine::TrustedClock::Pin(1700000000 + 36 * 3600);
    std::size_t listed = 0;
    for (auto _ : state) {
        const std::vector<DataManager::Formula> list = store->ListFormulas();
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["formulas listed"] = static_cast<double>(listed);
    DataManager::DelInstance();
    formulas = sample;
    engine::TrustedClock::Unpin();
}
BENCHMARK(BM_FormulaList)->Arg(24)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
