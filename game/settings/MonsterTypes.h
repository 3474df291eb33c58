#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the species model Monster, which derives from this;
// the species record Monster::Start derives from StartTypes and its task
// from StartTypes::TaskTypes.
struct MonsterTypes {
    enum class Quality : int32_t {
        Bad = 0,
        Good = 1,
        Excellent = 2,
    };

    // The model's look.
    enum class Appearance : int32_t {
        Default = 0,
        Stealth = 1,
        IgnoreBullet = 2,
        Reviving = 3,
    };

    // Where an effect is placed.
    enum class EffectMode : int32_t {
        Root = 0,
        Body = 1,
        Room = 2,
        World = 3,
    };

    struct StartTypes {
        enum class Rarity : int32_t {
            White = 0,
            Blue = 1,
            Purple = 2,
        };

        enum class Type : int32_t {
            King = 0,
            Gift = 1,
            Challenge = 2,
            Loyalty = 3,
        };

        // A species' default heart.
        enum class HeartType : int32_t {
            Broken = 0,
            Weak = 1,
            Strong = 2,
            Respect = 3,
            Perfect = 4,
        };

        // A species' collection task.
        struct TaskTypes {
            enum class Type : int32_t {
                REWARDED = 0,
                WIKI_KILL = 1,
                WIKI_KILL_VARS = 2,
                HATCHERY = 3,
                UNLOCK = 4,
                MARK_CLEAR = 5,
                KEY_OF_CREATION_REALM = 6,
                MARK_CREATION_REALM = 7,
                MARK_WEAPON_CLEAR = 8,
                MARK_DISEASE_CLEAR = 9,
                MARK_SIMULATE_CLEAR = 10,
            };

            enum class Condition : int32_t {
                Exist = 0,
                Equals = 1,
                GreaterThan = 2,
                GreaterOrEqualsTo = 3,
                LessThan = 4,
                LessOrEquipsTo = 5,
                Contains = 6,
                BelongTo = 7,
            };
        };
    };
};

template <>
struct EnumTraits<MonsterTypes::Quality> : EnumTraitsBase<MonsterTypes::Quality, EnumKind::Plain> {
    using E = MonsterTypes::Quality;
    static constexpr std::array<EnumEntry<E>, 3> entries{{
        {E::Bad, "Bad"},
        {E::Good, "Good"},
        {E::Excellent, "Excellent"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::Appearance>
    : EnumTraitsBase<MonsterTypes::Appearance, EnumKind::Plain> {
    using E = MonsterTypes::Appearance;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Default, "Default"},
        {E::Stealth, "Stealth"},
        {E::IgnoreBullet, "IgnoreBullet"},
        {E::Reviving, "Reviving"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::EffectMode>
    : EnumTraitsBase<MonsterTypes::EffectMode, EnumKind::Plain> {
    using E = MonsterTypes::EffectMode;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Root, "Root"},
        {E::Body, "Body"},
        {E::Room, "Room"},
        {E::World, "World"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::StartTypes::Rarity>
    : EnumTraitsBase<MonsterTypes::StartTypes::Rarity, EnumKind::Plain> {
    using E = MonsterTypes::StartTypes::Rarity;
    static constexpr std::array<EnumEntry<E>, 3> entries{{
        {E::White, "White"},
        {E::Blue, "Blue"},
        {E::Purple, "Purple"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::StartTypes::Type>
    : EnumTraitsBase<MonsterTypes::StartTypes::Type, EnumKind::Plain> {
    using E = MonsterTypes::StartTypes::Type;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::King, "King"},
        {E::Gift, "Gift"},
        {E::Challenge, "Challenge"},
        {E::Loyalty, "Loyalty"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::StartTypes::HeartType>
    : EnumTraitsBase<MonsterTypes::StartTypes::HeartType, EnumKind::Plain> {
    using E = MonsterTypes::StartTypes::HeartType;
    static constexpr std::array<EnumEntry<E>, 5> entries{{
        {E::Broken, "Broken"},
        {E::Weak, "Weak"},
        {E::Strong, "Strong"},
        {E::Respect, "Respect"},
        {E::Perfect, "Perfect"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::StartTypes::TaskTypes::Type>
    : EnumTraitsBase<MonsterTypes::StartTypes::TaskTypes::Type, EnumKind::Plain> {
    using E = MonsterTypes::StartTypes::TaskTypes::Type;
    static constexpr std::array<EnumEntry<E>, 11> entries{{
        {E::REWARDED, "REWARDED"},
        {E::WIKI_KILL, "WIKI_KILL"},
        {E::WIKI_KILL_VARS, "WIKI_KILL_VARS"},
        {E::HATCHERY, "HATCHERY"},
        {E::UNLOCK, "UNLOCK"},
        {E::MARK_CLEAR, "MARK_CLEAR"},
        {E::KEY_OF_CREATION_REALM, "KEY_OF_CREATION_REALM"},
        {E::MARK_CREATION_REALM, "MARK_CREATION_REALM"},
        {E::MARK_WEAPON_CLEAR, "MARK_WEAPON_CLEAR"},
        {E::MARK_DISEASE_CLEAR, "MARK_DISEASE_CLEAR"},
        {E::MARK_SIMULATE_CLEAR, "MARK_SIMULATE_CLEAR"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterTypes::StartTypes::TaskTypes::Condition>
    : EnumTraitsBase<MonsterTypes::StartTypes::TaskTypes::Condition, EnumKind::Plain> {
    using E = MonsterTypes::StartTypes::TaskTypes::Condition;
    static constexpr std::array<EnumEntry<E>, 8> entries{{
        {E::Exist, "Exist"},
        {E::Equals, "Equals"},
        {E::GreaterThan, "GreaterThan"},
        {E::GreaterOrEqualsTo, "GreaterOrEqualsTo"},
        {E::LessThan, "LessThan"},
        {E::LessOrEquipsTo, "LessOrEquipsTo"},
        {E::Contains, "Contains"},
        {E::BelongTo, "BelongTo"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
