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

static void BM_FloatText(benchmark::State& state) {
    float v = 0.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::FloatText(v));
        v *= 1.0001f;
    }
}
BENCHMARK(BM_FloatText);
BENCHMARK_MAIN();
