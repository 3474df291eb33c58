/*
 * Checks PNG decoding at two levels: raw bytes given to PngImage::Decode, and a Texture2D loaded
 * by Resources from a JSON asset that names an image. Both tests take their good image from
 * TwoByTwo, which saves a picture and reads the file back, so encoder and decoder must agree on
 * row order and alpha. Damaged inputs come from kept files, and each refusal is matched by a
 * fragment of its message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/io/Json.h"
#include "engine/render/PngImage.h"
#include "engine/render/Texture.h"
#include "tests/engine/io/IoFixture.h"

using namespace engine;

namespace {

// A file that can't be opened yields an empty string, so a lost sample shows up as the wrong
// refusal reason.
std::string Kept(const std::string& name) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fuzz-regressions/image/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A 2 x 2 PNG: the top row red, the bottom row half-transparent blue.
std::string TwoByTwo() {
    RenderTexture picture(2, 2);
    picture.Create();
    // Rows run from the bottom up: the pixel at (x, y) has index y * 2 + x, so the first two
    // entries are the blue bottom row.
    picture.pixels() = {Color32(0, 0, 255, 128), Color32(0, 0, 255, 128), Color32(255, 0, 0, 255),
                        Color32(255, 0, 0, 255)};
    const std::string path = ::testing::TempDir() + "/two-by-two.png";
    EXPECT_TRUE(picture.SavePNG(path));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PngImageTest, DecodesRowsBottomUpAndRefusesWhatItCannotRead) {
    PngImage image;
    std::string error;
    ASSERT_TRUE(PngImage::Decode(TwoByTwo(), image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels[0], Color32(0, 0, 255, 128));
    EXPECT_EQ(image.pixels[3], Color32(255, 0, 0, 255));

    const struct {
        std::string bytes;
        std::string why;
    } refused[] = {
        {"", "not a PNG image"},
        {"GIF89a", "not a PNG image"},
        {Kept("huge-header.png"), "100000 x 100000 pixels exceeds the limit"},
        {Kept("cut-short.png"), "corrupt PNG image"},
        {std::string(PngImage::kMaxFileBytes + 1, '\0'), "exceeds the limit of"},
    };
    for (const auto& c : refused) {
        error.clear();
        EXPECT_FALSE(PngImage::Decode(c.bytes, image, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error << " / " << c.why;
        // In the first round the image still holds the four pixels decoded above, so this shows
        // that a refusal clears earlier output.
        EXPECT_TRUE(image.pixels.empty());
    }
}

class TextureImageTest : public AssetsDir {};

TEST_F(TextureImageTest, ATextureReadsItsImageOrFailsNamingTheFile) {
    Write("Art/Square.png", TwoByTwo());
    Write("Art/Broken.png", Kept("cut-short.png"));
    Write("Art/Square.json", R"({"$type": "Texture2D", "image": "Art/Square.png"})");
    const auto read = Resources::LoadOrThrow<Texture2D>("Art/Square");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 2);
    // (0, 1) is the top left pixel, index 2 in TwoByTwo, hence red.
    EXPECT_EQ(read->GetPixel32(0, 1), Color32(255, 0, 0, 255));
    const struct {
        std::string image;
        std::string why;
    } cases[] = {
        {"Art/Broken.png", "image Art/Broken.png: corrupt PNG image"},
        {"Art/None.png", "image Art/None.png: no such file"},
        {"../outside.png", "not a path under the assets root"},
    };
    for (const auto& c : cases) {
        Write("Art/Bad.json", R"({"$type": "Texture2D", "image": ")" + c.image + R"("})");
        // Bad.json is rewritten under the same asset name each round, so nothing cached may answer
        // for it.
        Resources::ClearCache();
        try {
            Resources::LoadOrThrow<Texture2D>("Art/Bad");
            // Reached only when the load didn't throw; the failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.image;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("Art/Bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

} // namespace
