#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One list declares an enumeration's members and gives their stored names,
// so a member cannot be added without its name:
//
//   struct Room {
//       ENGINE_ENUM(Kind, int32_t, Names,
//           None = 0,
//           Fight = 3,  // comments may follow a member
//           Boss = 4);
//   };
//
// ENGINE_ENUM declares an enumeration nested in a class, ENGINE_ENUM_AT_NAMESPACE
// one at namespace scope. The store is how a reader and a writer of stored
// data take the values:
//   Names    by member name (or number); a value must be a member
//   Flags    by member name, several joined by ", " (or number); a value may
//            be any combination of the non-negative members' bits
//   Numbers  by number only; a value must be a member
// Members are written as in an enumeration body; an initializer is a value
// (a literal or a constant), not another member's name. The list is found
// by argument-dependent lookup (EngineEnumList), so EnumListTraits<E> reads
// it wherever the enumeration is visible.

namespace engine {

enum class EnumStore { Names, Flags, Numbers };

template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

namespace enum_detail {

// Takes a member's value and drops the "= initializer" of its list entry.
template <class E>
struct IgnoreAssign {
    E value;
    constexpr explicit IgnoreAssign(E v) : value(v) {}
    template <class T>
    constexpr const IgnoreAssign& operator=(const T&) const {
        return *this;
    }
};

// The member name of a list entry's text ("Help = 2" gives "Help").
constexpr std::string_view MemberName(std::string_view entry) {
    std::size_t begin = 0;
    while (begin < entry.size() && (entry[begin] == ' ' || entry[begin] == '\t')) ++begin;
    std::size_t end = begin;
    while (end < entry.size() && entry[end] != ' ' && entry[end] != '\t' && entry[end] != '=') ++end;
    return entry.substr(begin, end - begin);
}

template <class E, EnumStore Store, std::size_t N>
struct List {
    static constexpr EnumStore store = Store;
    std::array<EnumMember<E>, N> members;
};

template <EnumStore Store, class E, std::size_t N>
constexpr auto MakeList(const EnumMember<E> (&members)[N]) {
    List<E, Store, N> list{};
    for (std::size_t i = 0; i < N; ++i) list.members[i] = members[i];
    return list;
}

} // namespace enum_detail

template <class E>
concept ListedEnum = std::is_enum_v<E> && requires { EngineEnumList(static_cast<E*>(nullptr)); };

// What an enumeration's list tells: its members in declaration order, their
// names, and the checks and texts of stored values.
template <ListedEnum E>
struct EnumListTraits {
    static constexpr auto list = EngineEnumList(static_cast<E*>(nullptr));
    static constexpr EnumStore store = decltype(list)::store;
    static constexpr bool flags = store == EnumStore::Flags;
    static constexpr auto entries = list.members;
    static constexpr auto values = [] {
        std::array<E, entries.size()> out{};
        for (std::size_t i = 0; i < entries.size(); ++i) out[i] = entries[i].value;
        return out;
    }();

    // The member's name, or empty when the value is no member.
    static constexpr std::string_view Name(E value) {
        for (const auto& e : entries)
            if (e.value == value) return e.name;
        return {};
    }

    static constexpr bool IsListed(std::int32_t raw) {
        for (const auto& e : entries)
            if (static_cast<std::int32_t>(e.value) == raw) return true;
        return false;
    }

    // The bits of the non-negative members (a flag set's single flags).
    static constexpr std::int32_t FlagBits() {
        std::int32_t bits = 0;
        for (const auto& e : entries) {
            const auto v = static_cast<std::int32_t>(e.value);
            if (v > 0) bits |= v;
        }
        return bits;
    }

    // A stored value is valid when it is a member; for flags also when it is
    // any combination of the flag bits (so old combined masks stay valid).
    static constexpr bool IsValid(std::int32_t raw) {
        if (IsListed(raw)) return true;
        if constexpr (flags) return (raw & ~FlagBits()) == 0;
        return false;
    }

    // Text for logs and stored names: the member's name; a flag combination
    // as its single flags joined by ", "; anything else as its number.
    static std::string Text(E value) {
        const std::string_view name = Name(value);
        if (!name.empty()) return std::string(name);
        const auto raw = static_cast<std::int32_t>(value);
        if constexpr (flags) {
            if (raw > 0 && (raw & ~FlagBits()) == 0) {
                std::string text;
                for (const auto& e : entries) {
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

} // namespace engine

// Calls m(x) for each argument x (up to 256; a trailing comma is allowed).
#define ENGINE_ENUM_PARENS_ ()
#define ENGINE_ENUM_EXPAND_(...) ENGINE_ENUM_EXPAND3_(ENGINE_ENUM_EXPAND3_(ENGINE_ENUM_EXPAND3_(ENGINE_ENUM_EXPAND3_(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND3_(...) ENGINE_ENUM_EXPAND2_(ENGINE_ENUM_EXPAND2_(ENGINE_ENUM_EXPAND2_(ENGINE_ENUM_EXPAND2_(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND2_(...) ENGINE_ENUM_EXPAND1_(ENGINE_ENUM_EXPAND1_(ENGINE_ENUM_EXPAND1_(ENGINE_ENUM_EXPAND1_(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND1_(...) ENGINE_ENUM_EXPAND0_(ENGINE_ENUM_EXPAND0_(ENGINE_ENUM_EXPAND0_(ENGINE_ENUM_EXPAND0_(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND0_(...) __VA_ARGS__
#define ENGINE_ENUM_FOR_EACH_(m, ...) __VA_OPT__(ENGINE_ENUM_EXPAND_(ENGINE_ENUM_FOR_EACH_STEP_(m, __VA_ARGS__)))
#define ENGINE_ENUM_FOR_EACH_STEP_(m, x, ...) m(x) __VA_OPT__(ENGINE_ENUM_FOR_EACH_AGAIN_ ENGINE_ENUM_PARENS_(m, __VA_ARGS__))
#define ENGINE_ENUM_FOR_EACH_AGAIN_() ENGINE_ENUM_FOR_EACH_STEP_

#define ENGINE_ENUM_MEMBER_(x) \
    ::engine::EnumMember<EnumType_>{((::engine::enum_detail::IgnoreAssign<EnumType_>)EnumType_::x).value, \
                                    ::engine::enum_detail::MemberName(#x)},

#define ENGINE_ENUM_LIST_(Name, Store, ...)                                                \
    constexpr auto EngineEnumList(Name*) {                                                 \
        using EnumType_ = Name;                                                            \
        const ::engine::EnumMember<Name> members[] = {                                     \
            ENGINE_ENUM_FOR_EACH_(ENGINE_ENUM_MEMBER_, __VA_ARGS__)};                      \
        return ::engine::enum_detail::MakeList<::engine::EnumStore::Store>(members);       \
    }

#define ENGINE_ENUM(Name, Underlying, Store, ...) \
    enum class Name : Underlying { __VA_ARGS__ }; \
    friend ENGINE_ENUM_LIST_(Name, Store, __VA_ARGS__)

#define ENGINE_ENUM_AT_NAMESPACE(Name, Underlying, Store, ...) \
    enum class Name : Underlying { __VA_ARGS__ };              \
    ENGINE_ENUM_LIST_(Name, Store, __VA_ARGS__)
