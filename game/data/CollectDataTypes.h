#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the collection record CollectData, which derives from
// this (and CollectData::Ability from AbilityTypes). A status only rises.
struct CollectDataTypes {
    struct AbilityTypes {
        enum class Status : int32_t {
            Unknown = 0,
            New = 1,
            Discover = 2,
            Unlocked = 3,
        };
    };
};

template <>
struct EnumTraits<CollectDataTypes::AbilityTypes::Status>
    : EnumTraitsBase<CollectDataTypes::AbilityTypes::Status, EnumKind::Plain> {
    using E = CollectDataTypes::AbilityTypes::Status;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Unknown, "Unknown"},
        {E::New, "New"},
        {E::Discover, "Discover"},
        {E::Unlocked, "Unlocked"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
