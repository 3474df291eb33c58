#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of IDefendFactory, which derives from this.
struct IDefendFactoryTypes {
    // The class of an actor's defend action.
    enum class Type : int32_t {
        None = 0,
        Dodge = 1,
        RocksHold = 2,
        PlayerDodge = 3,
    };
};

template <>
struct EnumTraits<IDefendFactoryTypes::Type>
    : EnumTraitsBase<IDefendFactoryTypes::Type, EnumKind::Plain> {
    using E = IDefendFactoryTypes::Type;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::None, "None"},
        {E::Dodge, "Dodge"},
        {E::RocksHold, "RocksHold"},
        {E::PlayerDodge, "PlayerDodge"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
