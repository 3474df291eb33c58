/*
 * Generates a repeatable sequence by subtracting words of a table from one another, using slots 1
 * to 55. The constructor fills and mixes the table from the seed; after that each draw goes
 * through InternalSample, which overwrites one slot and moves both cursors on. The public methods
 * scale those samples, so the kind and order of calls affect all later results.
 */
#include "engine/core/SeededRandom.h"

#include <climits>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr int kMBig = INT_MAX;
constexpr int kMSeed = 161803398;

// The runtime computes the seeding in wrapping 32-bit arithmetic.
int WrapSub(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }

} // namespace

SeededRandom::SeededRandom(int seed) {
    // INT_MIN has no positive counterpart in an int, so it becomes INT_MAX. Seeds 5 and -5 give
    // the same sequence.
    const int subtraction = (seed == INT_MIN) ? INT_MAX : (seed < 0 ? -seed : seed);
    int mj = WrapSub(kMSeed, subtraction);
    seedArray_[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1, 2, 3 goes to slots 21, 42, 8 and the loop fills
        // each of slots 1 to 54 once.
        const int ii = (21 * i) % 55;
        seedArray_[static_cast<std::size_t>(ii)] = mk;
        mk = WrapSub(mj, mk);
        // Subtracting -INT_MAX adds INT_MAX: -1 becomes 2147483646.
        if (mk < 0) mk = WrapSub(mk, -kMBig);
        mj = seedArray_[static_cast<std::size_t>(ii)];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            int& word = seedArray_[static_cast<std::size_t>(i)];
            // The partner slot wraps within 1 to 55: i = 1 uses slot 32 and i = 25 uses slot 1.
            word = WrapSub(word, seedArray_[static_cast<std::size_t>(1 + (i + 30) % 55)]);
            if (word < 0) word = WrapSub(word, -kMBig);
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int SeededRandom::InternalSample() {
    int locINext = inext_ + 1;
    int locINextp = inextp_ + 1;
    if (locINext >= 56) locINext = 1;
    if (locINextp >= 56) locINextp = 1;
    int retVal = WrapSub(seedArray_[static_cast<std::size_t>(locINext)], seedArray_[static_cast<std::size_t>(locINextp)]);
    // INT_MAX itself is lowered by one, since it would make Sample return 1 and let Next reach its
    // excluded upper bound.
    if (retVal == kMBig) retVal--;
    if (retVal < 0) retVal += kMBig;
    seedArray_[static_cast<std::size_t>(locINext)] = retVal;
    inext_ = locINext;
    inextp_ = locINextp;
    return retVal;
}

double SeededRandom::Sample() { return InternalSample() * (1.0 / kMBig); }

double SeededRandom::GetSampleForLargeRange() {
    // One sample is not enough bits for a range wider than int max: a second draw gives the sign.
    int result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;
    double d = result;
    // Shifts -(INT_MAX - 1) to 0 and INT_MAX - 1 to 4294967292; dividing by 4294967293 then keeps
    // the result below 1.
    d += (INT_MAX - 1);
    d /= 2.0 * static_cast<unsigned>(INT_MAX) - 1;
    return d;
}

int SeededRandom::Next() { return InternalSample(); }

int SeededRandom::Next(int maxValue) {
    if (maxValue < 0)
        throw std::invalid_argument("SeededRandom.Next: maxValue must be non-negative, got " +
                                    std::to_string(maxValue));
    // Truncation excludes maxValue: a sample of 0.37 with maxValue 10 gives 3.
    return static_cast<int>(Sample() * maxValue);
}

int SeededRandom::Next(int minValue, int maxValue) {
    if (minValue > maxValue)
        throw std::invalid_argument("SeededRandom.Next: minValue " + std::to_string(minValue) +
                                    " is greater than maxValue " + std::to_string(maxValue));
    // Widened first, because INT_MIN to INT_MAX spans 4294967295. Equal bounds return minValue but
    // still use up a draw.
    const long long range = static_cast<long long>(maxValue) - minValue;
    if (range <= static_cast<long long>(INT_MAX)) return static_cast<int>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<int>(static_cast<long long>(GetSampleForLargeRange() * static_cast<double>(range)) + minValue);
}

double SeededRandom::NextDouble() { return Sample(); }

void SeededRandom::NextBytes(std::vector<std::uint8_t>& buffer) {
    // Each byte costs a whole draw.
    for (std::uint8_t& byte : buffer) byte = static_cast<std::uint8_t>(InternalSample() % 256);
}

} // namespace engine
