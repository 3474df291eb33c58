/*
 * Pins the exact characters that StoredJsonText, StoredFloatText and StoredDoubleText produce for
 * numbers, strings, containers and deep nesting. The expectations compare whole strings, so a
 * changed digit, exponent sign or escape letter fails a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/JsonStoredText.h"
#include "engine/io/JsonWriter.h"

using namespace engine;

TEST(JsonStoredTextTest, FloatsTakeTheShortRoundTripForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The form is not always the shortest: 0.123456789f takes nine digits although 0.12345679
    // would read back the same. 1e7f goes to exponent form while 12345678 stays plain. NaN and
    // infinity have no JSON spelling and become null.
    const Case cases[] = {
        {0.1f, "0.1"},           {1e-05f, "1E-05"},       {1.5e10f, "1.5E+10"},   {0.123456789f, "0.123456791"},
        {0.0f, "0"},             {-2.5f, "-2.5"},         {100.0f, "100"},        {1234567.0f, "1234567"},
        {12345678.0f, "12345678"}, {1e7f, "1E+07"},       {0.0001f, "0.0001"},    {3.40282347e38f, "3.40282347E+38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"}, {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredFloatText(c.value), c.text);
        // Through the writer's float field as well.
        JsonValue v;
        JsonWriter::SetFloat(v, c.value);
        EXPECT_EQ(StoredJsonText(v), c.text);
    }
    EXPECT_EQ(StoredDoubleText(0.1), "0.1");
    // Seventeen digits are expected, although sixteen would already read back.
    EXPECT_EQ(StoredDoubleText(1.0 / 3.0), "0.33333333333333331");
}

TEST(JsonStoredTextTest, TextsAreAsciiWithUpperCaseEscapes) {
    struct Case {
        std::string value;
        const char* text;
    };
    // Only the "<" of "<b>" is escaped. A character beyond U+FFFF becomes a surrogate pair, and a
    // byte that is not valid UTF-8 becomes U+FFFD.
    const Case cases[] = {
        {"<b>", "\"\\u003Cb>\""},
        {"\xC3\xA9", "\"\\u00E9\""},
        {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001F\\u007F\""},
        {"plain ~ text", "\"plain ~ text\""},
        {"\xFF", "\"\\uFFFD\""},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredJsonText(JsonValue(c.value)), c.text) << c.text;
}

TEST(JsonStoredTextTest, CompactInWrittenOrder) {
    JsonValue v = JsonValue::object();
    v["z"] = 1;
    v["a"] = JsonValue::array({true, nullptr, -3});
    v["m"] = JsonValue::object();
    EXPECT_EQ(StoredJsonText(v), "{\"z\":1,\"a\":[true,null,-3],\"m\":{}}");
}

TEST(JsonStoredTextTest, NestingIsBounded) {
    // Wraps the number 0 in that many arrays, so nested(2) is [[0]].
    auto nested = [](int levels) {
        JsonValue v = 0;
        for (int i = 0; i < levels; ++i) v = JsonValue::array({v});
        return v;
    };
    // 25 arrays still pass and the 26th throws; the number inside does not count as a level.
    EXPECT_NO_THROW(StoredJsonText(nested(25)));
    try {
        StoredJsonText(nested(26));
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message(), "The maxiumum depth of 25 was exceeded. Check for cycles in object graph.");
    }
}
