/*
 * Builds small UI trees, lets the layout system size them, and compares the resulting rectangles
 * with sums worked out by hand. Layout is triggered in two ways: an immediate rebuild of one root,
 * or an application frame that picks up what earlier changes have marked. Preferred sizes are read
 * through LayoutUtility, while final sizes and places are read from each RectTransform. World y
 * grows upward, so distances down from a top edge are subtracted.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

class LayoutTest : public engine::testing::UIFixture {
protected:
    // The default size of 20 is what the expected heights rely on: each line of text counts 20
    // units, so a three-line text is 60 high.
    Text* AddText(RectTransform* parent, const std::string& content, int fontSize = 20) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Text", parent);
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetText(content);
        return t;
    }
};

TEST_F(LayoutTest, AVerticalGroupOfTextsStacksTheirPreferredHeights) {
    GameObject* panel = Element("Panel", {540, 960}, {320, 600});
    RectTransform* rt = RectOf(panel);
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 10, 10, 10});
    group->SetSpacing(5);
    // The texts need 175 units with their gaps, while the padding leaves 580. Expansion is off so
    // that the rows keep their preferred heights and do not share the remaining 405.
    group->SetChildForceExpandHeight(false);
    // 300 wide inside the padding: about 27 characters of the font at size 20.
    Text* one = AddText(rt, "Lv.3 Boss");                  // one line
    // With about 27 characters to a line, 45 without a space must break inside the word, 27 and
    // then 18.
    Text* two = AddText(rt, std::string(45, 'x'));          // a long word, broken: two lines
    Text* three = AddText(rt, "first\nsecond\nthird");      // three lines
    // The first line ends after "jumps" at 25 characters, because adding " over" would make 30 and
    // pass the limit.
    Text* four = AddText(rt, "the quick brown fox jumps over the lazy dog");  // wraps at a space: two

    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    EXPECT_FLOAT_EQ(one->rectTransform()->rect().height, 20.0f);
    EXPECT_FLOAT_EQ(two->rectTransform()->rect().height, 40.0f);
    EXPECT_FLOAT_EQ(three->rectTransform()->rect().height, 60.0f);
    EXPECT_FLOAT_EQ(four->rectTransform()->rect().height, 40.0f);
    EXPECT_EQ(four->lines(), (std::vector<std::string>{"the quick brown fox jumps", "over the lazy dog"}));
    EXPECT_FLOAT_EQ(one->rectTransform()->rect().width, 300.0f);
    // The sum is 195: both paddings, four texts and the three gaps between them. The panel's own
    // height of 600 plays no part in it.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rt), 10 + 20 + 5 + 40 + 5 + 60 + 5 + 40 + 10.0f);
    // Stacked from the top inside the padding.
    const float top = rt->GetWorldCorners()[1].y;
    // Each top is the padding plus all earlier heights and gaps: the second text starts at 10 + 20
    // + 5 = 35, the third at 35 + 40 + 5 = 80.
    EXPECT_FLOAT_EQ(one->rectTransform()->GetWorldCorners()[1].y, top - 10);
    EXPECT_FLOAT_EQ(two->rectTransform()->GetWorldCorners()[1].y, top - 35);
    EXPECT_FLOAT_EQ(three->rectTransform()->GetWorldCorners()[1].y, top - 80);
    EXPECT_FLOAT_EQ(one->rectTransform()->GetWorldCorners()[0].x, rt->GetWorldCorners()[0].x + 10);

    // A change marks the layout; the next frame lays it out again.
    one->SetText("a\nb");
    app.Frame();
    EXPECT_FLOAT_EQ(one->rectTransform()->rect().height, 40.0f);
    // The first text now has two lines, so the second starts at 10 + 40 + 5 = 55.
    EXPECT_FLOAT_EQ(two->rectTransform()->GetWorldCorners()[1].y, top - 55);
    // A hidden child leaves no gap.
    two->gameObject()->SetActive(false);
    app.Frame();
    // The third text takes the hidden one's place at 55, so both the hidden height of 40 and one
    // gap of 5 are gone.
    EXPECT_FLOAT_EQ(three->rectTransform()->GetWorldCorners()[1].y, top - 55);
}

TEST_F(LayoutTest, AFitterSizesTheGroupToItsChildren) {
    GameObject* panel = Element("Panel", {540, 960}, {200, 10});
    RectTransform* rt = RectOf(panel);
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(10);
    group->SetChildForceExpandHeight(false);
    // The fitter replaces the starting height of 10 with the group's preferred height, 3 * 50 + 2
    // * 10 = 170.
    panel->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        GameObject* row = GameObject::CreateWith<RectTransform>("Row", rt);
        row->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    }
    app.Frame();
    EXPECT_FLOAT_EQ(rt->rect().height, 170.0f);
    // No rebuild is requested here, so the new child itself has to mark the parent's layout. One
    // more gap and the row give 170 + 10 + 30 = 210.
    GameObject::CreateWith<RectTransform>("Row", rt)->AddComponent<LayoutElement>()->SetPreferredHeight(30);
    app.Frame();
    EXPECT_FLOAT_EQ(rt->rect().height, 210.0f);
}

TEST_F(LayoutTest, AHorizontalGroupSharesSurplusByFlexibility) {
    GameObject* bar = Element("Bar", {540, 960}, {600, 100});
    RectTransform* rt = RectOf(bar);
    auto* group = bar->AddComponent<HorizontalLayoutGroup>();
    // With forced expansion off, only the flexible widths decide who receives surplus, which lets
    // the third cell stay at exactly 140.
    group->SetChildForceExpandWidth(false);
    group->SetSpacing(20);
    auto make = [&](float preferred, float flexible) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Cell", rt);
        auto* e = go->AddComponent<LayoutElement>();
        e->SetPreferredWidth(preferred);
        e->SetFlexibleWidth(flexible);
        return RectOf(go);
    };
    RectTransform* a = make(100, 1);
    RectTransform* b = make(100, 3);
    RectTransform* c = make(140, 0);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    // Surplus 600 - (340 + 40) = 220, shared 1 : 3.
    EXPECT_FLOAT_EQ(a->rect().width, 155.0f);
    EXPECT_FLOAT_EQ(b->rect().width, 265.0f);
    EXPECT_FLOAT_EQ(c->rect().width, 140.0f);
    // The cells and gaps add up to 155 + 20 + 265 + 20 + 140 = 600, so the last cell ends flush
    // with the bar.
    EXPECT_FLOAT_EQ(c->GetWorldCorners()[2].x, rt->GetWorldCorners()[2].x);
    EXPECT_FLOAT_EQ(a->rect().height, 100.0f);
}

TEST_F(LayoutTest, AGridReportsTheRowsItNeeds) {
    GameObject* box = Element("Box", {540, 960}, {230, 10});
    RectTransform* rt = RectOf(box);
    auto* grid = box->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 10});
    grid->SetPadding({5, 5, 5, 5});
    for (int i = 0; i < 5; ++i) GameObject::CreateWith<RectTransform>("Cell", rt)->AddComponent<Image>();
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    // Flexible: two columns fit in 230 (5 + 100 + 10 + 100 + 5 = 220), so three rows.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rt), 5 + 3 * 50 + 2 * 10 + 5.0f);
    // Child 4 is the fifth cell and opens the third row, first column. Its top lies below the
    // padding and two row steps of 50 + 10.
    auto* last = RectOf(rt->GetChild(4)->gameObject());
    EXPECT_EQ(last->rect().size(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(last->GetWorldCorners()[1].y, rt->GetWorldCorners()[1].y - 5 - 2 * 60);
    EXPECT_FLOAT_EQ(last->GetWorldCorners()[0].x, rt->GetWorldCorners()[0].x + 5);

    // Three fixed columns put five cells in two rows, 120 high. The preferred width becomes 330
    // although the box is 230 wide, so the constraint outranks the available width.
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rt), 5 + 2 * 50 + 10 + 5.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 5 + 3 * 100 + 2 * 10 + 5.0f);
}

TEST_F(LayoutTest, TheHighestPriorityElementWins) {
    GameObject* go = Element("Icon", {540, 960}, {10, 10});
    RectTransform* rt = RectOf(go);
    auto* image = go->AddComponent<Image>();
    image->SetSprite(Sprite::Create("coin", 64, 32));
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 64.0f);
    auto* e = go->AddComponent<LayoutElement>();
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 64.0f);  // no say yet
    // The element overrides the sprite's 64 as soon as it states a width of its own; until then
    // the image's value is used.
    e->SetPreferredWidth(20);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 20.0f);
    e->SetMinWidth(30);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 30.0f);  // never below the minimum
    e->SetEnabled(false);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rt), 32.0f);
}

} // namespace
