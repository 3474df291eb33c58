/*
 * Checks the software canvas by drawing into small render textures and reading single pixels back.
 * Pictures count rows upwards while coverage bitmaps are given top row first, so a blit names the
 * picture row of its top line and goes down from there. The largest test draws the same coverage
 * twice, once through BlitCoverage and once through BlendPixel, and requires equal pixels over the
 * whole picture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

TEST(Canvas2DTest, GreyBlitsDrawTheImagesLuminance) {
    RenderTexture target(4, 1);
    Canvas2D surface(target);
    surface.Clear(Color::black);
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->SetPixel(0, 0, Color(1, 0, 0, 1));
    // The left half is drawn plainly and the right half through the quad with its last argument
    // true, so one picture shows the colour and the grey result. Pure red turns grey at 0.299 x
    // 255, about 76.
    surface.Blit(texture.get(), Rect(0, 0, 2, 1));
    surface.BlitQuad(texture.get(), {Vector2(2, 0), Vector2(2, 1), Vector2(4, 1), Vector2(4, 0)}, Color::white,
                     Vector4(0, 0, 1, 1), true);
    EXPECT_EQ(target.GetPixel32(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(target.GetPixel32(3, 0), Color32(76, 76, 76, 255));
}

TEST(Canvas2DTest, CoverageBlendsInTheColourWithinTheClip) {
    RenderTexture target(4, 3);
    Canvas2D surface(target);
    surface.Clear(Color::black);
    // Two rows top down: full, half; the top row lands on picture row 2.
    const std::uint8_t coverage[] = {255, 255, 0, 128, 128, 0};
    surface.SetClip(Rect(0, 0, 1, 3));  // only column 0
    // The bitmap has a stride of 3, a width of 3 and 2 rows. Row 0 goes to picture row 2 and row 1
    // to picture row 1.
    surface.BlitCoverage(coverage, 3, 3, 2, 0, 2, Color::white);
    EXPECT_EQ(target.GetPixel32(0, 2), Color32(255, 255, 255, 255));
    // Coverage acts as alpha: white at 128 / 255 over black gives 128.
    EXPECT_EQ(target.GetPixel32(0, 1), Color32(128, 128, 128, 255));
    // The coverage here is 255, so only the clip can have kept the pixel black.
    EXPECT_EQ(target.GetPixel32(1, 2), Color32(0, 0, 0, 255));  // clipped
    EXPECT_EQ(target.GetPixel32(0, 0), Color32(0, 0, 0, 255));
}

// The four-pixel coverage blend must give exactly what one pixel blended at a
// time gives: random glyph-like coverage over random pixels, in opaque and
// translucent colours, at widths and offsets that leave tails of 1 to 3, and
// every coverage value over many backgrounds (a rounding slip shows there).
TEST(Canvas2DTest, CoverageBlendEqualsThePixelByPixelBlend) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const std::uint8_t alpha : {std::uint8_t{255}, std::uint8_t{200}, std::uint8_t{1}})
        for (const int width : {1, 3, 4, 7, 13, 259}) {
            // The stride exceeds the width by 2, so code that steps rows by width reads the wrong
            // bytes. At width 259 a row runs through all 256 coverage values, and 64 rows put each
            // of them over many backgrounds.
            const int height = width > 100 ? 64 : 5, stride = width + 2;
            std::vector<std::uint8_t> coverage(static_cast<size_t>(stride * height));
            for (size_t i = 0; i < coverage.size(); ++i) {
                const int r = byte(random);
                coverage[i] = static_cast<std::uint8_t>(width > 100 ? i % static_cast<size_t>(stride) % 256
                                                        : r < 90 ? 0 : r > 200 ? 255 : r);  // runs of empty and full
            }
            // The extra columns and rows form a margin around the drawn area: 2 columns on either
            // side, 2 rows below and 1 above. A write outside the area shows up there.
            RenderTexture fast(width + 4, height + 3), slow(width + 4, height + 3);
            Canvas2D fastSurface(fast), slowSurface(slow);
            for (size_t i = 0; i < fast.pixels().size(); ++i) {
                const Color32 p(static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                                static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)));
                fast.pixels()[i] = p;
                slow.pixels()[i] = p;
            }
            const Color32 colour(static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                                 static_cast<std::uint8_t>(byte(random)), alpha);
            const int top = height + 1;
            fastSurface.BlitCoverage(coverage.data(), stride, width, height, 2, top, colour);
            for (int row = 0; row < height; ++row)
                for (int col = 0; col < width; ++col) {
                    const unsigned cov = coverage[static_cast<size_t>(row * stride + col)];
                    // Empty coverage leaves the pixel as it was, alpha included.
                    if (cov == 0) continue;
                    Color32 s = colour;
                    // Rounds to the nearest value. With alpha 1, coverage 127 gives 254 / 255 = 0
                    // and coverage 128 gives 255 / 255 = 1; with alpha 255 the coverage comes out
                    // unchanged.
                    s.a = static_cast<std::uint8_t>((cov * alpha + 127) / 255);
                    slowSurface.BlendPixel(2 + col, top - row, s);
                }
            for (int y = 0; y < fast.height; ++y)
                for (int x = 0; x < fast.width; ++x)
                    ASSERT_EQ(fast.GetPixel32(x, y), slow.GetPixel32(x, y))
                        << "alpha " << int(alpha) << " width " << width << " at " << x << "," << y;
        }
}

} // namespace
