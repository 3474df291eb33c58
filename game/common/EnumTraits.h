#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Specialised beside each enumeration that the settings or the save store by
// value. A specialisation derives from EnumTraitsBase and lists `entries`
// (member and name, in declaration order) and `values`.
template <class E>
struct EnumTraits {
    static constexpr EnumKind kind = EnumKind::Unlisted;
};

// An enumeration declared by ENGINE_ENUM (stored by name or as flags) takes
// its table from its own list.
template <engine::ListedEnum E>
    requires(engine::EnumListTraits<E>::store != engine::EnumStore::Numbers)
struct EnumTraits<E> : engine::EnumListTraits<E> {
    static_assert(sizeof(E) == sizeof(std::int32_t));
    static constexpr EnumKind kind = engine::EnumListTraits<E>::flags ? EnumKind::Flags : EnumKind::Plain;
};

template <class E, std::size_t N>
constexpr std::array<E, N> EnumValuesOf(const std::array<EnumEntry<E>, N>& entries) {
    std::array<E, N> values{};
    for (std::size_t i = 0; i < N; ++i) values[i] = entries[i].value;
    return values;
}

template <class E, EnumKind Kind>
struct EnumTraitsBase {
    static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(std::int32_t));
    static constexpr EnumKind kind = Kind;

    // The member's name, or empty when the value is no member.
    static constexpr std::string_view Name(E value) {
        for (const auto& e : EnumTraits<E>::entries)
            if (e.value == value) return e.name;
        return {};
    }

    static constexpr bool IsListed(std::int32_t raw) {
        for (const auto& e : EnumTraits<E>::entries)
            if (static_cast<std::int32_t>(e.value) == raw) return true;
        return false;
    }

    // The bits of the non-negative members (a flag enumeration's single flags).
    static constexpr std::int32_t FlagBits() {
        std::int32_t bits = 0;
        for (const auto& e : EnumTraits<E>::entries) {
            const auto v = static_cast<std::int32_t>(e.value);
            if (v > 0) bits |= v;
        }
        return bits;
    }

    // A stored value is valid when it is a member; for flags also when it is
    // any combination of the flag bits (so old combined masks stay valid).
    static constexpr bool IsValid(std::int32_t raw) {
        if (IsListed(raw)) return true;
        if constexpr (Kind == EnumKind::Flags) return (raw & ~FlagBits()) == 0;
        return false;
    }

    // Text for logs: the member's name; a flag combination as its single
    // flags joined by ", "; anything else as its number.
    static std::string Text(E value) {
        const std::string_view name = Name(value);
        if (!name.empty()) return std::string(name);
        const auto raw = static_cast<std::int32_t>(value);
        if constexpr (Kind == EnumKind::Flags) {
            if (raw > 0 && (raw & ~FlagBits()) == 0) {
                std::string text;
                for (const auto& e : EnumTraits<E>::entries) {
                    const auto v = static_cast<std::int32_t>(e.value);
                    if (v <= 0 || (v & (v - 1)) != 0 || (raw & v) == 0) continue;
                    if (!text.empty()) text += ", ";
                    text += e.name;
                }
                return text;
            }
        }
        return std::to_string(raw);
    }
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

// The engine's stored-value checks read the game's enumeration traits, so a
// settings asset or save holding a value outside an enumeration is refused.
#include "engine/io/Fields.h"

template <class E>
    requires(std::is_enum_v<E> && !engine::ListedEnum<E> && game::EnumTraits<E>::kind != game::EnumKind::Unlisted)
struct engine::EnumTraits<E> : game::EnumTraits<E> {
    static constexpr bool flags = game::EnumTraits<E>::kind == game::EnumKind::Flags;
};
