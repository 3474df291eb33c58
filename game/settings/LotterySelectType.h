#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "game/common/EnumTraits.h"

namespace engine {
class SeededRandom;
}

namespace game {

// How a lottery picks one of its entries. The uniform modes read the entries'
// probabilities as weights, the priority modes as per-mille chances; the
// UseSeed modes draw from the run's seeded generator so a pick repeats with
// the run's seed.
ENGINE_ENUM_AT_NAMESPACE(LotterySelectType, int32_t, Names,
    Uniformity = 0,
    Priority = 1,
    PriorityReverse = 2,
    UniformityUseSeed = 3,
    PriorityUseSeed = 4,
    PriorityReverseUseSeed = 5,
);

constexpr bool UsesSeed(LotterySelectType type) {
    return type == LotterySelectType::UniformityUseSeed || type == LotterySelectType::PriorityUseSeed ||
           type == LotterySelectType::PriorityReverseUseSeed;
}

// The pick rule itself. `draw(min, max)` returns a whole number in [min, max);
// the order and count of draws are part of the result, since seeded picks must
// repeat. Returns the picked index, or -1 (empty list, or a priority walk that
// nobody wins).
template <class Draw>
int LotteryPick(LotterySelectType type, std::span<const int32_t> probabilities, Draw&& draw) {
    const int count = static_cast<int>(probabilities.size());
    if (count == 0) return -1;
    switch (type) {
    case LotterySelectType::Uniformity:
    case LotterySelectType::UniformityUseSeed: {
        // Summed in 64 bits: weights whose sum passes the 32-bit range keep
        // their shares (the one draw is scaled to the sum) instead of
        // wrapping into a negative sum that would ignore them.
        int64_t sum = 0;
        for (const int32_t p : probabilities) sum += p;
        if (sum <= 0) return draw(0, count);
        constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
        int64_t rest = sum <= kMax ? draw(0, static_cast<int32_t>(sum))
                                   : static_cast<int64_t>(draw(0, static_cast<int32_t>(kMax))) * sum / kMax;
        for (int i = 0; i < count; ++i) {
            if (rest < probabilities[i]) return i;
            rest -= probabilities[i];
        }
        return -1;
    }
    case LotterySelectType::Priority:
    case LotterySelectType::PriorityUseSeed:
        for (int i = 0; i < count; ++i)
            if (draw(0, 1000) < probabilities[i]) return i;
        return -1;
    case LotterySelectType::PriorityReverse:
    case LotterySelectType::PriorityReverseUseSeed:
        for (int i = count - 1; i >= 0; --i)
            if (draw(0, 1000) < probabilities[i]) return i;
        return -1;
    }
    return -1;
}

// The game's pick: the plain modes draw from the engine's random source, the
// UseSeed modes from `seeded` (the run's generator the caller passes, or the
// current floor's when it has none).
int LotteryPick(LotterySelectType type, std::span<const int32_t> probabilities, engine::SeededRandom& seeded);

// The same over a lottery's entries: `probabilityOf(entry)` gives each one's
// probability (`[](const auto& s) { return s.probability; }`).
template <class Entries, class ProbabilityOf>
int LotteryPick(LotterySelectType type, const Entries& entries, ProbabilityOf&& probabilityOf,
                engine::SeededRandom& seeded) {
    std::vector<int32_t> probabilities;
    probabilities.reserve(entries.size());
    for (const auto& entry : entries) probabilities.push_back(static_cast<int32_t>(probabilityOf(entry)));
    return LotteryPick(type, std::span<const int32_t>(probabilities), seeded);
}

} // namespace game
