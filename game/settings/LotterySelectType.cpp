/*
 * Binds the template pick rule to a source of draws, so plain modes leave the seeded generator's
 * sequence untouched and UseSeed modes draw from it.
 */
#include "game/settings/LotterySelectType.h"

#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"

namespace game {

int LotteryPick(LotterySelectType type, std::span<const int32_t> probabilities, engine::SeededRandom& seeded) {
    if (UsesSeed(type))
        return LotteryPick(type, probabilities, [&](int min, int max) { return seeded.Next(min, max); });
    return LotteryPick(type, probabilities, [](int min, int max) { return engine::Random::Range(min, max); });
}

} // namespace game
