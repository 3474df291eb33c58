#include <gtest/gtest.h>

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
    surface.BlitCoverage(coverage, 3, 3, 2, 0, 2, Color::white);
    EXPECT_EQ(target.GetPixel32(0, 2), Color32(255, 255, 255, 255));
    EXPECT_EQ(target.GetPixel32(0, 1), Color32(128, 128, 128, 255));
    EXPECT_EQ(target.GetPixel32(1, 2), Color32(0, 0, 0, 255));  // clipped
    EXPECT_EQ(target.GetPixel32(0, 0), Color32(0, 0, 0, 255));
}

} // namespace
