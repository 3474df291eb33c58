#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Vector4.h"

namespace engine {

// Linear RGBA colour, components nominally in [0, 1] (HDR values above 1 allowed).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return {r, g, b, a}; }

    float& operator[](int index);
    float operator[](int index) const;

    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const;

    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // Hue, saturation and value all in [0, 1].
    static void RGBToHSV(const Color& rgbColor, float& h, float& s, float& v);
    // Alpha is 1. Without hdr the channels are clamped to [0, 1].
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    friend constexpr Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    friend constexpr Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    friend constexpr Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    friend constexpr Color operator*(const Color& a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
    friend constexpr Color operator*(float d, const Color& a) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
    friend constexpr Color operator/(const Color& a, float d) { return {a.r / d, a.g / d, a.b / d, a.a / d}; }
    // Approximate, as the engine compares colours through Vector4.
    friend constexpr bool operator==(const Color& a, const Color& b) { return Vector4(a) == Vector4(b); }
    friend constexpr bool operator!=(const Color& a, const Color& b) { return !(a == b); }

    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// 8-bit RGBA colour.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to [0, 1], times 255, rounded half to even.
    Color32(const Color& c);
    operator Color() const;

    static Color32 Lerp(const Color32& a, const Color32& b, float t);
    static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);

    friend constexpr bool operator==(const Color32& x, const Color32& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }
};

struct ColorUtility {
    // Accepts "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex, any case) and the
    // html names red, cyan, blue, darkblue, lightblue, purple, yellow, lime,
    // fuchsia, white, silver, grey, gray, black, orange, brown, maroon, green,
    // olive, navy, teal, aqua, magenta. On failure `color` is left unchanged.
    static bool TryParseHtmlString(std::string_view htmlString, Color& color);
    // Upper-case hex without '#': "RRGGBB" and "RRGGBBAA".
    static std::string ToHtmlStringRGB(const Color& color);
    static std::string ToHtmlStringRGBA(const Color& color);
};

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

} // namespace engine
