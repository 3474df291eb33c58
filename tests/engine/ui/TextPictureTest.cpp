// The sample texts of the localization drawn by the glyph path in English and
// Chinese: checked by probes (ink inside each label, none outside), and kept
// as pictures in docs/screens (SCREENS_WRITE=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/Localization.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/PngImage.h"
#include "engine/io/FileRead.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/PictureProbe.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

// The picture is cleared to this colour and ink is counted against it, so both uses must share one
// value.
const Color32 kGround(24, 26, 34, 255);

// The parameter is a language code; it selects the string table and also names the kept picture.
class TextPictureTest : public engine::testing::UIFixture, public ::testing::WithParamInterface<const char*> {
protected:
    struct Label {
        GameObject* object;
        Rect screenRect;
    };

    // The returned rectangle is the label's box in screen pixels, derived from its centre and
    // size. It matches the drawn place only while one canvas unit is one pixel.
    Label AddLabel(const char* key, const Vector2& center, const Vector2& size, int fontSize, TextAnchor anchor) {
        GameObject* go = Element(std::string("Label") + key, center, size);
        auto* text = go->AddComponent<Text>();
        text->SetFontSize(fontSize);
        text->SetAlignment(anchor);
        text->SetColor(Color(0.95f, 0.93f, 0.85f, 1));
        go->AddComponent<LocalizedText>()->SetKey(key);
        return {go, Rect(center.x - size.x / 2, center.y - size.y / 2, size.x, size.y)};
    }
};

TEST_P(TextPictureTest, EveryLabelsInkLiesInItsRectangle) {
    Localization& table = Localization::Instance();
    const std::string before = table.CurrentLanguage();
    ASSERT_TRUE(table.SetLanguage(GetParam()));
    // The boxes must not overlap, even with the 2 pixel margin the probe adds, because ink in a
    // shared area would be subtracted twice.
    std::vector<Label> labels{
        AddLabel("100036", {540, 1500}, {900, 120}, 96, TextAnchor::MiddleCenter),
        AddLabel("100371", {540, 1200}, {900, 90}, 64, TextAnchor::MiddleCenter),
        AddLabel("100402", {540, 860}, {840, 260}, 56, TextAnchor::UpperLeft),
        AddLabel("100063", {540, 500}, {840, 200}, 48, TextAnchor::LowerRight),
    };
    app.Frame();

    RenderTexture picture(1080, 1920);
    Canvas2D surface(picture);
    surface.Clear(kGround);
    UIRenderer::Draw(*canvas, surface);

    // Starts from all ink in the picture and takes away what each label's box holds, so a
    // remainder of zero means that nothing was drawn elsewhere. The minimum of 200 pixels per
    // label catches text that came out blank or nearly so.
    const auto probe = [&](const RenderTexture& shown) {
        int outside = engine::testing::CountInk(shown, Rect(0, 0, 1080, 1920), kGround);
        for (const Label& label : labels) {
            SCOPED_TRACE(label.object->name);
            // A glyph's bearing or a Chinese face's taller ascent may reach a pixel past the box.
            const Rect box(label.screenRect.x - 2, label.screenRect.y - 2, label.screenRect.width + 4,
                           label.screenRect.height + 4);
            const int inside = engine::testing::CountInk(shown, box, kGround);
            EXPECT_GT(inside, 200);
            outside -= inside;
        }
        EXPECT_EQ(outside, 0);
    };
    probe(picture);

    const std::string file = std::string(GAME_SOURCE_DIR) + "/docs/screens/text-" + GetParam() + ".png";
    // Writing comes before reading, so a run that writes the picture also decodes and probes the
    // file it has just saved.
    if (const char* write = std::getenv("SCREENS_WRITE"); write && std::string(write) == "1") picture.SavePNG(file);
    // The kept picture shows the same: ink in the same labels, none elsewhere.
    const FileRead kept = ReadRegularFile(file, PngImage::kMaxFileBytes);
    ASSERT_TRUE(kept) << file << " (SCREENS_WRITE=1 draws it)";
    PngImage image;
    std::string error;
    ASSERT_TRUE(PngImage::Decode(kept.bytes, image, error)) << error;
    // The decoded pixels go into a texture of the image's own size, which lets the same probe
    // judge the file and the fresh drawing.
    RenderTexture shown(image.width, image.height);
    shown.Create();
    shown.pixels() = image.pixels;
    probe(shown);
    table.SetLanguage(before);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextPictureTest, ::testing::Values("en", "zh"));

} // namespace
