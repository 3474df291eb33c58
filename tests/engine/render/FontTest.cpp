/*
 * Checks that unreadable fonts fail with a helpful error and that the default font renders and
 * keeps its glyphs. The error cases go through the asset reader, which throws DataError. The glyph
 * test fetches a font by name, takes its atlas for one size and inspects the coverage bitmaps the
 * atlas hands out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"

using namespace engine;

namespace {

// The asset name passed here is what the error texts are searched for later. An asset of another
// type would come back as null.
std::shared_ptr<Font> ReadFont(const std::string& json) {
    return std::dynamic_pointer_cast<Font>(Resources::ReadAsset(json, "Fonts/Test", AssetType::Of<Font>()));
}

std::string FontNaming(const std::string& file) {
    return R"({"$type": "Font", "faces": [{"file": ")" + file + R"("}]})";
}

TEST(FontTest, AFontThatCannotBeReadIsAnErrorNamingTheFile) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "font_test";
    std::filesystem::create_directories(dir);
    const std::string notAFont = (dir / "notes.ttf").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // font reader opens the file.
    std::ofstream(notAFont) << "these are not outlines";
    const std::string missing = (dir / "gone.ttf").string();
    const struct {
        std::string json;
        std::string named;
    } cases[] = {
        {FontNaming(missing), "font file not found: " + missing},
        {FontNaming(notAFont), notAFont},
        {R"({"$type": "Font", "faces": []})", "names no font file"},
    };
    for (const auto& c : cases) {
        try {
            ReadFont(c.json);
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "read: " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Fonts/Test"), std::string::npos) << e.what();
        }
    }
}

TEST(FontTest, TheDefaultFontDrawsLatinAndChineseAndKeepsItsGlyphs) {
    Application app;
    const std::shared_ptr<Font> font = Font::Named("Default");
    // Stops here on a null font, before the lines below use it.
    ASSERT_TRUE(font && font->isOpen());
    // An unknown name is the default font.
    EXPECT_EQ(Font::Named("NoSuchFont"), font);
    GlyphAtlas& atlas = font->Atlas(32);
    // Addresses are compared: one size has one atlas, so its glyphs are shared by all who ask for
    // that size.
    EXPECT_EQ(&font->Atlas(32), &atlas);
    for (const char32_t c : {U'A', U'g', U'怪', U'兽', char32_t{0xFFFD}}) {
        const GlyphAtlas::Glyph& g = atlas.Get(c);
        EXPECT_TRUE(g.drawable) << static_cast<unsigned>(c);
        EXPECT_GT(g.width, 0);
        EXPECT_GT(g.height, 0);
        // Counts clearly covered pixels, so a glyph with a size but a blank bitmap fails. Rows are
        // stepped by stride, which need not equal the width.
        int ink = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) ink += g.coverage[y * g.stride + x] > 128;
        EXPECT_GT(ink, 10) << static_cast<unsigned>(c);
        // Asked again, the same record: nothing is rendered twice.
        EXPECT_EQ(&atlas.Get(c), &g);
    }
    // 'g' reaches below the baseline; 'A' does not.
    EXPECT_LT(atlas.Get(U'g').top - atlas.Get(U'g').height, 0);
    // The top is measured up from the baseline, so top - height is the lower edge of the bitmap.
    EXPECT_GE(atlas.Get(U'A').top - atlas.Get(U'A').height, 0);
    // A character no face has measures and draws as the replacement character.
    EXPECT_FLOAT_EQ(font->Advance(char32_t{0x10FFFD}, 32), font->Advance(char32_t{0xFFFD}, 32));
    // Five characters were asked for; repeated requests and the advance of a missing character add
    // no glyphs.
    EXPECT_EQ(atlas.glyphCount(), 5);
}

} // namespace
