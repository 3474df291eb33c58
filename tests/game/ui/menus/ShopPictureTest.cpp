#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "tests/game/ui/menus/ShopFixture.h"

namespace game::testing {
namespace {

// The shop (all formulas, then the medal tab) and the recipe shortcut drawn
// at 1080 x 1920 over the account's own formulas. With GAME_SCREENS_DIR set
// the pictures are written there.
class ShopPictureTest : public ShopFixture {
protected:
    engine::RenderTexture target{1080, 1920};

    // Draws the screen's root canvases, and writes the picture when GAME_SCREENS_DIR names a folder.
    void Picture(engine::GameObject* screen, const std::string& name) {
        {
            engine::Canvas2D surface(target);
            surface.Clear(engine::Color(0.12f, 0.13f, 0.16f, 1.0f));
            for (engine::Canvas* canvas : screen->GetComponentsInChildren<engine::Canvas>(false))
                if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
        }
        const char* dir = std::getenv("GAME_SCREENS_DIR");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / (name + ".png")).string()));
    }
    // Glyphs drawn by a text: its run is not empty.
    static bool Lettered(const engine::Text* text) {
        return text && !const_cast<engine::Text*>(text)->glyphRun().empty();
    }
};

TEST_F(ShopPictureTest, TheShopIsDrawnWithItsCardsOnTwoTabs) {
    ASSERT_TRUE(Work([&] { store->data->medal = 250; }));
    ShopUI* shop = ShopUI::Show();
    Frames(6);
    ASSERT_NE(shop, nullptr);
    Picture(shop->gameObject(), "shop-all");
    int cards = 0;
    for (ReuseScroller::CellBase* c : shop->view->cells()) {
        auto* cell = dynamic_cast<ShopCell*>(c);
        if (!cell || !c->gameObject()->activeSelf()) continue;
        ++cards;
        EXPECT_TRUE(Lettered(cell->name->GetComponent<engine::Text>())) << c->dataIndex;
    }
    EXPECT_GE(cards, 2);
    EXPECT_TRUE(shop->SelectFilterType(1));
    Frames(6);
    Picture(shop->gameObject(), "shop-medal-tab");
    EXPECT_EQ(shop->filterTexts[1]->text(), "250");
}

TEST_F(ShopPictureTest, TheRecipeShortcutIsDrawnWithItsCard) {
    BluePrintShortCutUI* popup = BluePrintShortCutUI::Show(0);
    Frames(4);
    ASSERT_NE(popup, nullptr);
    Picture(popup->gameObject(), "recipe-shortcut");
    EXPECT_TRUE(Lettered(popup->shopCell->name->GetComponent<engine::Text>()));
    EXPECT_TRUE(Lettered(popup->shopCell->inputText.get()));
}

} // namespace
} // namespace game::testing
