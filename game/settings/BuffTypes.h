#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of Buff, which derives from this; stored in the settings.
struct BuffTypes {
    // Which update ends a buff.
    enum class RemoveType : int32_t {
        Never = 0,
        Duration = 2,
        Rooms = 4,
        StopForceMoving = 8,
        FinishDefend = 16,
        StealthBreak = 32,
        UntilOutOfFight = 64,
    };

    // What a second insertion of a kind the actor already holds does.
    enum class StackType : int32_t {
        Auto = 0,  // use the buff's own stack type
        Stack = 1,
        Stronger = 2,
        Continue = 3,
        Override = 4,
        Ignore = 5,
    };
};

template <>
struct EnumTraits<BuffTypes::RemoveType> : EnumTraitsBase<BuffTypes::RemoveType, EnumKind::Flags> {
    using E = BuffTypes::RemoveType;
    static constexpr std::array<EnumEntry<E>, 7> entries{{
        {E::Never, "Never"},
        {E::Duration, "Duration"},
        {E::Rooms, "Rooms"},
        {E::StopForceMoving, "StopForceMoving"},
        {E::FinishDefend, "FinishDefend"},
        {E::StealthBreak, "StealthBreak"},
        {E::UntilOutOfFight, "UntilOutOfFight"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<BuffTypes::StackType> : EnumTraitsBase<BuffTypes::StackType, EnumKind::Plain> {
    using E = BuffTypes::StackType;
    static constexpr std::array<EnumEntry<E>, 6> entries{{
        {E::Auto, "Auto"},
        {E::Stack, "Stack"},
        {E::Stronger, "Stronger"},
        {E::Continue, "Continue"},
        {E::Override, "Override"},
        {E::Ignore, "Ignore"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
