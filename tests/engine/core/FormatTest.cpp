/*
 * Checks number and text formatting in the .NET style, from whole composite strings down to single
 * values. Format fills numbered holes, each with an optional width and specifier, while
 * FormatValue applies one specifier and FloatText and DoubleText give the default text of a
 * number. The cases fix how many digits survive, which way ties round and when scientific notation
 * begins. Malformed composites and specifiers that do not suit the value must throw FormatError.
 */
#include "engine/core/Format.h"

#include <climits>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

using engine::DoubleText;
using engine::FloatText;
using engine::Format;
using engine::FormatError;
using engine::FormatValue;

TEST(FormatTest, CompositeFormatsOfTheGame) {
    // The texts are made while the table is built, so a throw from any one of them ends the test
    // before a single comparison.
    struct Case {
        std::string got;
        const char* expected;
    };
    // Floats are cut to seven significant digits before the specifier applies: 123456789.0f gives
    // 123456800.00. Ties round away from zero, and a result that rounds to zero loses its minus. P
    // multiplies by 100, and X shows -1 as 32-bit two's complement. In patterns 0 forces a digit
    // and # drops an absent one, so 0.5 under #.## is ".5". Width pads after formatting, on the
    // left when positive and on the right when negative; a string ignores the number specifier.
    const Case cases[] = {
        {Format("{0}", 5), "5"},
        {Format("{0}-{1}", 1, 2), "1-2"},
        {Format("{1}{0}", "a", std::string("b")), "ba"},
        {Format("{0} and {0}", std::string_view("x")), "x and x"},
        {Format("Lv.{0} {1}", 3, "Boss"), "Lv.3 Boss"},
        {Format("等级{0}", 5), "等级5"},
        {Format("{0}", true), "True"},
        {Format("{0}", false), "False"},
        {Format("{0}", 'x'), "x"},
        {Format("{0}", INT_MIN), "-2147483648"},
        {Format("{0}", 4294967295u), "4294967295"},
        {Format("{0}", std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0:F2}", 3.14159f), "3.14"},
        {Format("{0:F2}", 5), "5.00"},
        {Format("{0:F1}", 0.25f), "0.3"},
        {Format("{0:F0}", 2.5f), "3"},
        {Format("{0:F0}", -2.5f), "-3"},
        {Format("{0:F2}", -0.001f), "0.00"},
        {Format("{0:F2}", 123456789.0f), "123456800.00"},
        {Format("{0:F3}", 0.1f), "0.100"},
        {Format("{0:D2}", 5), "05"},
        {Format("{0:D3}", 42), "042"},
        {Format("{0:D3}", -7), "-007"},
        {Format("{0:D2}", 123), "123"},
        {Format("{0:P}", 0.125f), "12.50 %"},
        {Format("{0:P0}", 0.5f), "50 %"},
        {Format("{0:P1}", 12.5), "1,250.0 %"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N2}", 1234.5f), "1,234.50"},
        {Format("{0:N0}", -999.5), "-1,000"},
        {Format("{0:X}", 255), "FF"},
        {Format("{0:x4}", 255), "00ff"},
        {Format("{0:X}", -1), "FFFFFFFF"},
        {Format("{0:E2}", 12345.678f), "1.23E+004"},
        {Format("{0:G3}", 12345.678), "1.23E+04"},
        {Format("{0:0.00}", 3.14159f), "3.14"},
        {Format("{0:#,##0}", 1234567), "1,234,567"},
        {Format("{0:0%}", 0.25f), "25%"},
        {Format("{0:00}", 7), "07"},
        {Format("{0:#.##}", 0.5f), ".5"},
        {Format("{0:0.#}", 2.0f), "2"},
        {Format("{0:x0.0}", 1.25f), "x1.3"},
        {Format("{{{0}}}", 7), "{7}"},
        {Format("{{0}}"), "{0}"},
        {Format("{0,5}|", 42), "   42|"},
        {Format("{0,-5}|", 42), "42   |"},
        {Format("{0,6:F1}", 2.25f), "   2.3"},
        {Format("{0:F2}", "text"), "text"},
        {Format("no args"), "no args"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, FixedRoundsHalfAwayOnTheSevenDigitDecimal) {
    // 1.005f is 1.00499999523... in binary; its 7-digit text 1.005000 rounds up.
    EXPECT_EQ(FormatValue(1.005f, "F2"), "1.01");
    // A double keeps 15 digits, so the same text of 1.005 rounds up too.
    EXPECT_EQ(FormatValue(1.005, "F2"), "1.01");
    // 0.125 is exact in binary, so this is a true tie: rounding to even would give 0.12. The
    // negative one mirrors it.
    EXPECT_EQ(FormatValue(0.125f, "F2"), "0.13");
    EXPECT_EQ(FormatValue(-0.125f, "F2"), "-0.13");
    // The float lies just below 9.995, but its seven-digit text is 9.995000, which rounds up and
    // carries into a new leading digit.
    EXPECT_EQ(FormatValue(9.995f, "F2"), "10.00");
}

TEST(FormatTest, MalformedCompositesThrowFormatError) {
    // Each is tried with a single argument, so "{1}" is well formed and fails only because index 1
    // is out of range. The others break the syntax of braces, index or width.
    const char* bad[] = {"{1}", "{", "}", "a}b", "{a}", "{0", "{0:F2", "{0,}", "{-1}", "{0{}", "{0:{1}}"};
    for (const char* composite : bad) {
        EXPECT_THROW(Format(composite, 1), FormatError) << composite;
    }
    try {
        // Two arguments allow the indexes 0 and 1. The error must quote both the composite and the
        // index asked for, so the faulty text can be found from the message alone.
        Format("Hi {2}", 1, 2);
        FAIL() << "missing argument accepted";
    } catch (const FormatError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Hi {2}"), std::string::npos) << message;
        EXPECT_NE(message.find("index 2"), std::string::npos) << message;
    }
}

TEST(FormatTest, IntegerOnlySpecifiersRejectFloats) {
    EXPECT_THROW(Format("{0:D2}", 1.5f), FormatError);
    EXPECT_THROW(Format("{0:X}", 1.5), FormatError);
    // The reverse case: R is refused for an integer. Q is no known specifier and is refused as
    // well.
    EXPECT_THROW(Format("{0:R}", 3), FormatError);
    EXPECT_THROW(Format("{0:Q}", 3), FormatError);
}

TEST(FormatTest, FloatTextLikeTheRuntimeDefault) {
    struct Case {
        float value;
        const char* expected;
    };
    // Seven significant digits with trailing zeros dropped. Scientific form begins at eight digits
    // before the point, so 1234567 stays plain and 12345678 becomes 1.234568E+07, and below 0.0001
    // at the small end. Negative zero prints without its sign.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {100.0f, "100"},
        {-2.5f, "-2.5"},
        {0.3f, "0.3"},
        {1.0f / 3.0f, "0.3333333"},
        {3.14159265f, "3.141593"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {16777216.0f, "1.677722E+07"},
        {1e10f, "1E+10"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatText(c.value), c.expected) << c.expected;
}

TEST(FormatTest, DoubleTextKeepsFifteenDigits) {
    EXPECT_EQ(DoubleText(0.1), "0.1");
    // The sum is really 0.30000000000000004; fifteen digits hide the error.
    EXPECT_EQ(DoubleText(0.1 + 0.2), "0.3");
    EXPECT_EQ(DoubleText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(DoubleText(123456789012345.0), "123456789012345");
    // Sixteen digits before the point are one too many for plain form; the fifteen-digit number
    // above still fits.
    EXPECT_EQ(DoubleText(1e15), "1E+15");
    // R gives enough digits to read the same float back: 0.3333333, with seven, would read back as
    // a neighbouring one.
    EXPECT_EQ(FormatValue(1.0f / 3.0f, "R"), "0.33333334");
}
