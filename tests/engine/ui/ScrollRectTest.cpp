#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

// A 400 x 400 view centred on the screen over a 400 x 1200 content hanging
// from its top; the view spans y 760..1160.
class ScrollRectTest : public engine::testing::UIFixture {
protected:
    ScrollRectTest() {
        GameObject* viewObject = Element("Scroll View", {540, 960}, {400, 400});
        viewObject->AddComponent<Image>();
        scroll = viewObject->AddComponent<ScrollRect>();
        GameObject* contentObject = GameObject::CreateWith<RectTransform>("Content", RectOf(viewObject));
        content = RectOf(contentObject);
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1200});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { reported.push_back(p); });
    }

    ~ScrollRectTest() override { scroll->onValueChanged.RemoveAllListeners(); }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> reported;
};

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTheTopOneToTheBottomZero) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800.0f);
    scroll->SetNormalizedPosition({0.0f, 0.25f});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
    app.Frame();
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back().y, 0.25f);

    // Content no taller than the view has no range: it reads 0 until moved below the view.
    content->SetSizeDelta({0, 300});
    content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    content->SetAnchoredPosition({0, -10});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, ADragMovesTheContentAndItsNormalizedPosition) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    // A drag upward of 400 pixels in 10 steps; the drag starts at the first
    // step (40 pixels, past the threshold), so the content follows 360.
    UITest::Drag({540, 800}, {540, 1200}, 10);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 360.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 360.0f / 800.0f, 1e-5f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back().y, 0.55f, 1e-5f);
    EXPECT_FALSE(scroll->dragging());

    // Clamped: dragging far past the end stops at the bottom.
    UITest::Drag({540, 780}, {540, 1900}, 8);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);

    // The horizontal axis is locked.
    UITest::Drag({540, 900}, {700, 800}, 4);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
}

TEST_F(ScrollRectTest, ReleasedContentGlidesWithInertiaUntilStopped) {
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    UITest::Press({540, 800});
    for (int i = 1; i <= 6; ++i) UITest::MoveTo({540, 800.0f + 30.0f * static_cast<float>(i)});
    UITest::Release({540, 980});
    const float atRelease = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 100.0f);
    app.RunFrames(5);
    const float later = content->anchoredPosition().y;
    EXPECT_GT(later, atRelease);
    scroll->StopMovement();
    EXPECT_EQ(scroll->velocity(), Vector2::zero);
    app.RunFrames(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, later);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackInsideTheView) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    scroll->inertia = false;
    // Pull down past the top: the rubber band gives less than the pull.
    UITest::Press({540, 1100});
    UITest::MoveTo({540, 1080});
    UITest::MoveTo({540, 880});
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -200.0f);
    UITest::Release({540, 880});
    app.RunFor(1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
}

// A scroll view that remembers its drags, as the carousel's does.
class TrackedScrollRect : public ScrollRect {
public:
    int begins = 0, ends = 0;
    void OnBeginDrag(PointerEventData& e) override {
        ScrollRect::OnBeginDrag(e);
        ++begins;
    }
    void OnEndDrag(PointerEventData& e) override {
        ScrollRect::OnEndDrag(e);
        ++ends;
    }
};

TEST_F(ScrollRectTest, BeginAndEndDragCanBeExtended) {
    GameObject* go = Element("Carousel", {540, 300}, {400, 200});
    go->AddComponent<Image>();
    auto* tracked = go->AddComponent<TrackedScrollRect>();
    RectTransform* c = RectOf(GameObject::CreateWith<RectTransform>("Content", RectOf(go)));
    c->SetAnchors({0, 0}, {0, 1});
    c->SetPivot({0, 1});
    c->SetSizeDelta({2000, 0});
    tracked->SetContent(c);
    tracked->vertical = false;
    tracked->inertia = false;
    UITest::Drag({600, 300}, {400, 300}, 5);
    EXPECT_EQ(tracked->begins, 1);
    EXPECT_EQ(tracked->ends, 1);
    EXPECT_GT(tracked->horizontalNormalizedPosition(), 0.0f);
    EXPECT_LT(c->anchoredPosition().x, 0.0f);
}

} // namespace
