/*
 * Draws the hub into an off-screen texture and checks that its main widgets leave visible pixels.
 * Draw fills the texture from the screen's canvases, Save can export it as a PNG, and InkIn reads
 * it back, so Draw has to come first.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"
#include "tests/game/ui/menus/MenuUIFixture.h"

namespace game::testing {
namespace {

// The hub's monster view drawn at 1080 x 1920 over the sample species. With
// GAME_SCREENS_DIR set the picture is written there.
class MenuUIPictureTest : public MenuUIFixture {
protected:
    // InkIn repeats this width and height as its bounds, so the two must change together.
    engine::RenderTexture target{1080, 1920};

    void Draw(engine::GameObject* screen) {
        engine::Canvas2D surface(target);
        surface.Clear(engine::Color(0.12f, 0.13f, 0.16f, 1.0f));
        for (engine::Canvas* canvas : screen->GetComponentsInChildren<engine::Canvas>(false))
            if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
    }
    void Save(const std::string& name) const {
        const char* dir = std::getenv("GAME_SCREENS_DIR");
        // An unset or empty variable skips the export, and the test then writes no file.
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / (name + ".png")).string()));
    }
    // Pixels of the widget's rectangle unlike the colour at its corner.
    int InkIn(const engine::GameObject* widget) const {
        const auto c = widget->GetComponent<engine::RectTransform>()->GetWorldCorners();
        // The pixel just inside the first corner stands for the background. A widget filled with
        // one flat colour therefore counts as 0 ink.
        const engine::Color32 back =
            target.GetPixel32(static_cast<int>(c[0].x) + 1, static_cast<int>(c[0].y) + 1);
        int ink = 0;
        // Stays two pixels inside the edges so that borders are not counted. The bounds test below
        // lets a widget reach past the texture without reading outside it.
        for (int y = static_cast<int>(c[0].y) + 2; y < static_cast<int>(c[2].y) - 2; ++y)
            for (int x = static_cast<int>(c[0].x) + 2; x < static_cast<int>(c[2].x) - 2; ++x)
                if (x >= 0 && y >= 0 && x < 1080 && y < 1920 && !(target.GetPixel32(x, y) == back)) ++ink;
        return ink;
    }
};

TEST_F(MenuUIPictureTest, TheMonsterViewIsDrawnWithItsPanelWalletAndStart) {
    ASSERT_TRUE(MakeHub());
    Own({{1, 2}, {2, -1, 3}, {4, 0}});
    data->data->medal = 120;
    data->data->gene = 15;
    data->data->elements.ai = 40;
    data->Save();
    data->UpdateChecksum();
    SelectOwned(1);
    menu->Refresh();
    Frames(5);
    Draw(menu->gameObject());
    Save("hub-monster-view");
    EXPECT_EQ(menu->monInfo.name->text(), "Bat");
    EXPECT_EQ(menu->startGameText->text(), "Start");
    EXPECT_EQ(menu->medal->text(), "120");
    // More than 300 differing pixels are asked of each widget, which an empty or flat rectangle
    // cannot give.
    for (const engine::GameObject* widget : {menu->startButton.get(), menu->rightPanel.get(), menu->leftPanel.get(),
                                             menu->monInfo.name->gameObject()})
        EXPECT_GT(InkIn(widget), 300) << widget->name;
}

} // namespace
} // namespace game::testing
