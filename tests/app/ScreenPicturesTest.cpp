/*
 * Has the screen pictures written to a folder, then reads one back and counts its white pixels, to
 * prove that text was drawn and not just a file made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ScreenPictures.h"
#include "engine/io/FileRead.h"
#include "engine/render/PngImage.h"

namespace {

TEST(ScreenPicturesTest, EachScreenTheSettingsNameIsDrawnWithItsTexts) {
    const std::string folder = ::testing::TempDir() + "/screens";
    // A picture left by an earlier run could otherwise pass for a new one.
    std::filesystem::remove_all(folder);
    std::vector<std::string> errors;
    const std::vector<std::string> written = WriteScreenPictures(folder, errors);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(written.empty());
    const std::string panel = folder + "/DebugUI.png";
    ASSERT_NE(std::find(written.begin(), written.end(), panel), written.end());
    const engine::FileRead file = engine::ReadRegularFile(panel, engine::PngImage::kMaxFileBytes);
    ASSERT_TRUE(file);
    engine::PngImage image;
    std::string error;
    ASSERT_TRUE(engine::PngImage::Decode(file.bytes, image, error)) << error;
    ASSERT_EQ(image.width, 1080);
    ASSERT_EQ(image.height, 1920);
    // The title's white strokes in its box (800 x 80 centred at 540, 1480), none in the panel's blank band below it.
    const auto white = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Row 0 is the bottom of the picture, since the band below the title has the
                // smaller y.
                const engine::Color32 c = image.pixels[static_cast<size_t>(y) * 1080 + static_cast<size_t>(x)];
                n += c.r > 200 && c.g > 200 && c.b > 200;
            }
        return n;
    };
    // The box from its centre: 540 - 400 = 140 to 940 across, 1480 - 40 = 1440 to 1520 up.
    EXPECT_GT(white(140, 1440, 940, 1520), 500);
    EXPECT_EQ(white(300, 1395, 780, 1435), 0);
}

} // namespace
