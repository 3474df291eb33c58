#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of PlayerController, which derives from this.
struct PlayerControllerTypes {
    // The player's property points.
    enum class PropertyType : int32_t {
        Health = 0,
        Attack = 1,
        Speed = 2,
        Trade = 3,
    };
};

template <>
struct EnumTraits<PlayerControllerTypes::PropertyType>
    : EnumTraitsBase<PlayerControllerTypes::PropertyType, EnumKind::Plain> {
    using E = PlayerControllerTypes::PropertyType;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Health, "Health"},
        {E::Attack, "Attack"},
        {E::Speed, "Speed"},
        {E::Trade, "Trade"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
