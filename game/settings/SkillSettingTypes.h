#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game::Settings {

// The enumerations of a skill setting that other records name before the skill
// setting itself is complete; Settings::SkillSetting derives from this.
struct SkillSettingTypes {
    enum class Rarity : int32_t {
        Auto = 0,
        White = 1,
        Blue = 2,
        Purple = 3,
    };

    enum class PriceType : int32_t {
        Coin = 0,
        MaxHealth = 1,
        MaxShield = 2,
    };

    enum class PriceChange : int32_t {
        ChangeByFloor = 0,
        ChangeByTimes = 1,
    };

    enum class ValueType : int32_t {
        Fix = 0,
        Per = 1,
    };
};

} // namespace game::Settings

namespace game {

template <>
struct EnumTraits<Settings::SkillSettingTypes::Rarity>
    : EnumTraitsBase<Settings::SkillSettingTypes::Rarity, EnumKind::Plain> {
    using E = Settings::SkillSettingTypes::Rarity;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Auto, "Auto"},
        {E::White, "White"},
        {E::Blue, "Blue"},
        {E::Purple, "Purple"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<Settings::SkillSettingTypes::PriceType>
    : EnumTraitsBase<Settings::SkillSettingTypes::PriceType, EnumKind::Plain> {
    using E = Settings::SkillSettingTypes::PriceType;
    static constexpr std::array<EnumEntry<E>, 3> entries{{
        {E::Coin, "Coin"},
        {E::MaxHealth, "MaxHealth"},
        {E::MaxShield, "MaxShield"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<Settings::SkillSettingTypes::PriceChange>
    : EnumTraitsBase<Settings::SkillSettingTypes::PriceChange, EnumKind::Plain> {
    using E = Settings::SkillSettingTypes::PriceChange;
    static constexpr std::array<EnumEntry<E>, 2> entries{{
        {E::ChangeByFloor, "ChangeByFloor"},
        {E::ChangeByTimes, "ChangeByTimes"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<Settings::SkillSettingTypes::ValueType>
    : EnumTraitsBase<Settings::SkillSettingTypes::ValueType, EnumKind::Plain> {
    using E = Settings::SkillSettingTypes::ValueType;
    static constexpr std::array<EnumEntry<E>, 2> entries{{
        {E::Fix, "Fix"},
        {E::Per, "Per"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
