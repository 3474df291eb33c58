/*
 * Draws canvases into small render textures and compares single pixels with the colours the layout
 * predicts. Elements are placed in screen pixels through the fixture, and most checks read a
 * target a tenth of that size, so screen coordinates are divided by ten on the way. Three routes
 * to the pixels are covered: the UI renderer called directly on a canvas, the scene's UI system
 * drawing several canvases, and a camera picture saved to a file and read back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Picture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/PictureProbe.h"

using namespace engine;
using engine::testing::CountInk;
using engine::testing::CountInkAround;
using engine::testing::RectOf;

namespace {

class UIRendererTest : public engine::testing::UIFixture {
protected:
    // The screen at a tenth of its size: 108 x 192.
    RenderTexture target{108, 192};
    // Takes screen coordinates and drops the fraction after dividing: (540, 960) reads pixel (54,
    // 96).
    Color32 At(float screenX, float screenY) const {
        return target.GetPixel32(static_cast<int>(screenX / 10.0f), static_cast<int>(screenY / 10.0f));
    }
};

TEST_F(UIRendererTest, ImagesTextsAndButtonsAreDrawnInHierarchyOrder) {
    GameObject* back = Element("Background", {540, 960}, {1080, 1920});
    back->AddComponent<Image>()->SetColor(Color(0, 0, 0.5f, 1));
    GameObject* panel = Element("Panel", {540, 960}, {600, 600});
    panel->AddComponent<Image>()->SetColor(Color::red);
    // Placed relative to the panel, so its centre is (540, 760) on screen and it spans x 390..690,
    // y 710..810.
    GameObject* button = Element("Button", {0, -200}, {300, 100}, RectOf(panel));
    button->AddComponent<Image>()->SetColor(Color::green);
    button->AddComponent<Button>();
    GameObject* title = Element("Title", {0, 200}, {400, 60}, RectOf(panel));
    auto* text = title->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("ABCD");  // left aligned, about 110 wide
    text->SetColor(Color::white);
    const float inkWidth = text->preferredWidth();

    Canvas2D surface(target);
    surface.Clear(Color::black);
    UIRenderer::Draw(*canvas, surface);
    // Half blue is 0.5 x 255 = 127.5, which is expected to round up to 128.
    EXPECT_EQ(At(100, 100), Color32(0, 0, 128, 255));
    EXPECT_EQ(At(540, 960), Color32(255, 0, 0, 255));
    EXPECT_EQ(At(540, 760), Color32(0, 255, 0, 255));   // the button over the panel
    // The glyphs' ink lies within the text's words, none beside them on the panel.
    const Rect words(34.0f, 113.0f, inkWidth / 10.0f, 6.0f);
    // The title's box spans x 340..740 and y 1130..1190 on screen. That gives the rectangle its
    // corner at (34, 113) and its height of 6, while its width follows the measured text.
    EXPECT_GT(CountInk(target, words, Color32(255, 0, 0, 255)), 4);
    // The inner rectangle is one pixel larger on each side to leave room for soft glyph edges. The
    // outer one, x 25..83 and y 105..125, stays inside the panel's 24..84 and 66..126, so
    // everything around the words should be plain red.
    EXPECT_EQ(CountInkAround(target, Rect(words.x - 1, words.y - 1, words.width + 2, words.height + 2),
                             Rect(25.0f, 105.0f, 58.0f, 20.0f), Color32(255, 0, 0, 255)),
              0);
    EXPECT_EQ(At(700, 1160), Color32(255, 0, 0, 255));  // past the end of the text

    // A canvas group's alpha and a mask both show.
    panel->AddComponent<Mask>()->showMaskGraphic = false;
    // Drawing paints over what the target already holds, so without this the red panel of the
    // first pass would still show.
    surface.Clear(Color::black);
    UIRenderer::Draw(*canvas, surface);
    EXPECT_EQ(At(540, 960), Color32(0, 0, 128, 255));  // the mask's own graphic is hidden
    EXPECT_EQ(At(540, 760), Color32(0, 255, 0, 255));
    // At 1000 wide the button would span x 40..1040, but the panel masks it to 240..840. Hence x
    // 200 shows the background and x 300 the button.
    RectOf(button)->SetSizeDelta({1000, 100});
    surface.Clear(Color::black);
    UIRenderer::Draw(*canvas, surface);
    EXPECT_EQ(At(200, 760), Color32(0, 0, 128, 255));  // clipped outside the panel
    EXPECT_EQ(At(300, 760), Color32(0, 255, 0, 255));
}

TEST_F(UIRendererTest, ASlicedImageKeepsItsCornersAndStretchesItsMiddle) {
    // A 3 x 3 texture of 10-pixel cells, red corners around a blue middle; borders of one cell.
    auto texture = std::make_shared<Texture2D>(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The middle cell covers pixels 10 to 19 both ways; the other eight cells are red.
            const bool middle = x >= 10 && x < 20 && y >= 10 && y < 20;
            texture->SetPixel(x, y, middle ? Color::blue : Color::red);
        }
    auto sprite = Sprite::Create(texture, Rect(0, 0, 30, 30));
    sprite->border = Vector4(10, 10, 10, 10);
    GameObject* frame = Element("Frame", {540, 960}, {1000, 600});
    auto* image = frame->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    // Nine cells of four vertices each: neighbouring cells do not share vertices, which would give
    // 16.
    EXPECT_EQ(image->mesh().vertices().size(), 36u);
    // The left and right borders, 10 + 10; the stretched middle adds nothing to the preferred
    // width.
    EXPECT_FLOAT_EQ(image->preferredWidth(), 20.0f);

    // Full size, because a ten-pixel border would shrink to a single pixel in the fixture's
    // target.
    RenderTexture full(1080, 1920);
    Canvas2D surface(full);
    surface.Clear(Color::black);
    UIRenderer::Draw(*canvas, surface);
    // The frame spans x 40..1040, y 660..1260: ten pixels of border, the rest middle.
    EXPECT_EQ(full.GetPixel32(45, 665), Color32(255, 0, 0, 255));
    // The samples lie five pixels either side of the border's inner edge: 45 and 55 around x 50,
    // 1035 and 1025 around x 1030. Were the whole sprite simply stretched, red would reach to
    // about x 373 and this pixel would fail.
    EXPECT_EQ(full.GetPixel32(55, 675), Color32(0, 0, 255, 255));
    EXPECT_EQ(full.GetPixel32(1035, 1000), Color32(255, 0, 0, 255));
    EXPECT_EQ(full.GetPixel32(1025, 1000), Color32(0, 0, 255, 255));
    EXPECT_EQ(full.GetPixel32(540, 1255), Color32(255, 0, 0, 255));
}

TEST_F(UIRendererTest, TheSceneDrawsItsOverlaysInSortingOrder) {
    GameObject* a = Element("A", {540, 960}, {400, 400});
    a->AddComponent<Image>()->SetColor(Color::red);
    GameObject* popup = GameObject::CreateWith<RectTransform>("Popup");
    auto* popupCanvas = popup->AddComponent<Canvas>();
    // The popup comes last among its siblings, so hierarchy order alone would put it on top. Red
    // showing first proves that the sorting order decides.
    popupCanvas->sortingOrder = -1;
    popup->transform()->SetAsLastSibling();
    GameObject* b = GameObject::CreateWith<RectTransform>("B", popup->transform());
    b->AddComponent<Image>()->SetColor(Color::blue);
    RectOf(b)->SetSizeDelta({400, 400});
    app.Frame();

    Canvas2D surface(target);
    auto* ui = popup->scene()->GetSystem<UISystem>();
    ASSERT_NE(ui, nullptr);
    ui->DrawPicture(surface, nullptr, PictureLayer::Phase::Screen);
    EXPECT_EQ(At(540, 960), Color32(255, 0, 0, 255));
    popupCanvas->sortingOrder = 1;
    // No clear is needed in between: both squares are opaque and cover the sampled point, so the
    // one drawn last shows.
    ui->DrawPicture(surface, nullptr, PictureLayer::Phase::Screen);
    EXPECT_EQ(At(540, 960), Color32(0, 0, 255, 255));
}

TEST_F(UIRendererTest, TheCameraPictureOfTheScreenShowsTheOverlay) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    // Black gives the empty parts of the picture a known colour, which the ink count below
    // compares against.
    camera->SetBackgroundColor(Color::black);
    GameObject* image = Element("Image", {540, 1400}, {600, 300});
    image->AddComponent<Image>()->SetColor(Color::red);
    GameObject* label = Element("Text", {540, 960}, {600, 100});
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(60);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetText("MONSTER");
    GameObject* button = Element("Button", {540, 500}, {400, 160});
    button->AddComponent<Image>()->SetColor(Color::green);
    button->AddComponent<Button>();
    app.Frame();

    const std::string path = (std::filesystem::path(::testing::TempDir()) / "ui_screen.png").string();
    ASSERT_TRUE(SaveCameraPicture(camera, path, 108, 192));
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, so stepping by four bytes is right; n
    // receives the file's own channel count.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 108);
    ASSERT_EQ(h, 192);
    // The file's rows run from the top; screen y from the bottom.
    const auto at = [&](int x, int screenY) {
        // Flips the row: with h = 192, screen y 140 is row 51 of the file, so pixel (54, 140)
        // starts at byte (51 x 108 + 54) x 4 = 22248.
        const unsigned char* p = pixels + (static_cast<size_t>(h - 1 - screenY) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return Color32(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(54, 140), Color32(255, 0, 0, 255));
    // The word's ink, centred in the text's box: white strokes, nothing beside the box.
    int white = 0, besideBox = 0;
    // The band reaches five rows above and below the text's box, and stays clear of the image at y
    // 125..155 and the button at y 42..58.
    for (int y = 86; y < 106; ++y)
        for (int x = 0; x < 108; ++x) {
            const Color32 c = at(x, y);
            // The text's box is x 240..840, y 910..1010 on screen, divided by ten.
            const bool inBox = x >= 24 && x < 84 && y >= 91 && y < 101;
            // The threshold of 200 accepts strokes that are slightly dimmed by smoothing at this
            // small size.
            if (inBox && c.r > 200 && c.g > 200 && c.b > 200) ++white;
            if (!inBox && !(c == Color32(0, 0, 0, 255))) ++besideBox;
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(besideBox, 0);
    EXPECT_EQ(at(54, 50), Color32(0, 255, 0, 255));
    EXPECT_EQ(at(5, 5), Color32(0, 0, 0, 255));
    stbi_image_free(pixels);
}

} // namespace
