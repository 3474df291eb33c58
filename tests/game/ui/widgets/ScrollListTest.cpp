/*
 * Checks how a recycling list places, reuses and hides its cells, without drawing anything. The
 * fixture builds a list from template text, moves its content directly and runs a frame so that
 * the list can rearrange its cells. One shared check then compares the chain of cells with
 * positions worked out from item index alone. The tests lead it through long jumps, reversals,
 * resets, shrinking and empty data, and sizes that cannot fill a viewport.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/widgets/TextList.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using ReuseScroller::Direction;

// A 600 x 1000 list (its viewport is 1000 long upright, 600 across) on a screen-sized canvas; cells of 100 with 20 between
// them and 40 of active margin at each end.
std::string ListTemplate(bool vertical, bool reverse, float cell, float spacing) {
    // Inertia is off so that the content stays where a test puts it. The content's pivot (0, 1) is
    // its top-left corner, which ScrollTo's arithmetic depends on.
    return std::string(R"({"$type": "Template", "name": "Screen",
      "transform": {"$type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": 0, "y": 0}},
      "components": [{"$type": "Canvas"}, {"$type": "GraphicRaycaster"}],
      "children": [{"name": "List",
        "transform": {"$type": "RectTransform", "sizeDelta": {"x": 600, "y": 1000}},
        "components": [{"$type": "Image"},
          {"$type": "ScrollRect", "content": {"$ref": "List/Content", "component": "RectTransform"}, "movementType": 0, "inertia": false},
          {"$type": "TextListController", "cellObject": "Templates/UI/TextListCell",
           "scrollDirection": )") +
           (vertical ? "0" : "1") + R"(, "scrollReverse": )" + (reverse ? "true" : "false") +
           R"(, "defaultCellSize": )" + std::to_string(cell) + R"(, "spacing": )" + std::to_string(spacing) +
           R"(, "activePadding": 40,
           "contentPadding": {"left": 10, "right": 10, "top": 10, "bottom": 10}}],
        "children": [{"name": "Content", "transform": {"$type": "RectTransform", "pivot": {"x": 0, "y": 1}}}]}]})";
}

// Make must run first: ScrollTo and ExpectSound work on the list and the orientation it stores.
class ScrollListTest : public testing::WidgetFixture {
protected:
    // Builds a new screen on each call and points the fixture at the newest list. The cell
    // template in the text is replaced by one made in memory before any data is set.
    TextListController* Make(bool vertical, bool reverse, float cell = 100.0f, float spacing = 20.0f) {
        auto tpl = engine::Template::FromText(ListTemplate(vertical, reverse, cell, spacing), "ScrollListTest.json");
        engine::GameObject* screen = engine::Instantiate(*tpl);
        list = screen->transform()->GetChild(0)->gameObject()->GetComponent<TextListController>();
        // Cells as long as the list's cell size: a hidden cell keeps the template's size.
        list->cellObject = TemplateRef(engine::Template::FromText(R"({"$type": "Template", "name": "Cell",
          "transform": {"$type": "RectTransform", "sizeDelta": {"x": 100, "y": 100}},
          "components": [{"$type": "Image"}, {"$type": "TextListCell"}]})", "Cell.json"));
        // The parameters hide the fields of the same name, hence the explicit this.
        this->vertical = vertical;
        this->reverse = reverse;
        return list;
    }
    std::vector<std::string> Items(int n) const {
        std::vector<std::string> items;
        for (int i = 0; i < n; ++i) items.push_back("item " + std::to_string(i));
        return items;
    }
    // Scrolls so that position s along the list sits at the viewport's start edge.
    void ScrollTo(float s) {
        // The sign and the origin depend on orientation. For s = 500 and a content length of
        // 120000, the position is y = 500 upright, 119500 upright reversed, x = -500 across and
        // -119500 across reversed.
        engine::RectTransform* content = list->scrollRect()->content();
        engine::Vector2 p = content->anchoredPosition();
        const engine::Rect r = content->rect();  // the content's pivot is at its top-left
        if (vertical) p.y = reverse ? r.height - s : s;
        else p.x = reverse ? s - r.width : -s;
        content->SetAnchoredPosition(p);
        // The list gets a frame to move its cells to the new position before anything is checked.
        app.Frame();
    }
    // Cells chained by index with exactly the spacing between them, shown
    // exactly for real items, covering the viewport, and no more of them
    // than the viewport and its margins hold.
    void ExpectSound(float s, const std::string& where) const {
        const auto& cells = list->cells();
        ASSERT_FALSE(cells.empty()) << where;
        const float view = vertical ? 1000.0f : 600.0f;
        // Upright this is ceil(1080 / 120) + 2 = 11 cells, across ceil(680 / 120) + 2 = 8. The
        // numbers are Make's default cell size and spacing, so the check suits only lists made
        // with those.
        const float bound = std::ceil((view + 2 * 40.0f) / (100.0f + 20.0f)) + 2.0f;
        EXPECT_LE(static_cast<float>(cells.size()), bound) << where;
        const ReuseScroller::CellBase* prev = nullptr;
        for (const ReuseScroller::CellBase* c : cells) {
            // The chain may run past either end of the data, so an index below 0 or beyond the
            // last item is allowed as long as its cell is hidden.
            const bool real = c->dataIndex >= 0 && c->dataIndex < list->ItemCount();
            EXPECT_EQ(c->gameObject()->activeSelf(), real) << where << " cell " << c->dataIndex;
            if (prev) {
                EXPECT_EQ(c->dataIndex, prev->dataIndex + 1) << where;
                EXPECT_NEAR(list->LeadingEdge(c->cellRect()) - list->TrailingEdge(prev->cellRect()), 20.0f, 0.01f) << where;
            }
            if (real) {
                // Fixes the absolute place as well: item 3 starts at 10 + 3 * 120 = 370. The gaps
                // alone would still be right if the whole chain had drifted.
                EXPECT_NEAR(list->LeadingEdge(c->cellRect()), 10.0f + 120.0f * static_cast<float>(c->dataIndex), 0.01f)
                    << where << " cell " << c->dataIndex;
            }
            prev = c;
        }
        EXPECT_GE(list->CellsTailEdge(), s + view) << where;
        // Cells may start after the viewport's edge only when the chain already begins at the
        // first item or before it. At s = 0, for example, item 0 starts at 10, behind the
        // content's padding.
        EXPECT_TRUE(list->CellsHeadEdge() <= s + 0.01f || cells.front()->dataIndex <= 0) << where;
    }

    TextListController* list = nullptr;
    bool vertical = true;
    bool reverse = false;
};

TEST_F(ScrollListTest, FastScrollsReversalsAndResetsKeepTheCellsBoundedInEveryOrientation) {
    for (const bool vert : {true, false}) {
        for (const bool rev : {false, true}) {
            const std::string name = std::string(vert ? "vertical" : "horizontal") + (rev ? " reversed" : "");
            Make(vert, rev);
            list->SetCellData(Items(1000));
            list->ReloadData(true);
            app.Frame();
            ExpectSound(0.0f, name + " at the start");
            // Warm: two passes, so the chain has grown to what the path needs.
            const float end = 10.0f + 1000 * 120.0f - 20.0f + 10.0f - (vert ? 1000.0f : 600.0f);
            // With 1000 items the content is 10 + 120000 - 20 + 10 = 120000 long, so end is 119000
            // upright and 119400 across. The path mixes small steps, long jumps both ways, a
            // return to the very end and an overshoot to -150 before the start.
            const std::vector<float> path = {500, 3000, 2900, 40000, 100, end, end - 7, -150, 0, 61234.5f, 12, end, 0};
            for (int pass = 0; pass < 2; ++pass)
                for (float s : path) ScrollTo(s);
            // The baseline for reuse: from here on the same path must be served by cells that
            // already exist.
            const int warm = list->createdCount();
            for (float s : path) {
                ScrollTo(s);
                ExpectSound(s, name + " at " + std::to_string(s));
            }
            EXPECT_EQ(list->createdCount(), warm) << name << ": scrolling made cells";
            // Leaves the start far behind, so that the check after the reload proves a return to
            // position 0.
            ScrollTo(30000);
            list->ReloadData(true);
            app.Frame();
            ExpectSound(0.0f, name + " after a reset");
        }
    }
}

TEST_F(ScrollListTest, FewerItemsWhileScrolledKeepTheCellsAndHideThosePastTheEnd) {
    Make(true, false);
    list->SetCellData(Items(100));
    list->ReloadData(true);
    app.Frame();
    ScrollTo(1200);
    const int first = list->cells().front()->dataIndex;
    // There is no ReloadData here: new data alone must update the cells in place. The viewport
    // begins at 1200 and item 12 would start at 1450, so the view spans both remaining and
    // vanished items.
    list->SetCellData(Items(12));
    // An unchanged first index shows that the chain was not rebuilt from the start.
    EXPECT_EQ(list->cells().front()->dataIndex, first);
    for (const auto* c : list->cells()) EXPECT_EQ(c->gameObject()->activeSelf(), c->dataIndex < 12);
}

TEST_F(ScrollListTest, AnEmptyListCoversTheViewportWithHiddenCells) {
    Make(true, false);
    // No data was ever set, so this lays out a list of zero items.
    list->ReloadData(true);
    app.Frame();
    ASSERT_FALSE(list->cells().empty());
    for (const auto* c : list->cells()) EXPECT_FALSE(c->gameObject()->activeSelf());
    // The content does not shrink to its paddings but stays as long as the viewport.
    EXPECT_FLOAT_EQ(list->scrollRect()->content()->rect().height, 1000.0f);
}

// Cells with no length never cover the viewport: the list stops, logged, rather than looping.
TEST_F(ScrollListTest, ACellSizePlusSpacingOfZeroOrLessIsRefused) {
    // The sums are 0, 0 and -15. In the last two the cell has a length of its own, which the
    // negative spacing cancels or outweighs.
    for (const auto& [cell, spacing] : std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {10.0f, -10.0f}, {5.0f, -20.0f}}) {
        Make(true, false, cell, spacing);
        // Made before the data is set, so that it catches an error logged at any point from there
        // on.
        engine::LogCapture log;
        list->SetCellData(Items(50));
        list->ReloadData(true);
        app.Frame();
        EXPECT_TRUE(list->refused()) << cell << " " << spacing;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cell size plus spacing is 0 or less"));
        // One cell may exist by the time the list gives up, but no second.
        EXPECT_LE(list->cells().size(), 1u);
    }
}

} // namespace
} // namespace game
