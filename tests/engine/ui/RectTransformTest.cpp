/*
 * Checks how anchors, pivot, anchored position and size delta combine into a local rectangle and
 * screen corners, and how that holds when values are set from the other side. Most tests hang
 * children on one 400 x 200 parent, so the expected numbers are offsets from its edges. Later
 * tests cover parent resizing, reparenting, hit testing and the canvas scale. Screen coordinates
 * start at the bottom left with y upward.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

class RectTransformTest : public engine::testing::UIFixture {
protected:
    // A 400 x 200 parent centred on the screen, pivot at its centre.
    RectTransform* Parent() {
        GameObject* go = Element("Parent", {540.0f, 960.0f}, {400.0f, 200.0f});
        return RectOf(go);
    }
};

TEST_F(RectTransformTest, RectAndCornersFollowAnchorsPivotAndSize) {
    // The size is the anchor span times the parent's size plus sizeDelta, and the local rectangle
    // starts at minus pivot times size. For "stretched", 400 - 20 = 380 and 200 - 40 = 160, so it
    // starts at (-190, -80) and lies on screen at (540 - 190, 960 - 80) = (350, 880). For
    // "top-left anchor", the anchor (340, 1060) plus (10, -10) puts the pivot at (350, 1050), and
    // the bottom is 50 lower, at 1000.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;           // local, around the pivot
        Vector2 worldMin;    // bottom-left corner on the screen
    };
    // Parent spans x 340..740, y 860..1060 on the screen.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {490, 935}},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -10}, {100, 50}, {-50, -25, 100, 50}, {510, 925}},
        {"pivot at corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {0, 0, 100, 50}, {540, 960}},
        {"top-left anchor", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {0, -50, 100, 50}, {350, 1000}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}, {350, 880}},
        {"stretched wide", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {0, 60}, {-200, -30, 400, 60}, {340, 960}},
        {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 20}, {-50, 0, 50, 20}, {685, 865}},
    };
    RectTransform* parent = Parent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = RectOf(GameObject::CreateWith<RectTransform>("Child", parent));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        EXPECT_EQ(rt->rect(), c.rect);
        // Corners run clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3
        // bottom right. The other tests index them by this order.
        const auto local = rt->GetLocalCorners();
        EXPECT_EQ(Vector2(local[0].x, local[0].y), c.rect.min());
        EXPECT_EQ(Vector2(local[2].x, local[2].y), c.rect.max());
        const auto world = rt->GetWorldCorners();
        EXPECT_EQ(Vector2(world[0].x, world[0].y), c.worldMin);
        EXPECT_EQ(Vector2(world[1].x, world[1].y), c.worldMin + Vector2(0, c.rect.height));
        EXPECT_EQ(Vector2(world[2].x, world[2].y), c.worldMin + c.rect.size());
        EXPECT_EQ(Vector2(world[3].x, world[3].y), c.worldMin + Vector2(c.rect.width, 0));
        DestroyImmediate(rt->gameObject());
    }
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsAreTheAnchoredValuesSeenFromTheCorners) {
    RectTransform* parent = Parent();
    RectTransform* rt = RectOf(GameObject::CreateWith<RectTransform>("Child", parent));
    rt->SetAnchors({0, 0}, {1, 1});
    // With fully stretched anchors the offsets are distances from the parent's corners: 400 - 10 -
    // 30 = 360 wide and 200 - 20 - 40 = 140 high. The size delta is offsetMax minus offsetMin,
    // (-40, -60).
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->rect().size(), Vector2(360, 140));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt->sizeDelta(), Vector2(-40, -60));

    // Pinning to an edge rewrites the anchors on that axis, so the earlier vertical stretch is
    // gone and 50 is the real height. The parent's top is at 1060.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 50);
    EXPECT_EQ(rt->anchorMin().y, 1.0f);
    EXPECT_EQ(rt->rect().height, 50.0f);
    EXPECT_FLOAT_EQ(rt->GetWorldCorners()[1].y, 1060.0f - 15.0f);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 80);
    EXPECT_FLOAT_EQ(rt->GetWorldCorners()[0].x, 345.0f);
    EXPECT_EQ(rt->rect().width, 80.0f);

    rt->SetAnchors({0, 0}, {0.5f, 1});
    // The anchors now span half the parent, 200 units, so a width of 250 needs a size delta of
    // only 50.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
    EXPECT_FLOAT_EQ(rt->rect().width, 250.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 50.0f);
}

TEST_F(RectTransformTest, ResizingAParentMovesAndStretchesItsAnchoredChildren) {
    RectTransform* parent = Parent();
    RectTransform* corner = RectOf(GameObject::CreateWith<RectTransform>("Corner", parent));
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({20, 20});
    corner->SetAnchoredPosition({-10, -10});
    RectTransform* band = RectOf(GameObject::CreateWith<RectTransform>("Band", parent));
    band->SetAnchors({0, 0}, {1, 0});
    band->SetSizeDelta({0, 30});
    // A grandchild shows that the resize passes through the stretched band, whose own setters are
    // not called again.
    RectTransform* inner = RectOf(GameObject::CreateWith<RectTransform>("Inner", band));
    inner->SetAnchors({1, 0.5f}, {1, 0.5f});

    // The parent grows around its centred pivot to x 240..840 and y 810..1110. The corner child
    // keeps its 10 unit inset, so its top right lands at (830, 1100).
    parent->SetSizeDelta({600, 300});
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));
    EXPECT_FLOAT_EQ(corner->GetWorldCorners()[2].x, 540.0f + 300.0f - 10.0f);
    EXPECT_FLOAT_EQ(corner->GetWorldCorners()[2].y, 960.0f + 150.0f - 10.0f);
    EXPECT_FLOAT_EQ(band->rect().width, 600.0f);
    EXPECT_FLOAT_EQ(inner->position().x, 540.0f + 300.0f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* parent = Parent();
    RectTransform* rt = RectOf(GameObject::CreateWith<RectTransform>("Child", parent));
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPosition({400, 900, 0});
    // The anchor is the parent's bottom-left corner (340, 860), so the position (400, 900) reads
    // as (60, 40).
    EXPECT_EQ(rt->anchoredPosition(), Vector2(60, 40));
    rt->SetLocalPosition({0, 0, 0});
    // Local zero is the parent's pivot, here its centre, which is half of 400 x 200 away from the
    // anchored corner.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(200, 100));

    // Reparenting keeps the local values (the anchored placement) or the world position.
    RectTransform* other = RectOf(Element("Other", {100, 100}, {50, 50}));
    rt->SetAnchoredPosition({5, 5});
    // The new parent spans 75..125 on both axes, so the same anchored (5, 5) now means a world
    // position of 80.
    rt->SetParent(other, false);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(5, 5));
    EXPECT_FLOAT_EQ(rt->position().x, 75.0f + 5.0f);
    const Vector3 world = rt->position();
    rt->SetParent(parent, true);
    EXPECT_EQ(rt->position(), world);
    // The child stays at (80, 80) in the world, and its distance from the first parent's corner
    // becomes (-260, -780).
    EXPECT_EQ(rt->anchoredPosition(), Vector2(80 - 340, 80 - 860));
}

TEST_F(RectTransformTest, ScreenPointsAgainstRectangles) {
    RectTransform* rt = Parent();
    struct Case {
        Vector2 point;
        bool inside;
    };
    // The left and bottom edges belong to the rectangle, the right and top edges do not, so two
    // rectangles sharing an edge never both claim a point on it.
    const Case cases[] = {{{540, 960}, true}, {{340, 860}, true}, {{739.9f, 1059.9f}, true},
                          {{740, 960}, false}, {{540, 1060}, false}, {{339, 960}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, c.point), c.inside) << c.point;
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {600, 1000}, nullptr, local));
    // Local points are measured from the pivot: (600 - 540, 1000 - 960).
    EXPECT_EQ(local, Vector2(60, 40));

    // A rotated rectangle is hit in its own frame.
    rt->SetLocalEulerAngles({0, 0, 90});
    // After the quarter turn the rectangle covers x 440..640 and y 760..1160, so (540, 1140) is
    // now inside and (720, 960), inside before, is out.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {540, 1140}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {720, 960}));
}

TEST_F(RectTransformTest, CanvasCoversTheScreenAtItsScaleFactor) {
    EXPECT_EQ(root->rect().size(), Vector2(1080, 1920));
    EXPECT_EQ(root->GetWorldCorners()[0], Vector3(0, 0, 0));
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    // Zero matches the width alone: 1080 / 720 = 1.5. The root then measures 720 x 1280 canvas
    // units, while its world corners stay in screen pixels.
    scaler->matchWidthOrHeight = 0.0f;
    app.Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_EQ(root->rect().size(), Vector2(720, 1280));
    EXPECT_EQ(root->GetWorldCorners()[2], Vector3(1080, 1920, 0));

    // A wider screen matched on height keeps the reference height.
    Screen::SetResolution(1920, 1080);
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 1.0f;
    app.Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ(root->rect().height, 720.0f);
    Screen::SetResolution(2160, 1080);
    scaler->matchWidthOrHeight = 0.5f;
    app.Frame();
    // The width ratio is 2160 / 1280 = 1.6875 and the height ratio 1080 / 720 = 1.5. An even match
    // takes their geometric mean, about 1.59099; the arithmetic mean, 1.59375, would miss the
    // tolerance.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(1.6875f * 1.5f), 1e-5f);
}

} // namespace
