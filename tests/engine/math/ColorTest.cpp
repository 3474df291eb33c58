/*
 * Checks float colours, their byte form, and the text form read and written by the utility.
 * Colours travel from RGB to HSV and back, from float to byte and back, and from hex or a name
 * into a colour that is then compared as bytes. The case tables stream the failing colour or text,
 * so a failure names its row.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Color32;
using engine::ColorUtility;

TEST(ColorTest, HSVRoundTripsThroughTheEnginesConvention) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (0, 0.5, 1) blue is largest, so hue is (4 + (0 - 0.5)
    // / 1) / 6 = 0.58333. Greys and black have no hue and must report 0.
    const Case cases[] = {
        {Color::red, 0.0f, 1.0f, 1.0f},
        {Color::green, 1.0f / 3.0f, 1.0f, 1.0f},
        {Color::blue, 2.0f / 3.0f, 1.0f, 1.0f},
        {Color(0.0f, 0.5f, 1.0f), 0.5833333f, 1.0f, 1.0f},
        {Color(1.0f, 0.0f, 0.5f), 0.9166667f, 1.0f, 1.0f},
        {Color(0.5f, 0.5f, 0.5f), 0.0f, 0.0f, 0.5f},
        {Color(0.2f, 0.4f, 0.3f), 0.4166667f, 0.5f, 0.4f},
        {Color::black, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Starting outside the valid range exposes an output that was never written.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        // HSV carries no alpha, so the way back must give alpha 1.
        EXPECT_EQ(Color::HSVToRGB(h, s, v), Color(c.rgb.r, c.rgb.g, c.rgb.b, 1.0f)) << c.rgb;
    }
    // Hue 1 wraps to red.
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::red);
}

TEST(ColorTest, HSVToRGBClampsOnlyWithoutHdr) {
    // With s = 0.5 and v = 2 the weak channels are 2 * (1 - 0.5) = 1, and only red exceeds 1.
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.5f, 2.0f, true), Color(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.5f, 2.0f, false), Color(1.0f, 1.0f, 1.0f));
}

TEST(ColorTest, Color32ConversionRoundsHalfToEvenAndClamps) {
    const Color32 c(Color(0.5f, 1.5f, -0.2f, 1.0f));
    EXPECT_EQ(c, Color32(128, 255, 0, 255));
    const Color back = Color32(255, 0, 51, 255);
    EXPECT_EQ(back, Color(1.0f, 0.0f, 0.2f, 1.0f));
    // The byte Lerp truncates 127.5 to 127, while the float conversion above rounds the same value
    // to 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(127, 127, 127, 127));
}

TEST(ColorTest, ArithmeticAndLerp) {
    EXPECT_EQ(Color::red + Color::blue, Color(1, 0, 1, 2));
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::white * Color::red, Color::red);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
    EXPECT_EQ(Color::grey, Color::gray);
    EXPECT_EQ(Color::clear.a, 0.0f);
}

TEST(ColorUtilityTest, ParsesHexFormsAndNames) {
    struct Case {
        const char* text;
        Color32 expected;
    };
    // Short forms double each digit, so F becomes FF and 8 becomes 88, which is 136. Alpha
    // defaults to 255, and letter case is ignored in both digits and names.
    const Case cases[] = {
        {"#F80", {255, 136, 0, 255}},        {"#f808", {255, 136, 0, 136}},
        {"#11AAff", {17, 170, 255, 255}},    {"#11223344", {17, 34, 51, 68}},
        {"red", {255, 0, 0, 255}},           {"Orange", {255, 165, 0, 255}},
        {"grey", {128, 128, 128, 255}},      {"lightblue", {173, 216, 230, 255}},
    };
    for (const Case& c : cases) {
        Color color;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, color)) << c.text;
        EXPECT_EQ(Color32(color), c.expected) << c.text;
    }
}

TEST(ColorUtilityTest, RejectsBadTextAndKeepsTheColor) {
    // "#12 345" has six characters after the hash, so its length passes and the space alone must
    // cause the rejection.
    const char* bad[] = {"", "#", "#GG0000", "112233", "#12345", "#1234567", "reddish", "#12 345"};
    for (const char* text : bad) {
        Color color = Color::cyan;
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, color)) << text;
        EXPECT_EQ(color, Color::cyan) << text;
    }
}

TEST(ColorUtilityTest, WritesUpperCaseHexWithoutHash) {
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::red), "FF0000FF");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(0.0f, 0.5f, 1.0f)), "0080FF");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::clear), "00000000");
    Color parsed;
    // The hash is added here because the writer omits it and the parser refuses bare digits.
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), parsed));
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(parsed), "336699CC");
}
