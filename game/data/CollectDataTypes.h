#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the collection record CollectData, which derives from
// this (and CollectData::Info, ::Ability and ::Formula from InfoTypes,
// AbilityTypes and FormulaTypes). A status only rises.
struct CollectDataTypes {
    struct InfoTypes {
        enum class Status : int32_t {
            Captured = -1,
            Unknown = 0,
            Discover = 1,
            Unlocked = 2,
        };
    };
    struct FormulaTypes {
        enum class Status : int32_t {
            Unknown = 0,
            Collected = 1,
        };
    };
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

template <>
struct EnumTraits<CollectDataTypes::InfoTypes::Status>
    : EnumTraitsBase<CollectDataTypes::InfoTypes::Status, EnumKind::Plain> {
    using E = CollectDataTypes::InfoTypes::Status;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Captured, "Captured"},
        {E::Unknown, "Unknown"},
        {E::Discover, "Discover"},
        {E::Unlocked, "Unlocked"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<CollectDataTypes::FormulaTypes::Status>
    : EnumTraitsBase<CollectDataTypes::FormulaTypes::Status, EnumKind::Plain> {
    using E = CollectDataTypes::FormulaTypes::Status;
    static constexpr std::array<EnumEntry<E>, 2> entries{{
        {E::Unknown, "Unknown"},
        {E::Collected, "Collected"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
