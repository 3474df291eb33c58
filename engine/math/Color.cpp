/*
 * Converts colours between float RGBA, HSV, 8-bit channels and HTML text, and blends them. Color32
 * is the meeting point for text: parsing builds bytes and widens them to a Color, and formatting
 * narrows a Color to bytes before printing hex. Narrowing rounds, while the Color32 blend
 * truncates, so the two can differ by one for the same fraction. The HSV pair treats hue as six
 * sectors scaled to [0, 1].
 */
#include "engine/math/Color.h"

#include <array>
#include <cctype>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// The offset is the sector where the dominant channel's hue is centred: 0 red, 2 green, 4 blue.
// The other two channels must come in the order that makes their difference raise the hue.
void RGBToHSVHelper(float offset, float dominant, float colorOne, float colorTwo, float& h, float& s, float& v) {
    v = dominant;
    if (v != 0.0f) {
        const float small = colorOne > colorTwo ? colorTwo : colorOne;
        const float diff = v - small;
        // A grey has no spread between its channels, so the division is left out and the hue comes
        // to the plain offset.
        if (diff != 0.0f) {
            s = diff / v;
            h = offset + (colorOne - colorTwo) / diff;
        } else {
            s = 0.0f;
            h = offset + (colorOne - colorTwo);
        }
        h /= 6.0f;
        // Reds leaning to blue come out negative. For (1, 0, 0.5) the hue is (0 - 0.5) / 1 / 6 =
        // -0.083, which wraps to 0.917.
        if (h < 0.0f) h += 1.0f;
    } else {
        s = 0.0f;
        h = 0.0f;
    }
}

std::uint8_t ToByte(float channel) {
    // Clamping first keeps the product within a byte. 0.5 gives 127.5, which rounds to the even
    // 128.
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    Color32 color;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", {255, 0, 0, 255}},        {"cyan", {0, 255, 255, 255}},     {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},   {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},   {"lime", {0, 255, 0, 255}},       {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},  {"silver", {192, 192, 192, 255}}, {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},   {"black", {0, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},    {"maroon", {128, 0, 0, 255}},     {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},    {"navy", {0, 0, 128, 255}},       {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},     {"magenta", {255, 0, 255, 255}},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index!");
    }
}

// The cast only reuses the switch and its range check; nothing is written through it.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

float Color::maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    // Ties fall through to the later branches: blue has to beat both others strictly, and green
    // equal to red goes to red. The channel passed as dominant is still a largest one.
    if (c.b > c.g && c.b > c.r) {
        RGBToHSVHelper(4.0f, c.b, c.r, c.g, h, s, v);
    } else if (c.g > c.r) {
        RGBToHSVHelper(2.0f, c.g, c.b, c.r, h, s, v);
    } else {
        RGBToHSVHelper(0.0f, c.r, c.g, c.b, h, s, v);
    }
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out = white;
    if (s == 0.0f) {
        out.r = out.g = out.b = v;
        return out;
    }
    if (v == 0.0f) {
        out.r = out.g = out.b = 0.0f;
        return out;
    }
    // The whole part picks the sector and t is the position inside it. Hue 0.25 with s = v = 1
    // gives 1.5, so sector 1 and t = 0.5; var1 = 0 and var2 = 0.5 make (0.5, 1, 0).
    const float hToFloor = h * 6.0f;
    const int sector = Mathf::FloorToInt(hToFloor);
    const float t = hToFloor - static_cast<float>(sector);
    const float var1 = v * (1.0f - s);
    const float var2 = v * (1.0f - s * t);
    const float var3 = v * (1.0f - s * (1.0f - t));
    switch (sector) {
        // Sectors -1 and 6 repeat 5 and 0, so a hue just below 0, or exactly 1, still lands on the
        // circle. Hues further out reach the default and give black.
        case -1: out.r = v; out.g = var1; out.b = var2; break;
        case 0: out.r = v; out.g = var3; out.b = var1; break;
        case 1: out.r = var2; out.g = v; out.b = var1; break;
        case 2: out.r = var1; out.g = v; out.b = var3; break;
        case 3: out.r = var1; out.g = var2; out.b = v; break;
        case 4: out.r = var3; out.g = var1; out.b = v; break;
        case 5: out.r = v; out.g = var1; out.b = var2; break;
        case 6: out.r = v; out.g = var3; out.b = var1; break;
        default: out.r = out.g = out.b = 0.0f; break;
    }
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32::operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
    // Truncates towards zero like the engine's byte cast; saturates outside [0, 255].
    const auto lerp = [t](std::uint8_t p, std::uint8_t q) {
        // The bytes promote to int, so q - p may be negative. The clamp keeps the cast in range
        // when t lies outside [0, 1]. From 0 to 255 at t = 0.5 the value 127.5 becomes 127.
        const float value = Mathf::Clamp(static_cast<float>(p) + static_cast<float>(q - p) * t, 0.0f, 255.0f);
        return static_cast<std::uint8_t>(value);
    };
    return {lerp(x.r, y.r), lerp(x.g, y.g), lerp(x.b, y.b), lerp(x.a, y.a)};
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoreCase(named.name, text)) {
                color = named.color;
                return true;
            }
        }
        return false;
    }
    const std::string_view hex = text.substr(1);
    int digits[8] = {};
    // This check also keeps the loop below within the eight slots of digits.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return false;
    }
    // Alpha starts opaque and stays so for the forms with 3 or 6 digits.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    if (hex.size() <= 4) {
        // Short form: each digit doubled ("#F80" is "#FF8800").
        for (std::size_t i = 0; i < hex.size(); ++i) channels[i] = static_cast<std::uint8_t>(digits[i] * 17);
    } else {
        for (std::size_t i = 0; i < hex.size() / 2; ++i)
            channels[i] = static_cast<std::uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    // The output is written only after the whole text has passed, so a bad last digit leaves the
    // caller's colour as it was.
    color = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
    // Going through Color32 clamps HDR values, so a channel of 2.0 prints as FF and the width
    // stays fixed.
    const Color32 c(color);
    return fmt::format("{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
    const Color32 c(color);
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

std::ostream& operator<<(std::ostream& os, const Color32& c) {
    // Without the int casts the stream would print the bytes as characters.
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

} // namespace engine
