/*
 * Rasterizes shapes, lines, textures and coverage bitmaps in software, straight into a render
 * texture's pixels. Rectangles, quads, lines and stretched images all end in FillConvex, which
 * finds the pixel span of each row and asks a shade callback for the colour; discs, circles and
 * glyph coverage work out their own spans. Each path cuts its loops to the clip and the surface
 * before it writes, so the inner loops carry no bounds checks. The canvas keeps a pointer to the
 * texture's pixel vector and the size read at construction, so the texture must outlive it and
 * keep its size.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Texture.h"

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    // Clamping comes first because converting a float outside the byte range is undefined. The
    // added half rounds to nearest: 0.5 becomes 127.5, then 128, while 1.0 becomes 255.5 and
    // truncates to 255.
    const float c = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(c + 0.5f);
}
Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Source-over in 8 bits: what a flat-shaded picture needs, and cheap.
void BlendOver(Color32& dst, const Color32& src) {
    const unsigned a = src.a;
    if (a == 255) {
        dst = src;
        return;
    }
    if (a == 0) return;
    const unsigned ia = 255 - a;
    // The 127 rounds the division to nearest. With s = 200, d = 100 and a = 128 the sum is 25600 +
    // 12700 + 127 = 38427, which gives 150.
    auto mix = [&](unsigned s, unsigned d) { return static_cast<std::uint8_t>((s * a + d * ia + 127) / 255); };
    dst.r = mix(src.r, dst.r);
    dst.g = mix(src.g, dst.g);
    dst.b = mix(src.b, dst.b);
    // Alpha accumulates instead of mixing: 128 over 128 gives 128 + 64 = 192, and an opaque
    // destination stays at 255 whatever is drawn on it.
    dst.a = static_cast<std::uint8_t>(a + (dst.a * ia + 127) / 255);
}

// Rec. 601 luminance, alpha kept.
Color32 Grey(const Color32& c) {
    // The weights add up to 1000, so white stays exactly 255 and the result cannot overflow a
    // byte.
    const auto l = static_cast<std::uint8_t>((299u * c.r + 587u * c.g + 114u * c.b + 500u) / 1000u);
    return {l, l, l, c.a};
}
Color Grey(const Color& c) {
    const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

// Alpha is multiplied too, so a tint of alpha 0.5 halves the texel's opacity; tints above 1
// saturate in ToByte.
Color32 Tint(const Color32& c, const Color& t) {
    return {ToByte(c.r / 255.0f * t.r), ToByte(c.g / 255.0f * t.g), ToByte(c.b / 255.0f * t.b),
            ToByte(c.a / 255.0f * t.a)};
}
} // namespace

Canvas2D::Canvas2D(RenderTexture& target) {
    // The pixels must exist before the size is taken and the clip is built from it, so the order
    // of these steps matters.
    if (!target.IsCreated()) target.Create();
    pixels_ = &target.pixels();
    width_ = target.width;
    height_ = target.height;
    ResetClip();
}

// The new clip is cut to the surface but replaces the previous one, so a caller nesting masks must
// intersect them itself.
void Canvas2D::SetClip(const Rect& rect) {
    const float x0 = std::max(0.0f, rect.xMin()), y0 = std::max(0.0f, rect.yMin());
    const float x1 = std::min(static_cast<float>(width_), rect.xMax());
    const float y1 = std::min(static_cast<float>(height_), rect.yMax());
    // The inner max turns a rectangle off the surface into an empty clip instead of one of
    // negative size: on a width of 100, 120..150 becomes 120..120.
    clip_ = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void Canvas2D::ResetClip() { clip_ = Rect(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)); }

// The clip is ignored here; the whole surface is overwritten, alpha included.
void Canvas2D::Clear(const Color& color) { std::fill(pixels_->begin(), pixels_->end(), ToColor32(color)); }

// The index is not checked; BlendPixel tests the clip before it calls this.
void Canvas2D::Blend(std::size_t index, const Color& color) { BlendOver((*pixels_)[index], ToColor32(color)); }

void Canvas2D::BlendPixel(int x, int y, const Color& color) {
    // The pixel's centre is tested against a half-open clip: one from 10 to 20 takes x = 10 to 19,
    // so adjoining clips share no pixel. As the clip lies within the surface, passing this test
    // also makes the index valid.
    const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    if (fx < clip_.x || fy < clip_.y || fx >= clip_.x + clip_.width || fy >= clip_.y + clip_.height) return;
    Blend(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x), color);
}

Color32 Canvas2D::GetPixel(int x, int y) const {
    // Reading heeds the surface bounds but not the clip; outside, a default Color32 comes back.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return (*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

// Scan-converts a convex polygon row by row: a pixel is in when its centre is.
template <class Shade>
void Canvas2D::FillConvex(const Vector2* p, int n, Shade&& shade) {
    // Needs at least one point. Either winding works, since each row takes the smallest and
    // largest crossing; a concave outline would have its notches filled for the same reason.
    float minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < n; ++i) {
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    // ceil(edge - 0.5) is the first row whose centre is on or above the edge. From 2.5 to 4.5 this
    // gives rows 2 and 3; row 4, centred on the upper edge, belongs to the shape above, so
    // touching shapes do not blend a row twice.
    const int y0 = std::max(static_cast<int>(std::ceil(std::max(minY, clip_.y) - 0.5f)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(std::min(maxY, clip_.y + clip_.height) - 0.5f)), height_);
    const float cx0 = clip_.x, cx1 = clip_.x + clip_.width;
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        // The reversed start values mark a row that no edge crosses; left then stays above right
        // and the row is skipped.
        float left = 1e30f, right = -1e30f;
        for (int i = 0; i < n; ++i) {
            const Vector2& a = p[i];
            const Vector2& b = p[(i + 1) % n];
            // One end counts as at or below the centre line and the other as strictly above, so a
            // horizontal edge never matches and the division below cannot be by zero.
            if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy)) {
                const float x = a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left > right) continue;
        // Columns follow the same half-open centre rule as rows.
        const int x0 = std::max(static_cast<int>(std::ceil(std::max(left, cx0) - 0.5f)), 0);
        const int x1 = std::min(static_cast<int>(std::ceil(std::min(right, cx1) - 0.5f)), width_);
        Color32* row = &(*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        for (int x = x0; x < x1; ++x) BlendOver(row[x], shade(static_cast<float>(x) + 0.5f, cy));
    }
}

void Canvas2D::FillRect(const Rect& r, const Color& color) {
    const Vector2 q[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Converted once, outside the callback, so the float work is not repeated for each pixel.
    const Color32 c = ToColor32(color);
    FillConvex(q, 4, [c](float, float) { return c; });
}

void Canvas2D::StrokeRect(const Rect& r, float t, const Color& color) {
    StrokeQuad({Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()),
                Vector2(r.xMax(), r.yMin())},
               t, color);
}

void Canvas2D::FillQuad(const std::array<Vector2, 4>& corners, const Color& color) {
    const Color32 c = ToColor32(color);
    FillConvex(corners.data(), 4, [c](float, float) { return c; });
}

void Canvas2D::StrokeQuad(const std::array<Vector2, 4>& corners, float t, const Color& color) {
    // Each line is centred on its edge, so a thickness of 4 reaches 2 pixels inside the outline
    // and 2 outside.
    for (int i = 0; i < 4; ++i) DrawLine(corners[static_cast<size_t>(i)], corners[static_cast<size_t>((i + 1) % 4)], t, color);
}

void Canvas2D::FillDisc(const Vector2& c, float radius, const Color& color) {
    if (radius <= 0.0f) return;
    const Color32 col = ToColor32(color);
    const float r2 = radius * radius;
    const int y0 = std::max(static_cast<int>(std::ceil(std::max(c.y - radius, clip_.y) - 0.5f)), 0);
    const int y1 =
        std::min(static_cast<int>(std::ceil(std::min(c.y + radius, clip_.y + clip_.height) - 0.5f)), height_);
    for (int y = y0; y < y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - c.y;
        // Half the row's width comes from Pythagoras: radius 5 at dy = 3 leaves h = 16, so the row
        // reaches 4 to each side. A negative h means the row misses the disc, and the check keeps
        // it out of the square root.
        const float h = r2 - dy * dy;
        if (h < 0.0f) continue;
        const float half = std::sqrt(h);
        const int x0 = std::max(static_cast<int>(std::ceil(std::max(c.x - half, clip_.x) - 0.5f)), 0);
        const int x1 =
            std::min(static_cast<int>(std::ceil(std::min(c.x + half, clip_.x + clip_.width) - 0.5f)), width_);
        Color32* row = &(*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        for (int x = x0; x < x1; ++x) BlendOver(row[x], col);
    }
}

void Canvas2D::StrokeCircle(const Vector2& c, float radius, float t, const Color& color) {
    if (radius <= 0.0f || t <= 0.0f) return;
    const Color32 col = ToColor32(color);
    // Without the clamp a stroke thicker than the circle would get a hole: radius 2 with t = 6
    // gives an inner radius of -1, whose square is 1. At 0 the ring becomes a full disc.
    const float outer = radius + t * 0.5f, inner = std::max(0.0f, radius - t * 0.5f);
    const float o2 = outer * outer, i2 = inner * inner;
    // The box is rounded outwards because the distance test below makes the final choice;
    // comparing squares there avoids a square root per pixel.
    const int x0 = std::max(static_cast<int>(std::floor(std::max(c.x - outer, clip_.x))), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(std::min(c.x + outer, clip_.x + clip_.width))), width_);
    const int y0 = std::max(static_cast<int>(std::floor(std::max(c.y - outer, clip_.y))), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(std::min(c.y + outer, clip_.y + clip_.height))), height_);
    for (int y = y0; y < y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - c.y;
        Color32* row = &(*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        for (int x = x0; x < x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c.x;
            const float d2 = dx * dx + dy * dy;
            if (d2 <= o2 && d2 >= i2) BlendOver(row[x], col);
        }
    }
}

void Canvas2D::DrawLine(const Vector2& a, const Vector2& b, float w, const Color& color) {
    if (w <= 0.0f) return;
    Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A segment without length has no direction to build a quad from, and dividing by len would
    // fail, so it becomes a dot of diameter w.
    if (len < 1e-6f) {
        FillDisc(a, w * 0.5f, color);
        return;
    }
    // The perpendicular, scaled to half the width. From (0, 0) to (10, 0) with w = 4, n is (0, 2)
    // and the quad spans y from -2 to 2.
    const Vector2 n = Vector2(-d.y, d.x) * (w * 0.5f / len);
    FillQuad({a - n, a + n, b + n, b - n}, color);
}

void Canvas2D::Blit(const Texture2D* texture, const Rect& r, const Color& tint, const Vector4& uv) {
    BlitQuad(texture,
             {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()),
              Vector2(r.xMax(), r.yMin())},
             tint, uv);
}

void Canvas2D::BlitQuad(const Texture2D* texture, const std::array<Vector2, 4>& q, const Color& tint,
                        const Vector4& uv, bool grey) {
    if (!texture || !texture->hasPixels()) {
        const Color flat = texture ? texture->color * tint : tint;
        FillQuad(q, grey ? Grey(flat) : flat);
        return;
    }
    // Affine map from the picture back into the image: origin q[0], axes to q[3] (u) and q[1] (v).
    const Vector2 eu = q[3] - q[0], ev = q[1] - q[0];
    // The determinant is the signed area of the parallelogram. Near zero the map has no inverse
    // and nothing is drawn; a negative one, from a mirrored image, still works because the sign
    // cancels in s and t.
    const float det = eu.x * ev.y - eu.y * ev.x;
    if (std::fabs(det) < 1e-9f) return;
    const float inv = 1.0f / det;
    const Vector2 o = q[0];
    FillConvex(q.data(), 4, [&](float px, float py) {
        const float rx = px - o.x, ry = py - o.y;
        // s and t are the shares of the way along eu and ev. With q[0] at (10, 10), eu = (20, 0)
        // and ev = (0, 40), the point (15, 30) gives s = 5 * 40 / 800 = 0.25 and t = 20 * 20 / 800
        // = 0.5.
        const float s = (rx * ev.y - ry * ev.x) * inv;
        const float t = (eu.x * ry - eu.y * rx) * inv;
        // A uv rectangle with its ends swapped flips the image, since the difference then runs
        // backwards.
        const float u = uv.x + (uv.z - uv.x) * s;
        const float v = uv.y + (uv.w - uv.y) * t;
        const Color32 texel = texture->Sample(u, v);
        return Tint(grey ? Grey(texel) : texel, tint);
    });
}

namespace {

// The vector blend reads four pixels as sixteen bytes r, g, b, a.
static_assert(sizeof(Color32) == 4 && offsetof(Color32, a) == 3);

// x / 255 rounded down, exact for every x up to 65535 * 255 / 256 (all the
// blends below stay under 255 * 255 + 127).
inline unsigned Div255(unsigned x) { return (x * 32897u) >> 23; }

// One pixel of a coverage blend: the same result as BlendOver of the colour at
// alpha a, written without branches so the vector form below agrees bit for bit
// (a = 0 keeps the pixel, a = 255 replaces it).
inline void BlendCoverage(Color32& d, const Color32& c, unsigned a) {
    const unsigned ia = 255 - a;
    d.r = static_cast<std::uint8_t>(Div255(c.r * a + d.r * ia + 127));
    d.g = static_cast<std::uint8_t>(Div255(c.g * a + d.g * ia + 127));
    d.b = static_cast<std::uint8_t>(Div255(c.b * a + d.b * ia + 127));
    // Taking 255 as the source alpha gives a + dst.a * ia / 255, the same sum BlendOver forms in
    // two parts.
    d.a = static_cast<std::uint8_t>(Div255(255 * a + d.a * ia + 127));
}

// A row of coverage blended in colour c at alpha `alpha`; four pixels at a
// time where the processor has SSE2 (every x86-64 one), with runs of empty
// coverage skipped four at a time.
void BlendCoverageRow(Color32* dst, const std::uint8_t* cov, int count, const Color32& c, unsigned alpha) {
    // Shared by both loops: the vector loop stops with at most three pixels left, and the scalar
    // loop finishes them or does the whole row without SSE2.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k127 = _mm_set1_epi16(127);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i div = _mm_set1_epi16(static_cast<short>(32897));
    const __m128i alphas = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i colour = _mm_setr_epi16(c.r, c.g, c.b, 255, c.r, c.g, c.b, 255);
    // The high half of the product is a shift by 16, and 7 more make the 23 of Div255. The
    // multiply must be the unsigned one, because 32897 does not fit a signed 16-bit lane.
    const auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, div), 7); };
    const auto blend = [&](__m128i d, __m128i a) {
        // The two products and 127 add up to at most 255 * 255 + 127 = 65152, so no 16-bit lane
        // overflows.
        const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, a),
                                                      _mm_mullo_epi16(d, _mm_sub_epi16(k255, a))),
                                        k127);
        return div255(x);
    };
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, cov + i, sizeof four);
        if (four == 0) continue;
        const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
        const __m128i a = div255(_mm_add_epi16(_mm_mullo_epi16(c16, alphas), k127));  // lanes 0..3
        // Spreads each pixel's alpha over its four channels: a0 a1 a2 a3 becomes a0 and a1 four
        // times each in aLo, a2 and a3 in aHi.
        const __m128i aa = _mm_unpacklo_epi16(a, a);
        const __m128i aLo = _mm_unpacklo_epi32(aa, aa), aHi = _mm_unpackhi_epi32(aa, aa);
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i px = _mm_loadu_si128(p);
        const __m128i lo = blend(_mm_unpacklo_epi8(px, zero), aLo);
        const __m128i hi = blend(_mm_unpackhi_epi8(px, zero), aHi);
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        if (cov[i] != 0) BlendCoverage(dst[i], c, Div255(cov[i] * alpha + 127));
}

} // namespace

void Canvas2D::BlitCoverage(const std::uint8_t* coverage, int stride, int w, int h, int x, int top, const Color& color) {
    const Color32 c = ToColor32(color);
    if (c.a == 0 || !coverage) return;
    // The clip in whole pixels (pixel centres inside it).
    const int cx0 = std::max(static_cast<int>(std::ceil(clip_.x - 0.5f)), 0);
    const int cx1 = std::min(static_cast<int>(std::ceil(clip_.x + clip_.width - 0.5f)), width_);
    const int cy0 = std::max(static_cast<int>(std::ceil(clip_.y - 0.5f)), 0);
    const int cy1 = std::min(static_cast<int>(std::ceil(clip_.y + clip_.height - 0.5f)), height_);
    // Columns are clipped once for all rows, and src below skips the same number of bytes: with x
    // = -3 and a clip from 0, each row starts at its fourth byte.
    const int x0 = std::max(x, cx0), x1 = std::min(x + w, cx1);
    if (x0 >= x1) return;
    for (int row = 0; row < h; ++row) {
        const int y = top - row;  // our rows run bottom-up
        if (y < cy0 || y >= cy1) continue;
        const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row) * stride + (x0 - x);
        Color32* dst = &(*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                   static_cast<std::size_t>(x0)];
        BlendCoverageRow(dst, src, x1 - x0, c, c.a);
    }
}

void Canvas2D::BlitCoverageScaled(const std::uint8_t* coverage, int stride, int w, int h, const Rect& r,
                                  const Color& color) {
    const Color32 c = ToColor32(color);
    // The size checks also protect the code below: the rectangle's sides are divisors, and clamp
    // needs w - 1 and h - 1 not to be negative.
    if (c.a == 0 || !coverage || w <= 0 || h <= 0 || r.width <= 0.0f || r.height <= 0.0f) return;
    const Vector2 q[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const float sx = static_cast<float>(w) / r.width, sy = static_cast<float>(h) / r.height;
    const float left = r.xMin(), topY = r.yMax();
    const unsigned alpha = c.a;
    FillConvex(q, 4, [&](float px, float py) {
        // A picture 8 wide over 16 pixels has sx = 0.5, so a centre 3.5 from the left reads column
        // 1. The clamp catches rounding that lands on w.
        const int u = std::clamp(static_cast<int>((px - left) * sx), 0, w - 1);
        // Measured down from the top edge because coverage rows run top down.
        const int v = std::clamp(static_cast<int>((topY - py) * sy), 0, h - 1);
        Color32 s = c;
        s.a = static_cast<std::uint8_t>((coverage[static_cast<std::ptrdiff_t>(v) * stride + u] * alpha + 127) / 255);
        return s;
    });
}

} // namespace engine
