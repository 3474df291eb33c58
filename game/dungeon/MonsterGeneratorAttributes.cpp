/*
 * Turns a floor number into a whole stat value, spreads growth points at random over four stats,
 * and tries out a normal-sample formula against its target mean and variance. Growth points are
 * counted in local counters and added to the caller's stats at the end, so the starting values
 * have no influence on the spread. The sampling run passes its numbers through the mean and
 * variance helpers and logs the results.
 */
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/GameSetting.h"

// Level curves, grow points and the developer's check of normal samples.
namespace game {

int32_t MonsterGenerator::CalculateLevelDefaultAtt(const Curve& curve, int32_t floor) {
    return static_cast<int32_t>(std::floor(curve.Evaluate(static_cast<float>(floor))));
}

int32_t MonsterGenerator::GenerateGrowAttribute(int32_t& health, int32_t& attack, int32_t& speed, int32_t& trade) {
    return GenerateGrowAttribute(GameSetting::instance()->attSetting.growAtt, health, attack, speed, trade);
}

int32_t MonsterGenerator::GenerateGrowAttribute(int32_t count, int32_t& health, int32_t& attack, int32_t& speed,
                                                int32_t& trade) {
    // Health, attack, speed, trade: a point goes to one whose count is not
    // above the other three together, so none passes half, rounded up.
    std::array<int32_t, 4> counters{};
    std::array<int32_t, 4> candidates{};
    int32_t placed = 0;
    for (; placed < count; ++placed) {
        // At least one stat always qualifies, since two cannot both hold more than half. After a
        // first point in health the total is 1, health fails 1 <= 0, and the second point goes to
        // one of the other three.
        const int32_t total = counters[0] + counters[1] + counters[2] + counters[3];
        int32_t n = 0;
        for (int32_t i = 0; i < 4; ++i)
            if (counters[static_cast<size_t>(i)] <= total - counters[static_cast<size_t>(i)])
                candidates[static_cast<size_t>(n++)] = i;
        ++counters[static_cast<size_t>(candidates[static_cast<size_t>(engine::Random::Range(0, n))])];
    }
    health += counters[0];
    attack += counters[1];
    speed += counters[2];
    trade += counters[3];
    return placed;
}

std::optional<double> MonsterGenerator::GetZTFB(double a, double b, double e, double d) {
    // Box-Muller transform: uniform a and b give one normal sample with mean e and variance d.
    // With a at 0 the logarithm is minus infinity, so the result is not finite and the caller gets
    // nullopt.
    const double z = std::sqrt(d) * std::sqrt(-2.0 * std::log(a)) * std::cos(2.0 * std::numbers::pi * b) + e;
    if (!std::isfinite(z)) return std::nullopt;
    return z;
}

double MonsterGenerator::GetE(const std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (const double s : samples) sum += s;
    return sum / static_cast<double>(samples.size());
}

// Population variance, dividing by the full count: 1 and 3 have mean 2 and variance 1.
double MonsterGenerator::GetD(const std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    const double mean = GetE(samples);
    double sum = 0.0;
    for (const double s : samples) sum += (s - mean) * (s - mean);
    return sum / static_cast<double>(samples.size());
}

void MonsterGenerator::Main() {
    constexpr int kCount = 1000;
    constexpr double kMean = 10.0;
    constexpr double kVariance = 25.0;
    engine::SeededRandom first(engine::Random::Range(0, 0x7fffffff));
    engine::SeededRandom second(engine::Random::Range(0, 0x7fffffff));
    // A draw that yields no value leaves this 0.0 in place, and it still counts in the mean and
    // variance.
    std::vector<double> samples(kCount, 0.0);
    for (double& sample : samples)
        if (const auto z = GetZTFB(first.NextDouble(), second.NextDouble(), kMean, kVariance)) sample = *z;
    engine::Log::Info(std::to_string(samples.size()));
    for (const double sample : samples) engine::Log::Info(engine::DoubleText(sample));
    engine::Log::Info(engine::Format("计算期望:{0} 生成期望:{1}", kMean, GetE(samples)));
    engine::Log::Info(engine::Format("计算方差:{0} 生成方差:{1}", kVariance, GetD(samples)));
}

} // namespace game
