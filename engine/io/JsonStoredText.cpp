/*
 * Writes a JsonValue as compact JSON text, without spaces or line breaks and in plain ASCII.
 * StoredJsonText starts the recursive AppendValue, which appends to one shared string and stops
 * with a DataError when containers nest too deep. Numbers are tried with few digits first and get
 * more when the short text does not read back to the same value; GeneralText then lays the digits
 * out. Strings are decoded from UTF-8 and escaped again as UTF-16 units, and numbers that are not
 * finite become null.
 */
#include "engine/io/JsonStoredText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// The general format with `precision` significant digits: fixed notation when
// the decimal exponent is above -5 and below the precision, else d.dddE+XX.
std::string GeneralText(double value, int precision) {
    // Negative zero compares equal to 0 as well, so it is written without a sign.
    if (value == 0) return "0";
    char buffer[64];
    // One digit stands before the point, hence precision - 1 after it. Rounding happens here, so
    // the exponent read below already fits the rounded digits: 9.99999999 with 7 digits becomes
    // 1.000000e+01.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    std::string text = buffer;
    std::string sign;
    if (text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    const auto e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    // Keeps the bare digits, then drops trailing zeros: 150 is printed as 1.500000e+02 and leaves
    // digits "15" with exponent 2.
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    std::string out = sign;
    if (exponent > -5 && exponent < precision) {
        if (exponent >= 0) {
            // The digits end at or before the units place, so zeros fill up the rest: "15" with
            // exponent 2 gets one zero and gives 150.
            if (n <= exponent + 1) {
                out += digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
            } else {
                // The point falls inside the digits: "125" with exponent 1 gives 12.5.
                out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                       digits.substr(static_cast<std::size_t>(exponent + 1));
            }
        } else {
            // For 0.00125 the digits are "125" and the exponent is -3, so two zeros follow the
            // point.
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    // The exponent has at least two digits: 0.00001 gives 1E-05.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

// The double a float field holds in a JsonValue (the writer stores the double
// nearest the float's shortest text).
double StoredDoubleOf(float f) {
    char buffer[32];
    // One byte is held back for the terminator, which to_chars does not write and strtod needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, f);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

void AppendEscape(std::string& out, unsigned unit) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "\\u";
    out += hex[(unit >> 12) & 15];
    out += hex[(unit >> 8) & 15];
    out += hex[(unit >> 4) & 15];
    out += hex[unit & 15];
}

// Decodes one UTF-8 sequence at i; an invalid one reads as U+FFFD and one byte.
uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        // The size test comes first, so a sequence cut off by the end of the string is not read
        // past it.
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 AF decodes
    // to 0x2F, below 0x80, and is refused.
    uint32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        least = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up.
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (!cont(i + static_cast<std::size_t>(k))) {
            // Skips just the lead byte, so the byte that broke the sequence is decoded afresh: E2
            // followed by '(' gives U+FFFD and then '('.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    // Surrogates are not valid in UTF-8. ED A0 80 comes out as three U+FFFD, because its two
    // remaining bytes are then read as stray ones.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void AppendString(std::string& out, const std::string& s) {
    out += '"';
    // NextCodePoint moves i forward by at least one byte, so the loop needs no increment of its
    // own.
    for (std::size_t i = 0; i < s.size();) {
        const uint32_t cp = NextCodePoint(s, i);
        switch (cp) {
        // The continue belongs to the for loop and skips the general escaping below.
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case 8: out += "\\b"; continue;
        case 9: out += "\\t"; continue;
        case 10: out += "\\n"; continue;
        case 12: out += "\\f"; continue;
        case 13: out += "\\r"; continue;
        default: break;
        }
        if (cp < 32 || cp >= 127 || cp == '<') {
            if (cp >= 0x10000) {
                // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D
                // and lower ten bits DE00.
                const uint32_t v = cp - 0x10000;
                AppendEscape(out, 0xD800 + (v >> 10));
                AppendEscape(out, 0xDC00 + (v & 0x3FF));
            } else {
                AppendEscape(out, cp);
            }
        } else {
            out += static_cast<char>(cp);
        }
    }
    out += '"';
}

// depth counts the containers around this value; the root has 0.
void AppendValue(std::string& out, const JsonValue& value, int depth, int maxDepth) {
    switch (value.type()) {
    case JsonValue::value_t::null: out += "null"; return;
    case JsonValue::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case JsonValue::value_t::number_integer: out += std::to_string(value.get<int64_t>()); return;
    case JsonValue::value_t::number_unsigned: out += std::to_string(value.get<uint64_t>()); return;
    case JsonValue::value_t::number_float: {
        const double d = value.get<double>();
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        const auto f = static_cast<float>(d);
        // A float field 0.1f is held as the double 0.1, not as 0.10000000149. When d is such a
        // value, the float's digits are used; otherwise it is written with double precision.
        out += std::isfinite(f) && StoredDoubleOf(f) == d ? StoredFloatText(f) : StoredDoubleText(d);
        return;
    }
    case JsonValue::value_t::string: AppendString(out, value.get_ref<const std::string&>()); return;
    case JsonValue::value_t::array:
    case JsonValue::value_t::object: break;
    // Binary and discarded values have no JSON form.
    default: out += "null"; return;
    }
    // Scalars have returned by now, so only containers count. With maxDepth 1, [1] passes and
    // [[1]] throws; with 0 even an empty array throws.
    if (depth + 1 > maxDepth)
        throw DataError("", "",
                        "The maxiumum depth of " + std::to_string(maxDepth) +
                            " was exceeded. Check for cycles in object graph.");
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ',';
            first = false;
            AppendValue(out, item, depth + 1, maxDepth);
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    for (const auto& [name, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, name);
        out += ':';
        AppendValue(out, item, depth + 1, maxDepth);
    }
    out += '}';
}

} // namespace

std::string StoredFloatText(float value) {
    if (!std::isfinite(value)) return "null";
    // Seven digits do not suffice for some floats, nine do for every finite one. 16777216 reads
    // back from 1.677722E+07 as 16777220, so it is written with nine digits as 16777216.
    std::string text = GeneralText(value, 7);
    if (std::strtof(text.c_str(), nullptr) == value) return text;
    return GeneralText(value, 9);
}

std::string StoredDoubleText(double value) {
    if (!std::isfinite(value)) return "null";
    // The same scheme with 15 and 17 digits: 0.1 stays 0.1, while the sum 0.1 + 0.2 does not read
    // back from 0.3 and becomes 0.30000000000000004.
    std::string text = GeneralText(value, 15);
    if (std::strtod(text.c_str(), nullptr) == value) return text;
    return GeneralText(value, 17);
}

std::string StoredJsonText(const JsonValue& value, int maxDepth) {
    // The text is built in a local, so a depth error leaves the caller with no partial output.
    std::string out;
    out.reserve(4096);
    AppendValue(out, value, 0, maxDepth);
    return out;
}

} // namespace engine
