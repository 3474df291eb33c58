/*
 * Tests the pointer-driven widgets with simulated presses, moves and releases, and one mesh drawn
 * from child positions. Two clocks matter: the long press is expected to stop with the time scale,
 * while the drag's spring-back must go on without it. The time scale is global, so a test that
 * sets it to 0 puts it back to 1 before going on.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/widgets/PointerWidgets.h"
#include "tests/engine/ui/UIFixture.h"

namespace game {
namespace {

using engine::UITest;

class PointerWidgetsTest : public engine::testing::UIFixture {
protected:
    // The tests can ignore the returned trigger, because its events feed the fixture's two
    // counters.
    ClickOrLongPressEventTrigger* MakeTrigger() {
        engine::GameObject* go = Element("Press", {540, 960}, {200, 200});
        go->AddComponent<engine::Image>();
        auto* trigger = go->AddComponent<ClickOrLongPressEventTrigger>();
        trigger->onClick.AddListener([this] { ++clicks; });
        trigger->onLongPress.AddListener([this] { ++longPresses; });
        return trigger;
    }
    // Runs frames until at least `seconds` of unscaled time went by.
    void Hold(float seconds) {
        // The deadline uses unscaled time, which keeps advancing at time scale 0; with scaled time
        // the loop would never end there.
        const float until = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() < until) app.Frame();
    }
    int clicks = 0;
    int longPresses = 0;
};

TEST_F(PointerWidgetsTest, ALongPressFiresOnceAndNoClick) {
    MakeTrigger();
    UITest::Press({540, 960});
    Hold(2.5f);
    UITest::Release({540, 960});
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 0);
    // A later short click must count again: the long press swallows its own release and nothing
    // more.
    UITest::Click({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(longPresses, 1);
}

TEST_F(PointerWidgetsTest, NoLongPressWhileTimeIsStoppedOrAfterThePointerLeft) {
    MakeTrigger();
    engine::Time::SetTimeScale(0.0f);
    UITest::Press({540, 960});
    Hold(2.5f);
    UITest::Release({540, 960});
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(longPresses, 0);
    // With time stopped the hold never became a long press, so the release counts as an ordinary
    // click.
    EXPECT_EQ(clicks, 1);
    UITest::Press({540, 960});
    // The element reaches from 440 to 640 across and from 860 to 1060 up, so this point is well
    // outside it.
    UITest::MoveTo({100, 100});
    Hold(1.5f);
    UITest::Release({100, 100});
    EXPECT_EQ(longPresses, 0);
}

TEST_F(PointerWidgetsTest, ADragFollowsThePointerWithinItsLimitsAndSpringsBackOnUnscaledTime) {
    engine::GameObject* go = Element("Bubble", {540, 960}, {300, 200});
    go->AddComponent<engine::Image>();
    auto* drag = go->AddComponent<DragGeneral>();
    drag->target = engine::testing::RectOf(go);
    drag->max = {50, 50};
    drag->min = {-50, -50};
    drag->reboundSpeed = 2.0f;
    app.Frame();
    const engine::Vector2 rest = drag->origin();
    UITest::Press({540, 960});
    EXPECT_EQ(drag->status(), DragGeneral::Status::Shaking);
    UITest::MoveTo({560, 960});
    // The pointer is now 60 from where it was pressed, beyond the limit of 50, so the element may
    // follow by at most 50.
    UITest::MoveTo({600, 960});
    EXPECT_EQ(drag->status(), DragGeneral::Status::Dragging);
    const engine::Vector2 pulled = engine::testing::RectOf(go)->anchoredPosition();
    EXPECT_GT(pulled.x, rest.x);
    EXPECT_LE(pulled.x, rest.x + 50.0f);
    // Stopping scaled time before the release shows that the return to the origin does not depend
    // on it.
    engine::Time::SetTimeScale(0.0f);
    UITest::Release({600, 960});
    EXPECT_EQ(drag->status(), DragGeneral::Status::Rebounding);
    Hold(0.6f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(drag->status(), DragGeneral::Status::Idle);
    EXPECT_EQ(engine::testing::RectOf(go)->anchoredPosition(), rest);
}

TEST_F(PointerWidgetsTest, AQuadrilateralIsDrawnThroughItsFirstFourChildren) {
    engine::GameObject* go = Element("Quad", {540, 960}, {10, 10});
    auto* quad = go->AddComponent<DrawRect>();
    // The fifth point must be ignored. Vertex 2 comes from the third child, which is why a height
    // of 60 is expected.
    const engine::Vector2 corners[] = {{-50, -50}, {-50, 50}, {50, 60}, {40, -50}, {0, 0}};
    for (const auto& c : corners) Element("Corner", c, {1, 1}, engine::testing::RectOf(go));
    app.Frame();
    const auto& mesh = quad->mesh();
    ASSERT_EQ(mesh.vertices().size(), 4u);
    EXPECT_FLOAT_EQ(mesh.vertices()[2].position.y, 60.0f);
    // Two triangles, 0-1-2 and 2-3-0, share the diagonal between corners 0 and 2.
    EXPECT_EQ(mesh.indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

} // namespace
} // namespace game
