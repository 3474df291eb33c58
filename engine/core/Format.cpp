/*
 * Turns numbers and composite format strings such as "{0,6:F2}" into text. FormatComposite parses
 * the braces and passes each argument to FormatOne, which sends numbers on to NumberText. There a
 * value becomes a Decimal, a string of decimal digits with a scale, and a standard letter or a
 * custom pattern decides how it is laid out. Rounding and scaling work on those digits rather than
 * on the binary value, and a number that rounds to zero loses its minus sign. Bad formats throw
 * FormatError.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

using detail::FormatArg;

// A number as its decimal digits: value = 0.d1d2d3... * 10^scale. No digits means zero.
struct Decimal {
    // 123.45 is digits "12345" with scale 3, and 0.05 is "5" with scale -1. Zero has no digits,
    // scale 0 and no sign, so code tests digits.empty() before it shifts the scale or writes a
    // minus.
    bool negative = false;
    std::string digits;
    int scale = 0;
};

// Significant digits the runtime keeps when it prints a float or a double.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

bool IsIntegral(const FormatArg& arg) {
    return arg.kind == FormatArg::Kind::Int || arg.kind == FormatArg::Kind::UInt;
}

int DefaultDigits(const FormatArg& arg) {
    return arg.kind == FormatArg::Kind::Float ? kFloatDigits : kDoubleDigits;
}

void TrimZeros(Decimal& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    // Dropping trailing digits leaves the scale right, because it counts from the front; only an
    // empty number needs it reset.
    if (number.digits.empty()) number.scale = 0;
}

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
    Decimal number;
    if (magnitude == 0) return number;
    number.negative = negative;
    number.digits = std::to_string(magnitude);
    // 1200 gives "1200" with scale 4, then "12" with scale 4 after trimming.
    number.scale = static_cast<int>(number.digits.size());
    TrimZeros(number);
    return number;
}

// Parses "d.ddde+XX" (as printed by fmt or to_chars) into digits and scale.
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal number;
    // The text must contain an exponent: both the loop's end and the substring below depend on
    // finding it. The point is optional, as to_chars may print "1e-01".
    const std::size_t e = text.find_first_of("eE");
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') number.digits.push_back(text[i]);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    const std::size_t firstNonZero = number.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return Decimal{};
    number.digits.erase(0, firstNonZero);
    // The extra one is there because the scale puts the point before the first digit: "1.5e+02"
    // becomes "15" with scale 3, which is 0.15 * 10^3 = 150. Each leading zero removed lowers the
    // scale by one.
    number.scale = exponent + 1 - static_cast<int>(firstNonZero);
    number.negative = negative;
    TrimZeros(number);
    return number;
}

// The value with `significant` digits, correctly rounded; integers are exact.
Decimal ToDecimal(const FormatArg& arg, int significant) {
    switch (arg.kind) {
        case FormatArg::Kind::Int: {
            const bool negative = arg.i < 0;
            // Negated in unsigned arithmetic, since negating the lowest signed value as a signed
            // number would overflow.
            const std::uint64_t magnitude =
                negative ? ~static_cast<std::uint64_t>(arg.i) + 1u : static_cast<std::uint64_t>(arg.i);
            return FromUnsigned(magnitude, negative);
        }
        case FormatArg::Kind::UInt: return FromUnsigned(arg.u, false);
        default: {
            // Negative zero compares equal too, so it prints without a sign.
            if (arg.d == 0.0) return Decimal{};
            // The e format counts digits after the point, hence one fewer. The float 0.1 widened
            // to double isn't exactly 0.1, but at 7 digits it prints as 1.000000e-01 and trims to
            // "1" with scale 0.
            const std::string text = fmt::format("{:.{}e}", std::fabs(arg.d), significant - 1);
            return FromScientific(text, arg.d < 0.0);
        }
    }
}

// Shortest digits that read back as the same float or double.
Decimal ToRoundTripDecimal(const FormatArg& arg) {
    if (arg.d == 0.0) return Decimal{};
    // Ample for the shortest scientific form of a double, so the conversion can't run out of room.
    char buffer[64];
    std::to_chars_result result;
    if (arg.kind == FormatArg::Kind::Float) {
        // Narrowed back to float first: the shortest digits of the float 0.1 are "1", while the
        // same value taken as a double would need many more to read back.
        result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<float>(arg.d)),
                               std::chars_format::scientific);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(arg.d), std::chars_format::scientific);
    }
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), arg.d < 0.0);
}

// Keeps `keep` leading digits, rounding half away from zero on the decimal digits.
void RoundDigits(Decimal& number, int keep) {
    if (number.digits.empty()) return;
    // A negative count means even the first digit lies more than one place below the last one
    // kept, so the value rounds to zero: 0.004 to one decimal has scale -2 and keeps -1 digits.
    if (keep < 0) {
        number = Decimal{};
        return;
    }
    if (keep >= static_cast<int>(number.digits.size())) return;
    // With keep 0 the first digit alone decides: 0.06 to one decimal has digits "6" and scale -1,
    // and the carry below turns it into "1" with scale 0, which is 0.1.
    const bool roundUp = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        // Carries through nines: 9.96 kept to two digits turns "99" into "00", then a leading 1 is
        // inserted and the scale goes from 1 to 2, giving 10.
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
            number.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[static_cast<std::size_t>(i)];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.scale;
        }
    }
    // Both the carry and the cut can leave zeros at the end, as when "1004" is cut to "100".
    TrimZeros(number);
}

std::string Group(const std::string& integer) {
    std::string out;
    const int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes where the digits still to come are a multiple of three: 1234567 gets one
        // with six left and one with three left. The input must be digits only, as a sign would be
        // counted.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(integer[static_cast<std::size_t>(i)]);
    }
    return out;
}

// Integer and fraction digits of a rounded number; the fraction padded to `decimals`.
std::string IntegerDigits(const Decimal& number) {
    if (number.scale <= 0) return "0";
    std::string integer = number.digits.substr(0, static_cast<std::size_t>(std::min<int>(number.scale, static_cast<int>(number.digits.size()))));
    // Restores the zeros trimmed from whole numbers: "12" with scale 4 gives "1200".
    integer.append(static_cast<std::size_t>(std::max(0, number.scale - static_cast<int>(number.digits.size()))), '0');
    return integer;
}

std::string FractionDigits(const Decimal& number, int decimals) {
    std::string fraction;
    for (int k = 0; k < decimals; ++k) {
        // A negative index stands for a zero between the point and the first digit: 0.05 has scale
        // -1, so two decimals read indexes -1 and 0 and give "05". Indexes past the end pad with
        // zeros.
        const int index = number.scale + k;
        fraction.push_back(index >= 0 && index < static_cast<int>(number.digits.size())
                               ? number.digits[static_cast<std::size_t>(index)]
                               : '0');
    }
    return fraction;
}

std::string FixedText(Decimal number, int decimals, bool grouped) {
    // Digits kept are those before the point plus the decimals: 2.345 has scale 1, so two decimals
    // keep three digits and give 2.35. A double 2.675 gives 2.68, although its binary value is
    // slightly smaller, because it was already reduced to 15 digits.
    RoundDigits(number, number.scale + decimals);
    // Tested after rounding, so -0.001 with two decimals is "0.00".
    std::string text = number.negative && !number.digits.empty() ? "-" : "";
    const std::string integer = IntegerDigits(number);
    text += grouped ? Group(integer) : integer;
    if (decimals > 0) {
        // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "." + string.
        text.push_back('.');
        text += FractionDigits(number, decimals);
    }
    return text;
}

std::string ExponentText(int exponent, char e, int minDigits, bool plusSign) {
    std::string text(1, e);
    if (exponent < 0) text.push_back('-');
    else if (plusSign) text.push_back('+');
    std::string digits = std::to_string(std::abs(exponent));
    // The width is a minimum: exponent 5 padded to three digits gives "005", and longer exponents
    // are written whole.
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return text + digits;
}

std::string ScientificText(Decimal number, int decimals, char e) {
    // One digit stands before the point, so 1234.5 with two decimals keeps three digits and gives
    // 1.23E+003.
    RoundDigits(number, decimals + 1);
    std::string text = number.negative && !number.digits.empty() ? "-" : "";
    const std::string digits = number.digits.empty() ? "0" : number.digits;
    text.push_back(digits[0]);
    if (decimals > 0) {
        text.push_back('.');
        for (int k = 1; k <= decimals; ++k)
            text.push_back(k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0');
    }
    // The scale is one more than the exponent, as the point stands before the first digit; zero
    // gets exponent 0 instead of -1.
    return text + ExponentText(number.digits.empty() ? 0 : number.scale - 1, e, 3, true);
}

// The runtime's general format: fixed notation unless the exponent is below -5
// or reaches the precision; no trailing zeros.
std::string GeneralText(Decimal number, int precision, char e) {
    // Rounding comes first because a carry can raise the exponent: 999.6 to three digits becomes
    // 1000, whose exponent 3 reaches the precision, so it prints as 1E+03.
    RoundDigits(number, precision);
    if (number.digits.empty()) return "0";
    std::string text = number.negative ? "-" : "";
    const int exponent = number.scale - 1;
    const std::string& d = number.digits;
    // 0.0001 has exponent -4 and stays fixed, while 0.00001 has exponent -5 and becomes 1E-05.
    if (exponent > -5 && exponent < precision) {
        if (number.scale <= 0) {
            text += "0.";
            // 0.00012 has digits "12" and scale -3, so three zeros follow the point.
            text.append(static_cast<std::size_t>(-number.scale), '0');
            text += d;
        } else {
            text += IntegerDigits(number);
            if (static_cast<int>(d.size()) > number.scale) {
                text.push_back('.');
                text.append(d, static_cast<std::size_t>(number.scale));
            }
        }
        return text;
    }
    text.push_back(d[0]);
    if (d.size() > 1) {
        text.push_back('.');
        text.append(d, 1);
    }
    return text + ExponentText(exponent, e, 2, true);
}

std::string HexText(const FormatArg& arg, int minDigits, bool upper) {
    std::uint64_t bits = arg.kind == FormatArg::Kind::Int ? static_cast<std::uint64_t>(arg.i) : arg.u;
    // Widening a negative 32-bit value fills the upper half with ones; the mask keeps -1 at
    // FFFFFFFF.
    if (arg.bits == 32) bits &= 0xFFFFFFFFull;
    std::string text = upper ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
    // A minDigits of -1, passed when the format names no precision, adds no padding.
    if (static_cast<int>(text.size()) < minDigits) text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    return text;
}

[[noreturn]] void ThrowBadSpecifier(std::string_view format, std::string_view what) {
    throw FormatError(fmt::format("format specifier \"{}\" does not apply to {}", format, what));
}

// A pattern of '0' and '#' placeholders with '.', ',', '%' and literal text ("0.00", "#,##0", "0%").
std::string CustomText(const FormatArg& arg, std::string_view pattern) {
    // ToDecimal ignores the digit count for integers, so 0 is only a placeholder there.
    Decimal number = ToDecimal(arg, IsIntegral(arg) ? 0 : DefaultDigits(arg));
    // A second section is the negative form, written without a sign.
    std::string_view section = pattern;
    bool explicitNegative = false;
    {
        std::size_t split = std::string_view::npos;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            // An escaped character is stepped over, so "\;" doesn't end the section.
            if (pattern[i] == '\\') { ++i; continue; }
            if (pattern[i] == ';') { split = i; break; }
        }
        if (split != std::string_view::npos) {
            // An empty second section doesn't count: "0;" writes -2 as "-2", while "0.0;(0.0)"
            // writes -1.5 as "(1.5)".
            if (number.negative && split + 1 < pattern.size()) {
                section = pattern.substr(split + 1);
                const std::size_t next = section.find(';');
                if (next != std::string_view::npos) section = section.substr(0, next);
                explicitNegative = true;
            } else {
                section = pattern.substr(0, split);
            }
        }
    }
    std::string prefix, suffix;
    bool seenPlaceholder = false, seenPoint = false, grouping = false;
    int intZeros = -1;  // placeholders from the first '0' up to the point
    int intPlaceholders = 0, decZeros = 0, decPlaceholders = 0, thousandsScale = 0, percent = 0;
    bool pendingComma = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        std::string* literal = seenPlaceholder ? &suffix : &prefix;
        if (c == '0' || c == '#') {
            // Only a comma with an integer placeholder somewhere after it turns on grouping, as in
            // "#,##0"; until then it is just pending.
            if (pendingComma && !seenPoint) grouping = true;
            pendingComma = false;
            seenPlaceholder = true;
            suffix.clear();
            if (seenPoint) {
                ++decPlaceholders;
                // Records the position of the last '0', so "0.0#" shows at least one decimal and
                // at most two.
                if (c == '0') decZeros = decPlaceholders;
            } else {
                ++intPlaceholders;
                if (c == '0' && intZeros < 0) intZeros = 0;
                // Once a '0' is seen, later placeholders before the point count as well, so "#0#"
                // asks for at least two digits.
                if (intZeros >= 0) ++intZeros;
            }
        } else if (c == '.' && !seenPoint) {
            // A comma directly before the point divides by a thousand instead of grouping.
            if (pendingComma) thousandsScale += 1;
            pendingComma = false;
            seenPoint = true;
        } else if (c == ',' && !seenPoint && seenPlaceholder) {
            if (pendingComma) thousandsScale += 1;
            pendingComma = true;
        } else if (c == '%') {
            // Each percent sign is written out and also multiplies the value by 100 below.
            ++percent;
            literal->push_back('%');
        } else if (c == '\\' && i + 1 < section.size()) {
            literal->push_back(section[++i]);
        } else if (c == '\'' || c == '"') {
            const std::size_t end = section.find(c, i + 1);
            if (end == std::string_view::npos) throw FormatError(fmt::format("unterminated quote in format \"{}\"", pattern));
            literal->append(section.substr(i + 1, end - i - 1));
            i = end;
        } else {
            literal->push_back(c);
        }
    }
    // The same holds for a comma at the end: "0,," counts one here and one in the loop, so
    // 12000000 prints as 12.
    if (pendingComma && !seenPoint) thousandsScale += 1;
    // Multiplying by powers of ten only moves the scale: 0.25 with "0%" goes from scale 0 to 2 and
    // prints as 25%. Zero must keep scale 0.
    if (!number.digits.empty()) number.scale += 2 * percent - 3 * thousandsScale;
    RoundDigits(number, number.scale + decPlaceholders);
    std::string integer = IntegerDigits(number);
    // A lone zero is dropped and comes back only if the pattern asks for it: 0.5 is ".5" with
    // "#.##" and "0.5" with "0.##".
    if (integer == "0") integer.clear();
    const int minInt = std::max(intZeros, 0);
    if (static_cast<int>(integer.size()) < minInt) integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    // Grouped after padding, so the added zeros are grouped too: 12 with "0,000" gives "0,012".
    if (grouping) integer = Group(integer);
    std::string fraction = FractionDigits(number, decPlaceholders);
    while (static_cast<int>(fraction.size()) > decZeros && !fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // The sign goes before the literal prefix, so -5 with "$0" is "-$5".
    std::string text = number.negative && !explicitNegative && !number.digits.empty() ? "-" : "";
    text += prefix;
    if (seenPlaceholder) {
        text += integer;
        if (!fraction.empty()) text += "." + fraction;
    }
    return text + suffix;
}

std::string NumberText(const FormatArg& arg, std::string_view format) {
    if (!IsIntegral(arg)) {
        // These have no digits to extract, so they return before the format is looked at.
        if (std::isnan(arg.d)) return "NaN";
        if (std::isinf(arg.d)) return arg.d > 0 ? "Infinity" : "-Infinity";
    }
    if (format.empty()) {
        // A 64-bit integer has at most 20 digits, so a precision of 64 rounds nothing and keeps it
        // out of exponent form.
        if (IsIntegral(arg)) return GeneralText(ToDecimal(arg, 0), 64, 'E');
        return GeneralText(ToDecimal(arg, DefaultDigits(arg)), DefaultDigits(arg), 'E');
    }
    // A standard format is one letter and an optional precision of up to two digits.
    const char letter = format[0];
    const std::string_view precisionText = format.substr(1);
    // "N2" and "F" are standard, but "D123" has too many precision digits and is read as a custom
    // pattern, as is "0.00".
    bool standard = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && precisionText.size() <= 2;
    for (const char c : precisionText) standard = standard && c >= '0' && c <= '9';
    if (!standard) return CustomText(arg, format);
    const bool hasPrecision = !precisionText.empty();
    // -1 marks a missing precision; D and X use it unchanged, since no text is shorter than that.
    const int precision = hasPrecision ? std::atoi(std::string(precisionText).c_str()) : -1;
    const bool upper = letter >= 'A' && letter <= 'Z';
    const int significant = IsIntegral(arg) ? 0 : DefaultDigits(arg);
    switch (letter) {
        case 'D':
        case 'd': {
            if (!IsIntegral(arg)) ThrowBadSpecifier(format, "a floating-point number");
            const Decimal number = ToDecimal(arg, 0);
            std::string digits = number.digits.empty() ? "0" : IntegerDigits(number);
            // The sign isn't counted in the width: -42 with D4 is "-0042".
            if (static_cast<int>(digits.size()) < precision) digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return (number.negative ? "-" : "") + digits;
        }
        case 'X':
        case 'x':
            if (!IsIntegral(arg)) ThrowBadSpecifier(format, "a floating-point number");
            return HexText(arg, precision, upper);
        case 'F':
        case 'f': return FixedText(ToDecimal(arg, significant), hasPrecision ? precision : 2, false);
        case 'N':
        case 'n': return FixedText(ToDecimal(arg, significant), hasPrecision ? precision : 2, true);
        case 'P':
        case 'p': {
            Decimal number = ToDecimal(arg, significant);
            // Times 100 by moving the scale, so no binary rounding creeps in: 0.256 prints as
            // "25.60 %".
            if (!number.digits.empty()) number.scale += 2;
            return FixedText(number, hasPrecision ? precision : 2, true) + " %";
        }
        case 'E':
        case 'e': return ScientificText(ToDecimal(arg, significant), hasPrecision ? precision : 6, upper ? 'E' : 'e');
        case 'G':
        case 'g': {
            // Without a precision, or with G0, an integer keeps all its digits.
            if (IsIntegral(arg) && precision <= 0) return GeneralText(ToDecimal(arg, 0), 64, upper ? 'E' : 'e');
            const int digits = precision > 0 ? precision : significant;
            // 17 significant digits are enough to identify any double, so no more are requested
            // even when the precision is larger.
            return GeneralText(ToDecimal(arg, IsIntegral(arg) ? 0 : std::min(digits, 17)), digits, upper ? 'E' : 'e');
        }
        case 'R':
        case 'r':
            if (IsIntegral(arg)) ThrowBadSpecifier(format, "an integer");
        {
            // Shortest digits that read back exactly; scientific from the usual exponent.
            const Decimal number = ToRoundTripDecimal(arg);
            // The precision is never below the digit count, so nothing is rounded away. It is also
            // the limit for fixed notation: the float 10000000 has one digit but exponent 7, which
            // reaches 7, so it prints as 1E+07.
            return GeneralText(number, std::max(significant, static_cast<int>(number.digits.size())), 'E');
        }
        default: throw FormatError(fmt::format("unknown format specifier \"{}\"", format));
    }
}

// Characters, not bytes, so alignment suits localized texts.
std::size_t TextLength(std::string_view text) {
    // Counts the bytes that don't continue a UTF-8 sequence, so a two-byte letter counts once.
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

namespace detail {

std::string FormatOne(const FormatArg& arg, std::string_view format) {
    switch (arg.kind) {
        // Booleans, characters and strings ignore the specifier.
        case FormatArg::Kind::Bool: return arg.i ? "True" : "False";
        case FormatArg::Kind::Char:
        case FormatArg::Kind::String: return std::string(arg.s);
        default: return NumberText(arg, format);
    }
}

std::string FormatComposite(std::string_view composite, FormatArg* args, std::size_t count) {
    // Arguments that hold their own text get their view set here, at their final address: moving a
    // short string can move its characters and leave an earlier view dangling.
    for (std::size_t k = 0; k < count; ++k)
        if (!args[k].owned.empty()) args[k].s = args[k].owned;
    const auto fail = [composite](std::string_view why) {
        // It throws at each call, so the parsing below continues only when the checks have passed.
        throw FormatError(fmt::format("bad composite format \"{}\": {}", composite, why));
    };
    std::string out;
    out.reserve(composite.size() + 16);
    const std::size_t n = composite.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = composite[i];
        if (c == '}') {
            if (i + 1 < n && composite[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            fail("'}' without a matching '{' (write \"}}\" for a brace)");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Checked before an index is read, so "{{0}}" gives the plain text "{0}".
        if (i + 1 < n && composite[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        if (i >= n || composite[i] < '0' || composite[i] > '9') fail("'{' must be followed by an argument index");
        std::size_t index = 0;
        while (i < n && composite[i] >= '0' && composite[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(composite[i] - '0');
            // The limit also keeps the running value from overflowing on a long row of digits.
            if (index >= 1000000) fail("argument index too large");
            ++i;
        }
        while (i < n && composite[i] == ' ') ++i;
        // Positive widths pad on the left and negative ones on the right: "ab" in "{0,6}" gets
        // four spaces before it, in "{0,-6}" four after.
        int alignment = 0;
        if (i < n && composite[i] == ',') {
            ++i;
            while (i < n && composite[i] == ' ') ++i;
            bool left = false;
            if (i < n && composite[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || composite[i] < '0' || composite[i] > '9') fail("',' must be followed by an alignment width");
            while (i < n && composite[i] >= '0' && composite[i] <= '9') {
                alignment = alignment * 10 + (composite[i] - '0');
                if (alignment >= 1000000) fail("alignment too large");
                ++i;
            }
            if (left) alignment = -alignment;
            while (i < n && composite[i] == ' ') ++i;
        }
        std::string_view specifier;
        if (i < n && composite[i] == ':') {
            // The specifier runs to the first '}', so it can't contain a brace; "{0:}" gives an
            // empty one, the same as "{0}".
            const std::size_t start = ++i;
            while (i < n && composite[i] != '}') {
                if (composite[i] == '{') fail("'{' inside a format specifier");
                ++i;
            }
            specifier = composite.substr(start, i - start);
        }
        // Catches both the end of the string and stray characters after the index or width.
        if (i >= n || composite[i] != '}') fail("unclosed '{'");
        ++i;
        // Must come before args is indexed below.
        if (index >= count)
            fail(fmt::format("index {} has no argument ({} given)", index, count));
        std::string text = FormatOne(args[index], specifier);
        const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        const std::size_t length = TextLength(text);
        // The width is only a minimum; longer text is written whole.
        if (length < width) {
            if (alignment > 0) out.append(width - length, ' ');
            out += text;
            if (alignment < 0) out.append(width - length, ' ');
        } else {
            out += text;
        }
    }
    return out;
}

} // namespace detail

std::string FloatText(float value) { return FormatValue(value); }

std::string DoubleText(double value) { return FormatValue(value); }

} // namespace engine
