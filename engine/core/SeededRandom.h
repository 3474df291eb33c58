#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// The game's seeded generator: Knuth's subtractive generator in the form of
// the managed runtime's seeded System.Random, so a seed gives the same
// sequence the game always produced, on every machine. Copyable: a copy
// continues the same sequence independently.
class SeededRandom {
public:
    explicit SeededRandom(int seed);

    // [0, int max).
    int Next();
    // [0, maxValue); 0 for maxValue 0. Throws std::invalid_argument when maxValue < 0.
    int Next(int maxValue);
    // [minValue, maxValue); minValue when equal. Throws std::invalid_argument when minValue > maxValue.
    int Next(int minValue, int maxValue);
    // [0, 1).
    double NextDouble();
    // Fills every byte of the buffer.
    void NextBytes(std::vector<std::uint8_t>& buffer);

    friend bool operator==(const SeededRandom&, const SeededRandom&) = default;

private:
    int InternalSample();
    double Sample();
    double GetSampleForLargeRange();

    std::array<int, 56> seedArray_{};
    int inext_ = 0;
    int inextp_ = 21;
};

} // namespace engine
