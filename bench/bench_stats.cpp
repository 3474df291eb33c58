// Stat reads and recomputes: actors read their stats many times per frame,
// and buffs toggling zones force recomputes.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/common/DynamicAttribute.h"
#include "game/settings/MonsterControllerTypes.h"

namespace {

using game::DynamicFloatAttribute;

// Switches one of eight zones before every read, so each read follows a change and cannot just
// return an unchanged value.
void BM_FloatStatRecompute8Zones(benchmark::State& state) {
    DynamicFloatAttribute damage;
    damage.Attribute(10.0f);
    std::vector<DynamicFloatAttribute::ZonePtr> zones;
    for (int i = 0; i < 8; ++i) {
        zones.push_back(damage.GetModifyZone());
        // The values run from 0.25 to 2.0; the zone switched below, index 3, holds 1.0.
        zones.back()->Attribute(0.25f * static_cast<float>(i + 1));
    }
    int listened = 0;
    // With a listener attached, telling it about a changed value is part of the cost.
    damage.onAttributeChanges.Add([&listened](float, float) { ++listened; });
    bool on = false;
    for (auto _ : state) {
        // The zones are not disabled during the setup, so the first pass switches this one off,
        // the next on again, and so on.
        zones[3]->Enable(on);
        on = !on;
        benchmark::DoNotOptimize(damage.Attribute());
    }
    benchmark::DoNotOptimize(listened);
}
BENCHMARK(BM_FloatStatRecompute8Zones);

// The same switching on the speed stat, whose eight zones are six plain ones, a buff multiplier at
// index 6 and an Att multiplier at index 7. The buff multiplier is the one switched.
void BM_SpeedStatRecompute8Zones(benchmark::State& state) {
    game::MonsterControllerTypes::DynamicSpeedAttribute speed;
    speed.Attribute(5.0f);
    std::vector<DynamicFloatAttribute::ZonePtr> zones;
    for (int i = 0; i < 6; ++i) zones.push_back(speed.GetModifyZone());
    zones.push_back(speed.GetBuffMultiplierModifyZone());
    zones.push_back(speed.GetAttMultiplierModifyZone());
    for (auto& zone : zones) zone->Attribute(0.1f);
    bool on = false;
    for (auto _ : state) {
        zones[6]->Enable(on);
        on = !on;
        benchmark::DoNotOptimize(speed.Attribute());
    }
}
BENCHMARK(BM_SpeedStatRecompute8Zones);

void BM_UnchangedStatRead(benchmark::State& state) {
    DynamicFloatAttribute damage;
    damage.Attribute(10.0f);
    std::vector<DynamicFloatAttribute::ZonePtr> zones;
    for (int i = 0; i < 8; ++i) zones.push_back(damage.GetModifyZone());
    // One read ahead of the loop, so work left over from the setup is not counted in the first
    // timed read.
    damage.Attribute();
    for (auto _ : state) benchmark::DoNotOptimize(damage.Attribute());
}
BENCHMARK(BM_UnchangedStatRead);

// The unchanged read on the speed stat, here without asking for any zones.
void BM_UnchangedSpeedRead(benchmark::State& state) {
    game::MonsterControllerTypes::DynamicSpeedAttribute speed;
    speed.Attribute(5.0f);
    speed.Attribute();
    for (auto _ : state) benchmark::DoNotOptimize(speed.Attribute());
}
BENCHMARK(BM_UnchangedSpeedRead);

} // namespace

BENCHMARK_MAIN();
