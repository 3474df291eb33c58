/*
 * Checks an overlay that covers the screen except for a hole over one control, and the popup built
 * around such a hole. Touches are sent through the canvas, so a test sees both whether a tap
 * reached its target and, in the shared counter, whether a button reacted. The tests create the
 * buttons first and the guide afterwards, so that the guide lies over them. The popup tests also
 * cover where the bubble goes, and what is cleared on hiding.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/widgets/HighlightMask.h"
#include "game/ui/widgets/HighlightUI.h"
#include "game/ui/widgets/PointerWidgets.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using engine::testing::RectOf;
using testing::TapAtCentre;

// Gives each test a fresh canvas and a press counter shared by all buttons made here; the counter
// alone does not tell which of them was pressed.
class HighlightTest : public testing::WidgetFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, before any object is created.
        WidgetFixture::SetUp();
        screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
        screen->AddComponent<engine::Canvas>();
        screen->AddComponent<engine::GraphicRaycaster>();
    }
    // A button centred at a screen point.
    engine::Button* ButtonAt(const engine::Vector2& p, const engine::Vector2& size) {
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Target", screen->transform());
        RectOf(go)->SetSizeDelta(size);
        // Anchored positions count from the centre of the 1080 x 1920 screen: the point (540, 600)
        // becomes (0, -360).
        RectOf(go)->SetAnchoredPosition(p - engine::Vector2(540, 960));
        // The image gives the touch something to hit; the button draws nothing itself.
        go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++pressed; });
        return button;
    }
    GuideHighlightArea* Guide() {
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Guide", screen->transform());
        // Anchors at opposite corners with no extra size stretch the guide over the whole screen.
        RectOf(go)->SetAnchors({0, 0}, {1, 1});
        RectOf(go)->SetSizeDelta({0, 0});
        auto* guide = go->AddComponent<GuideHighlightArea>();
        guide->SetColor(engine::Color(0, 0, 0, 0.7f));
        return guide;
    }
    engine::GameObject* screen = nullptr;
    int pressed = 0;
};

TEST_F(HighlightTest, TheHoleLetsATouchThroughAndTheRestIsBlocked) {
    engine::Button* inside = ButtonAt({540, 600}, {200, 100});
    engine::Button* outside = ButtonAt({540, 1400}, {200, 100});
    GuideHighlightArea* guide = Guide();
    EXPECT_FALSE(TapAtCentre(inside->gameObject()));  // no element: everything is covered
    guide->SetArea(inside->rectTransform());
    ASSERT_TRUE(TapAtCentre(inside->gameObject()));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(TapAtCentre(outside->gameObject()));
    EXPECT_EQ(pressed, 1);
    // The mesh is the four bands around the hole.
    const auto& mesh = guide->mesh();
    // Four outer corners and four corners of the hole. Each band is two triangles, so 4 * 2 * 3
    // gives the 24 indices.
    EXPECT_EQ(mesh.vertices().size(), 8u);
    EXPECT_EQ(mesh.indices().size(), 24u);
    EXPECT_FLOAT_EQ(guide->cachedBounds().size().x, 200.0f);
}

TEST_F(HighlightTest, PredefinedAreasOutOfRangeAndTheSameElementChangeNothing) {
    engine::Button* a = ButtonAt({300, 300}, {100, 100});
    GuideHighlightArea* guide = Guide();
    guide->defindedAreas.emplace_back(a->rectTransform());
    // Areas are numbered from 1, so with a single entry 1 is the one valid index; zero, negative
    // numbers and 2 are ignored.
    for (int idx : {0, 2, -5, -1}) {
        guide->SetDefindedArea(idx);
        EXPECT_EQ(guide->area(), nullptr) << idx;
    }
    guide->SetDefindedArea(1);
    EXPECT_EQ(guide->area(), a->rectTransform());
    guide->SetArea(a->rectTransform());
    // One refresh in total: neither the rejected indices nor setting the same element again may
    // cause another.
    EXPECT_EQ(guide->refreshCount(), 1);
}

TEST_F(HighlightTest, TheBubbleGoesBelowATargetNearTheTopAndStaysOnScreen) {
    struct Case {
        const char* name;
        engine::Vector2 at;
        bool above;
    };
    // The second target is 40 below the top edge, which leaves no room for a bubble above it, and
    // 60 from the left edge, which tests the sideways limit as well.
    const Case cases[] = {{"middle", {540, 900}, true}, {"top corner", {60, 1880}, false}};
    for (const Case& c : cases) {
        engine::Button* target = ButtonAt(c.at, {80, 60});
        HighlightUI::Show(target->rectTransform(), "100372");
        HighlightUI* popup = HighlightUI::instance();
        ASSERT_NE(popup, nullptr);
        engine::RectTransform* bubble = popup->bubble.get();
        // Pivot 0 holds the bubble by its bottom edge, so it extends upwards; pivot 1 holds it by
        // the top. The pointer is turned over by a negative vertical scale.
        EXPECT_EQ(bubble->pivot().y, c.above ? 0.0f : 1.0f) << c.name;
        EXPECT_EQ(popup->pointer->localScale().y, c.above ? 0.5f : -0.5f) << c.name;
        const float half = bubble->rect().width / 2.0f;
        // The left screen edge is at -540 from the centre. The corner target sits at -480, so a
        // bubble wider than 120 centred on it would stick out and has to be moved right.
        EXPECT_GE(bubble->anchoredPosition().x - half, -540.0f) << c.name;
        EXPECT_LE(std::abs(popup->pointer->anchoredPosition().x), 155.0f) << c.name;
        // The highlighted control still takes a tap through the popup's hole.
        const int before = pressed;
        ASSERT_TRUE(TapAtCentre(target->gameObject())) << c.name;
        EXPECT_EQ(pressed, before + 1);
        popup->Hide();
        EXPECT_FALSE(popup->visible());
        // Hiding must let go of the target, which may not outlive the popup's next opening.
        EXPECT_EQ(popup->highlight(), nullptr);
    }
}

// The component explains the object it sits on: a tap makes that object's own rectangle the
// popup's highlight and passes on its text.
TEST_F(HighlightTest, PressToExplainOpensThePopupForItsElement) {
    engine::Button* target = ButtonAt({540, 700}, {120, 120});
    auto* expand = target->gameObject()->AddComponent<ExpandGeneral>();
    expand->text = "100371";
    ASSERT_TRUE(TapAtCentre(target->gameObject()));
    HighlightUI* popup = HighlightUI::instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->visible());
    EXPECT_EQ(popup->highlight(), target->rectTransform());
    EXPECT_EQ(popup->content(), "100371");
}

} // namespace
} // namespace game
