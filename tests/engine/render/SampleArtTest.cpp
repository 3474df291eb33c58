/*
 * Redraws the sprite pictures with the art tool and compares them with the PNG files under the
 * source tree, then checks that the folder holds no PNG the tool didn't draw. A second test comes
 * in from the loading side: it fetches three sprites by resource path and checks that their
 * textures hold pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Application.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"
#include "engine/render/PngImage.h"
#include "engine/render/Sprite.h"
#include "tools/sprite-art/SpriteArt.h"

using namespace engine;

namespace {

const std::string kArt = std::string(GAME_SOURCE_DIR) + "/assets/Sprites/Art/";

// The committed sprite art is what the art tool draws: its files can be made again.
TEST(SampleArtTest, TheToolDrawsTheCommittedPicturesAgain) {
    Application app;
    std::set<std::string> drawn;
    for (const tools::ArtPiece& piece : tools::DrawSampleArt()) {
        SCOPED_TRACE(piece.name);
        drawn.insert(piece.name + ".png");
        const FileRead file = ReadRegularFile(kArt + piece.name + ".png", PngImage::kMaxFileBytes);
        // A failed ASSERT ends the whole test, so the folder walk below never runs with a
        // half-filled set of drawn names.
        ASSERT_TRUE(file) << "run sprite-art assets/Sprites/Art";
        PngImage committed;
        std::string error;
        ASSERT_TRUE(PngImage::Decode(file.bytes, committed, error)) << error;
        ASSERT_EQ(committed.width, piece.picture->width);
        ASSERT_EQ(committed.height, piece.picture->height);
        // The sizes are asserted first; comparing inside EXPECT_TRUE reports a plain false instead
        // of printing both pixel arrays.
        EXPECT_TRUE(committed.pixels == piece.picture->pixels());
        // Something is drawn.
        int ink = 0;
        // Counts the pixels that aren't fully transparent. A 100 by 100 picture needs at least
        // 501, since 10000 / 20 is 500 and the check is strict.
        for (const Color32& p : committed.pixels) ink += p.a > 0;
        EXPECT_GT(ink, committed.width * committed.height / 20);
    }
    for (const auto& entry : std::filesystem::directory_iterator(kArt)) {
        if (entry.path().extension() == ".png") {
            EXPECT_TRUE(drawn.count(entry.path().filename().string())) << entry.path();
        }
    }
}

TEST(SampleArtTest, TheSpritesShowTheirArt) {
    Application app;
    Resources::SetRoot(Application::AssetsRoot());
    for (const char* path : {"Sprites/Icons/Coin", "Sprites/Digits/7", "Sprites/Frames/DialogFrame"}) {
        const auto sprite = Resources::Load<Sprite>(path);
        ASSERT_TRUE(sprite) << path;
        ASSERT_TRUE(sprite->texture) << path;
        EXPECT_TRUE(sprite->texture->hasPixels()) << path;
        EXPECT_EQ(sprite->rect.width, static_cast<float>(sprite->texture->width)) << path;
    }
}

} // namespace
