#pragma once
#include "game/settings/SettingBounds.h"

namespace game::SaveBounds {

// A run's place: its level, floor and rank, and the floors it crossed; a
// run steps them by one and indexes the settings with them minus one.
inline constexpr SettingBound kRunPlace{0, 1'000'000};
// What a run holds and adds to: coins, bombs, medals won.
inline constexpr SettingBound kRunHolding{0, 1'000'000'000};

} // namespace game::SaveBounds
