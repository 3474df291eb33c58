#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the user's configuration record ConfigData, which
// derives from this. LabFilterType bits are also the hub's resource-type codes.
struct ConfigDataTypes {
    enum class LabSortType : int32_t {
        Default = 0,
        Discount = 1,
        Restriction = 2,
    };
    enum class LabFilterType : int32_t {
        All = 1,
        Medal = 2,
        Gene = 4,
        AI = 8,
        H = 16,
        O = 32,
        AD = 64,  // a watched advertisement
        IAP = 128,  // a real-money purchase
    };
};

template <>
struct EnumTraits<ConfigDataTypes::LabFilterType> : EnumTraitsBase<ConfigDataTypes::LabFilterType, EnumKind::Flags> {
    using E = ConfigDataTypes::LabFilterType;
    static constexpr std::array<EnumEntry<E>, 8> entries{{
        {E::All, "All"},
        {E::Medal, "Medal"},
        {E::Gene, "Gene"},
        {E::AI, "AI"},
        {E::H, "H"},
        {E::O, "O"},
        {E::AD, "AD"},
        {E::IAP, "IAP"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<ConfigDataTypes::LabSortType> : EnumTraitsBase<ConfigDataTypes::LabSortType, EnumKind::Plain> {
    using E = ConfigDataTypes::LabSortType;
    static constexpr std::array<EnumEntry<E>, 3> entries{{
        {E::Default, "Default"},
        {E::Discount, "Discount"},
        {E::Restriction, "Restriction"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
