#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/io/EnumList.h"

namespace game {

// How the stored values of an enumeration are checked when settings or a
// save are read.
enum class EnumKind {
    Unlisted,  // no table: the enumeration is not stored by value
    Plain,     // a value must be one of the members
    Flags,     // a member, or any combination of the non-negative members' bits
};

// The game's view of an enumeration: none for one declared plainly, the
// traits of its list for one declared by ENGINE_ENUM (member names, values,
// checks and texts come from that one list).
template <class E>
struct EnumTraits {
    static constexpr EnumKind kind = EnumKind::Unlisted;
};

template <engine::ListedEnum E>
    requires(engine::EnumListTraits<E>::store != engine::EnumStore::Numbers)
struct EnumTraits<E> : engine::EnumListTraits<E> {
    static_assert(sizeof(E) == sizeof(std::int32_t));
    static constexpr EnumKind kind = engine::EnumListTraits<E>::flags ? EnumKind::Flags : EnumKind::Plain;
};

template <class E>
concept FlagEnum = std::is_enum_v<E> && EnumTraits<E>::kind == EnumKind::Flags;

template <FlagEnum E>
constexpr E operator|(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}
template <FlagEnum E>
constexpr E operator&(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}
template <FlagEnum E>
constexpr E operator~(E a) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(~static_cast<U>(a));
}
template <FlagEnum E>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}
template <FlagEnum E>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}
// Every bit of flag is set in value (so a flag of 0 is always held).
template <FlagEnum E>
constexpr bool HasFlag(E value, E flag) {
    return (value & flag) == flag;
}
// At least one bit of flags is set in value.
template <FlagEnum E>
constexpr bool HasAnyFlag(E value, E flags) {
    using U = std::underlying_type_t<E>;
    return static_cast<U>(value & flags) != 0;
}

} // namespace game

// The readers and writers of settings and saves take the same lists
// (engine::EnumTraits of a listed enumeration).
#include "engine/io/Fields.h"
