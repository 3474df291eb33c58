#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game::Settings {

// The enumerations of a skill setting that other records name before the skill
// setting itself is complete; Settings::SkillSetting derives from this.
struct SkillSettingTypes {
    ENGINE_ENUM(Rarity, int32_t, Names,
        Auto = 0,
        White = 1,
        Blue = 2,
        Purple = 3,
    );

    ENGINE_ENUM(PriceType, int32_t, Names,
        Coin = 0,
        MaxHealth = 1,
        MaxShield = 2,
    );

    ENGINE_ENUM(PriceChange, int32_t, Names,
        ChangeByFloor = 0,
        ChangeByTimes = 1,
    );

    ENGINE_ENUM(ValueType, int32_t, Names,
        Fix = 0,
        Per = 1,
    );
};

} // namespace game::Settings

namespace game {

} // namespace game
