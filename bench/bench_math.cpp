// Hot paths of the platform maths: rotations per actor per frame, noise for
// terrain, seeded draws for room generation and the texts of damage numbers.
#include <benchmark/benchmark.h>

#include "engine/core/Format.h"
#include "engine/core/SeededRandom.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

static void BM_QuaternionLookRotateVector(benchmark::State& state) {
    engine::Vector3 dir(0.3f, 0.1f, 0.9f);
    for (auto _ : state) {
        const engine::Quaternion q = engine::Quaternion::LookRotation(dir);
        dir = q * engine::Vector3(0.01f, 0.0f, 1.0f);
        benchmark::DoNotOptimize(dir);
    }
}
BENCHMARK(BM_QuaternionLookRotateVector);

static void BM_PerlinNoise(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Mathf::PerlinNoise(x, x * 0.5f));
        x += 0.013f;
    }
}
BENCHMARK(BM_PerlinNoise);

static void BM_SeededRandomNext(benchmark::State& state) {
    engine::SeededRandom random(42);
    for (auto _ : state) benchmark::DoNotOptimize(random.Next(0, 1000));
}
BENCHMARK(BM_SeededRandomNext);

static void BM_FormatDamageText(benchmark::State& state) {
    float damage = 12.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Format("{0:F1}", damage));
        damage += 0.25f;
    }
}
BENCHMARK(BM_FormatDamageText);

// Values a game writes out (stats, damage, times, positions), taken in
// turn: a value grown each iteration would reach infinity within a run and
// time the text "inf" from then on.
static void BM_FloatText(benchmark::State& state) {
    static constexpr float kValues[] = {0.1f,  0.25f,  1.0f,     1.5f, 3.14159f, 12.5f,  -7.75f, 42.0f,
                                        99.99f, 0.033f, 150.0f, -0.5f, 1234.56f, 0.0f, 2.0e-4f, 65536.0f};
    constexpr size_t kCount = sizeof(kValues) / sizeof(kValues[0]);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::FloatText(kValues[i]));
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_FloatText);
BENCHMARK_MAIN();
