#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// The sum of two of the game's 32-bit counts, taken in 64 bits and held to
// the 32-bit range: a count at the edge of the range (a hand-edited save)
// stays at the edge instead of overflowing.
constexpr int32_t ClampedSum(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace game
