#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of one hit's record MonsterController::DamageArgs, which
// derives from this; skill damage effects store the category.
struct DamageArgsTypes {
    enum class Type : int32_t {
        Common = 0,
        Touch = 1,
        Terrain = 2,
        Suicide = 3,
        Explosion = 4,
    };
};

template <>
struct EnumTraits<DamageArgsTypes::Type> : EnumTraitsBase<DamageArgsTypes::Type, EnumKind::Plain> {
    using E = DamageArgsTypes::Type;
    static constexpr std::array<EnumEntry<E>, 5> entries{{
        {E::Common, "Common"},
        {E::Touch, "Touch"},
        {E::Terrain, "Terrain"},
        {E::Suicide, "Suicide"},
        {E::Explosion, "Explosion"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
