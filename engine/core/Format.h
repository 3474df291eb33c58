#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace engine {

// A composite format that cannot be applied: a malformed brace, an index
// without an argument, or a format specifier the argument does not take.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

struct FormatArg {
    enum class Kind { Int, UInt, Float, Double, Bool, Char, String };
    Kind kind = Kind::String;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    // 32 or 64: the width of the original integer, for hex of negatives.
    int bits = 32;
    std::string_view s;
    std::string owned;
};

template <class T>
FormatArg MakeFormatArg(const T& value) {
    using U = std::remove_cvref_t<T>;
    FormatArg arg;
    if constexpr (std::is_same_v<U, bool>) {
        arg.kind = FormatArg::Kind::Bool;
        arg.i = value ? 1 : 0;
    } else if constexpr (std::is_same_v<U, char>) {
        arg.kind = FormatArg::Kind::Char;
        arg.owned = std::string(1, value);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        arg.kind = FormatArg::Kind::Int;
        arg.i = static_cast<std::int64_t>(value);
        arg.bits = sizeof(U) > 4 ? 64 : 32;
    } else if constexpr (std::is_integral_v<U>) {
        arg.kind = FormatArg::Kind::UInt;
        arg.u = static_cast<std::uint64_t>(value);
        arg.bits = sizeof(U) > 4 ? 64 : 32;
    } else if constexpr (std::is_same_v<U, float>) {
        arg.kind = FormatArg::Kind::Float;
        arg.d = static_cast<double>(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        arg.kind = FormatArg::Kind::Double;
        arg.d = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        arg.kind = FormatArg::Kind::String;
        arg.s = std::string_view(value);
    } else {
        static_assert(fmt::is_formattable<U>::value,
                      "engine::Format takes numbers, bool, text, or a type with a fmt::formatter");
        arg.kind = FormatArg::Kind::String;
        arg.owned = fmt::format("{}", value);
    }
    return arg;
}

// Points each arg's text at its `owned` copy once the args no longer move.
std::string FormatComposite(std::string_view composite, FormatArg* args, std::size_t count);
std::string FormatOne(const FormatArg& arg, std::string_view format);

} // namespace detail

// Applies one of the game's composite formats ("{0}", "{1:F2}", "{0,5}",
// "{{" / "}}" escapes) with the managed runtime's invariant-culture output:
// numeric formats D, F, N, P ("12.50 %"), E, G, X, R and custom patterns
// such as "0.00" or "#,##0"; fixed decimals round half away from zero on the
// float's 7-digit (double: 15-digit) decimal value. bool prints "True"/"False";
// text ignores a format specifier. Throws FormatError on a bad composite.
template <class... Args>
std::string Format(std::string_view composite, const Args&... args) {
    std::array<detail::FormatArg, sizeof...(Args)> list{detail::MakeFormatArg(args)...};
    return detail::FormatComposite(composite, list.data(), list.size());
}

// One value with a format specifier, as the value's ToString(format) prints it.
template <class T>
std::string FormatValue(const T& value, std::string_view format = {}) {
    detail::FormatArg arg = detail::MakeFormatArg(value);
    if (!arg.owned.empty()) arg.s = arg.owned;
    return detail::FormatOne(arg, format);
}

// A float as the runtime prints it by default: at most 7 significant digits,
// no trailing zeros, scientific below 1E-05 and from 1E+07 ("1E-05",
// "1.234568E+07"); "NaN", "Infinity", "-Infinity"; negative zero prints "0".
std::string FloatText(float value);
// The same for double with 15 significant digits.
std::string DoubleText(double value);

} // namespace engine
