// Monster draws without building: what a room's set-up spends on picking
// its monsters (recipe, redirects, species, variation, skill) before any
// actor is made. Target: at most 5 us a draw.
#include <memory>

#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "engine/core/Application.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Resources.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/LotterySetting.h"

namespace {

using game::MonsterGenerator;
using game::MonsterLotterySetting;

struct LotteryBench {
    LotteryBench() : made(MakeBenchRun()) {
        made.run->randoms = {std::make_shared<engine::SeededRandom>(7)};
        made.run->save->curFloor = 1;
        made.run->save->curLevel = 1;
    }
    engine::Application app;
    BenchRun made;
};

// Draws on floor 3 into the bench's room, counting those that found a monster.
void Draws(benchmark::State& state, LotteryBench& bench, const std::shared_ptr<MonsterLotterySetting>& lottery) {
    MonsterGenerator::MonsterDraw draw;
    int drawn = 0;
    for (auto _ : state) {
        drawn += MonsterGenerator::DrawMonster(lottery, 3, 0, bench.made.room, false, true, draw);
        benchmark::DoNotOptimize(draw.species);
    }
    state.counters["drawn"] = drawn;
}

// The sample fight lottery: recipes, nested redirects and species picks.
void BM_DrawSampleFightMonster(benchmark::State& state) {
    LotteryBench bench;
    const auto fight = engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Fight");
    Draws(state, bench, fight);
}
BENCHMARK(BM_DrawSampleFightMonster)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// A hostile recipe that takes every step: a chance redirect that misses,
// forced variations, a colour group and a skill lottery.
void BM_DrawFullRecipe(benchmark::State& state) {
    LotteryBench bench;
    const auto setting = game::GameSetting::instance();
    bench.made.run->save->forceVariations = {0, 1};
    MonsterLotterySetting::Select s;
    s.name = "full";
    s.probability = 100;
    s.stand = MonsterLotterySetting::Stand::Harm;
    s.type = MonsterLotterySetting::Type::Wild;
    MonsterLotterySetting::Select::ProbabilityLottery miss;
    miss.probability = 0;
    miss.runConfigBonusName = "Never";
    miss.lottery = std::make_shared<MonsterLotterySetting>();
    s.probabilityLottery = {miss, miss};
    for (int id = 1; id <= 2; ++id) {
        MonsterLotterySetting::MonSelect::Mon mon;
        mon.probability = 100;
        mon.template_ = game::AssetRef<engine::Template>(setting->GetMonsterTemplate(id));
        s.monSelect.items.push_back(mon);
    }
    MonsterLotterySetting::VariationSelect::VariationGroup group;
    group.probability = 100;
    group.probabilities = {500, 500};
    s.variationSelect.variations = {group};
    s.skillSelect.lottery = engine::Resources::Load<game::SkillLotterySetting>("Settings/Lotteries/Skills/Shop");
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selects = {s};
    Draws(state, bench, lottery);
}
BENCHMARK(BM_DrawFullRecipe)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
