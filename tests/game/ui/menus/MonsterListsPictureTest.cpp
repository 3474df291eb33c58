/*
 * Renders the carousel and the offline summary into an off-screen picture and counts pixels to
 * prove that the monsters were really painted. Each test builds its screen from a template, runs
 * some frames, draws the root canvases into the shared target and then measures the rectangles of
 * the active cells. The drawing must come before the counting, since InkIn reads whatever the
 * target holds. Each test also counts the cells it measured, so an empty list cannot pass.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "game/data/DataManager.h"
#include "game/ui/menus/MonIconHorScrollView.h"
#include "game/ui/menus/OfflineSummarizationUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using engine::Color32;
using engine::Rect;

// The carousel and the offline summary drawn at 1080 x 1920 with the sample
// species: each shown monster's picture puts its ink inside its cell. With
// GAME_SCREENS_DIR set the pictures are written there.
class MonsterListsPictureTest : public testing::WidgetFixture {
protected:
    engine::RenderTexture target{1080, 1920};

    // Clearing first wipes the earlier contents of the target. Inactive canvases are left out, and
    // a nested canvas gets no draw call of its own.
    void Draw(engine::GameObject* screen) {
        engine::Canvas2D surface(target);
        surface.Clear(engine::Color(0.12f, 0.13f, 0.16f, 1.0f));
        for (engine::Canvas* canvas : screen->GetComponentsInChildren<engine::Canvas>(false))
            if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
    }
    void Save(const std::string& name) const {
        const char* dir = std::getenv("GAME_SCREENS_DIR");
        // An unset or empty variable means no pictures are written, and the test goes on with its
        // pixel checks.
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / (name + ".png")).string()));
    }
    // Pixels of the picture's rectangle unlike the colour at its corner.
    int InkIn(const engine::RectTransform* rt) const {
        const auto c = rt->GetWorldCorners();
        const Rect r(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
        const Color32 back = target.GetPixel32(static_cast<int>(r.xMin()) + 1, static_cast<int>(r.yMin()) + 1);
        int ink = 0;
        for (int y = static_cast<int>(r.yMin()) + 2; y < static_cast<int>(r.yMax()) - 2; ++y)
            for (int x = static_cast<int>(r.xMin()) + 2; x < static_cast<int>(r.xMax()) - 2; ++x)
                if (x >= 0 && y >= 0 && x < 1080 && y < 1920 && !(target.GetPixel32(x, y) == back)) ++ink;
        return ink;
    }
    // Colours come from the id so that neighbours differ: id 3 gets colorA 3 and colorB 0.
    static MonsterData::MyMonster Mine(int32_t id, int32_t loyalty, int32_t variation) {
        MonsterData::MyMonster m;
        m.monster.id = id;
        m.monster.loyalty = loyalty;
        m.monster.variation = variation;
        m.monster.colorA = id % 4;
        m.monster.colorB = (id + 1) % 4;
        return m;
    }
};

TEST_F(MonsterListsPictureTest, TheCarouselShowsEachMonstersPicture) {
    const auto screen = engine::Resources::Load<engine::Template>("Templates/UI/MonIconCarousel");
    ASSERT_TRUE(screen);
    engine::GameObject* made = engine::Instantiate(*screen);
    auto* list = made->GetComponentInChildren<MonIconHorScrollView>();
    list->SetMonsters({MonsterData::MyMonster{}, Mine(1, 0, 0), Mine(2, -2, 1), Mine(3, 3, 0), Mine(4, -1, 2)}, false);
    list->Select(2, true, true, false, false);
    // Some frames let the list place its cells before the picture is taken.
    for (int i = 0; i < 5; ++i) app.Frame();
    Draw(made);
    Save("monster-carousel");
    int shown = 0;
    for (ReuseScroller::CellBase* cell : list->cells()) {
        auto* icon = dynamic_cast<MonIcon*>(cell);
        // The scroller may keep cells that are switched off; those have no picture to measure.
        if (!icon || !cell->gameObject()->activeSelf()) continue;
        const auto c = icon->icon->rectTransform()->GetWorldCorners();
        if (c[2].x < 40 || c[0].x > 1040) continue;  // outside the carousel's window
        ++shown;
        EXPECT_GT(InkIn(icon->icon->rectTransform()), 200) << "cell " << cell->dataIndex;
    }
    // Without this the test would pass when no cell was inside the window.
    EXPECT_GE(shown, 3);
}

TEST_F(MonsterListsPictureTest, TheOfflineSummaryShowsTheMonstersAndTheirHearts) {
    DataManager* store = DataManager::NewInstance();
    store->data->monster.monsters = {Mine(1, -2, 0), Mine(2, -3, 1), Mine(3, -1, 0)};
    const std::string path = DataManager::kOfflinePopupPath;
    DataManager::SleepChange change;
    change.sleepTimeTotal = 3725;
    // Each change is the index in the owned list, the loyalty before and the loyalty after. The
    // last number repeats the loyalty the record above already has: -2, -3 and -1.
    change.monsterChanges = {{0, 0, -2}, {1, -1, -3}, {2, 0, -1}};
    OfflineSummarizationUI* popup =
        OfflineSummarizationUI::ShowFrom(TemplateRef(engine::Resources::Load<engine::Template>(path), path), change);
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 3; ++i) app.Frame();
    Draw(popup->gameObject());
    Save("offline-sleep-summary-en");
    // 3725 seconds are 3600 + 2 * 60 + 5, so one hour, two minutes and five seconds.
    EXPECT_EQ(popup->timeTotalText->text(), "01:02:05");
    int lines = 0;
    for (ReuseScroller::CellBase* cell : popup->scrollView->cells()) {
        auto* line = dynamic_cast<MonSleep*>(cell);
        if (!line || !cell->gameObject()->activeSelf()) continue;
        ++lines;
        EXPECT_GT(InkIn(line->icon->icon->rectTransform()), 200) << cell->dataIndex;
        // The heart is measured apart from the monster's picture, so a line that lacks one of the
        // two fails.
        EXPECT_GT(InkIn(line->heartCurrent->rectTransform()), 100) << cell->dataIndex;
    }
    EXPECT_EQ(lines, 3);
    DataManager::DelInstance();
}

} // namespace
} // namespace game
