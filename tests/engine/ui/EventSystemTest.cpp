/*
 * Sends simulated and device touches through the event system and checks which object receives
 * them and in what order. A touch is first resolved by raycast to the topmost graphic, with canvas
 * order, hierarchy, groups, masks and filters having their say. The press, click and drag then go
 * to the nearest handler at or above that graphic. Touches are queued and take effect when a frame
 * runs, so tests that feed them by hand run a frame after each step. A logging component records
 * the events, and plain counters record button clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

// Records every pointer event it gets, in order.
class PointerLog : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    std::vector<std::string> events;
    Vector2 lastDelta, lastPress;
    int lastPointer = -99;
    // Copies out what the tests compare, since a pointer's event data is gone from the event
    // system once its touch has ended.
    void Note(const char* what, PointerEventData& e) {
        events.emplace_back(what);
        lastDelta = e.delta;
        lastPress = e.pressPosition;
        lastPointer = e.pointerId;
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

// A graphic with a hole in its middle: touches there pass through.
class Frame : public Graphic, public ICanvasRaycastFilter {
public:
    // The hole is the 100 by 100 square around the local origin. For a frame centred at (540,
    // 1500), a touch there maps to (0, 0) and passes through, while one at (540, 1650) maps to (0,
    // 150) and hits. A point at exactly 50 belongs to the frame.
    bool IsRaycastLocationValid(const Vector2& p, const Camera* cam) const override {
        Vector2 local;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), p, cam, local);
        return !(std::abs(local.x) < 50 && std::abs(local.y) < 50);
    }
};

class EventSystemTest : public engine::testing::UIFixture {
protected:
    // The listener keeps the counter's address, so the counter must live as long as the button can
    // be clicked; the tests use locals that outlast their clicks.
    Button* MakeButton(const std::string& name, const Vector2& center, int* clicks) {
        GameObject* go = Element(name, center, {200, 100});
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, AButtonIsClickedByPositionThroughTheRaycast) {
    int clicks = 0, others = 0;
    Button* button = MakeButton("Play", {340, 1260}, &clicks);
    MakeButton("Quit", {740, 1260}, &others);

    UITest::Click(Vector2(340, 1260));
    EXPECT_EQ(clicks, 1);
    UITest::Click(Vector2(300, 1230));  // still inside: 240..440 x 1210..1310
    EXPECT_EQ(clicks, 2);
    UITest::Click(Vector2(540, 1260));  // between the two
    UITest::Click(Vector2(340, 1500));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(UITest::Click(button->gameObject()));
    EXPECT_EQ(clicks, 3);

    // Listeners come and go; a non-interactable button takes the touch but does nothing.
    const auto id = button->onClick.AddListener([&clicks] { clicks += 10; });
    UITest::Click(button->gameObject());
    // Both listeners ran: 3 + 1 + 10.
    EXPECT_EQ(clicks, 14);
    button->onClick.RemoveListener(id);
    button->SetInteractable(false);
    UITest::Click(button->gameObject());
    EXPECT_EQ(clicks, 14);
    button->SetInteractable(true);
    // This takes away the counting listener from MakeButton too, so an interactable button now
    // clicks without effect.
    button->onClick.RemoveAllListeners();
    UITest::Click(button->gameObject());
    EXPECT_EQ(clicks, 14);
}

TEST_F(EventSystemTest, ACanvasGroupThatBlocksRaycastsBlocksTheClickBeneathIt) {
    int clicks = 0;
    Button* button = MakeButton("Play", {540, 960}, &clicks);
    // A later sibling lies on top: a full-screen panel over the button.
    GameObject* panel = Element("Panel", {540, 960}, {1080, 1920});
    panel->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
    auto* group = panel->AddComponent<CanvasGroup>();

    // The result tells whether the touch landed on the given object, not whether a click was
    // raised. Here the panel takes it, so it is false.
    EXPECT_FALSE(UITest::Click(button->gameObject()));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->RaycastTop({540, 960}), panel);

    // The panel is still active and drawn; the group alone lets the touch through to the button.
    group->SetBlocksRaycasts(false);
    EXPECT_TRUE(UITest::Click(button->gameObject()));
    EXPECT_EQ(clicks, 1);

    // A group over the button itself that is not interactable: hit, but no click.
    group->SetBlocksRaycasts(true);
    // Takes the panel out of the way, so that what follows depends on the button's own group.
    panel->SetActive(false);
    auto* own = button->gameObject()->AddComponent<CanvasGroup>();
    own->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    // True although nothing is clicked: the group's switch stops the button from acting, not the
    // raycast from finding it.
    EXPECT_TRUE(UITest::Click(button->gameObject()));
    EXPECT_EQ(clicks, 1);
    own->SetInteractable(true);
    UITest::Click(button->gameObject());
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PressReleaseAndClickBubbleToTheNearestHandler) {
    GameObject* card = Element("Card", {540, 960}, {400, 400});
    auto* log = card->AddComponent<PointerLog>();
    GameObject* icon = Element("Icon", {0, 0}, {100, 100}, RectOf(card));
    icon->AddComponent<Image>();  // the icon is hit; the card handles

    UITest::Press({540, 960});
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter", "down"}));
    EXPECT_TRUE(events->IsPointerOverGameObject(UITest::kFinger));
    EXPECT_TRUE(events->IsPointerOverGameObject());
    UITest::Release({540, 960});
    // Lifting the finger raises up, then click, then exit; a lifted finger no longer hovers over
    // anything.
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(log->lastPress, Vector2(540, 960));

    // A touch on the card's own area (no graphic there) hits nothing.
    log->events.clear();
    // The card covers 340 to 740 across and 760 to 1160 up, so this point is inside it but outside
    // the icon, which ends at 590 and 1010.
    UITest::Click(Vector2(700, 1100));
    EXPECT_TRUE(log->events.empty());
}

TEST_F(EventSystemTest, DraggingPastTheThresholdBeginsADragAndTakesAwayTheClick) {
    GameObject* area = Element("Area", {540, 960}, {600, 600});
    area->AddComponent<Image>();
    auto* log = area->AddComponent<PointerLog>();

    UITest::Press({540, 960});
    UITest::MoveTo({545, 960});  // under the 10-pixel threshold
    EXPECT_EQ(log->events.back(), "down");
    // Now 20 pixels from the press, so the drag begins and its first drag event comes in the same
    // move. The delta counts from the last position, 545, and so is 15, not 20.
    UITest::MoveTo({560, 960});
    EXPECT_EQ(log->events.back(), "drag");
    EXPECT_EQ(log->lastDelta, Vector2(15, 0));
    UITest::MoveTo({600, 1000});
    UITest::Release({600, 1000});
    // The same object handles the drag and the click, so it is still clicked, while dragging.
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "click", "end", "exit"}));

    // A button under a drag handler loses its press once the drag starts.
    int clicks = 0;
    GameObject* list = Element("List", {540, 400}, {600, 300});
    list->AddComponent<Image>();
    auto* dragLog = list->AddComponent<PointerLog>();
    GameObject* cell = Element("Cell", {0, 0}, {200, 100}, RectOf(list));
    cell->AddComponent<Image>();
    cell->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    // Three steps of 20 pixels pass the threshold at once. The press belongs to the cell's button
    // but the drag to the list above it; as these are different objects, the button's press is
    // dropped.
    UITest::Drag({540, 400}, {540, 460}, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(std::find(dragLog->events.begin(), dragLog->events.end(), "begin"), dragLog->events.end());
    // The lost press leaves nothing behind: a plain click on the cell counts again.
    UITest::Click(Vector2(540, 400));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TheTopMostTargetWinsBySortingOrderThenHierarchy) {
    GameObject* a = Element("A", {540, 960}, {300, 300});
    a->AddComponent<Image>();
    GameObject* b = Element("B", {540, 960}, {300, 300});
    b->AddComponent<Image>();
    // Both squares cover the same spot, so the later sibling lies on top.
    EXPECT_EQ(events->RaycastTop({540, 960}), b);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(events->RaycastTop({540, 960}), a);
    a->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(events->RaycastTop({540, 960}), b);

    // A second canvas with a higher sorting order lies over the first, whatever the hierarchy.
    GameObject* top = GameObject::CreateWith<RectTransform>("Popup");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    top->AddComponent<GraphicRaycaster>();
    // Put first in the hierarchy, so that the sorting order alone can lift it over the other
    // canvas.
    top->transform()->SetAsFirstSibling();
    GameObject* dialog = GameObject::CreateWith<RectTransform>("Dialog", top->transform());
    dialog->AddComponent<Image>();
    EXPECT_EQ(events->RaycastTop({540, 960}), dialog);
    // Below the first canvas now, so the button-sized rules among A and B decide again, and A
    // takes no raycasts.
    top->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(events->RaycastTop({540, 960}), b);
    top->GetComponent<Canvas>()->SetEnabled(false);
    // The order is raised again to show that a canvas switched off is passed over however high it
    // sorts.
    top->GetComponent<Canvas>()->sortingOrder = 10;
    EXPECT_EQ(events->RaycastTop({540, 960}), b);
}

TEST_F(EventSystemTest, MasksAndRaycastFiltersDecidePerTouch) {
    GameObject* view = Element("View", {540, 960}, {200, 200});
    view->AddComponent<Image>();
    view->AddComponent<Mask>();
    GameObject* wide = Element("Wide", {0, 0}, {1000, 100}, RectOf(view));
    wide->AddComponent<Image>();
    EXPECT_EQ(events->RaycastTop({540, 960}), wide);
    // The child spans x 40 to 1040, but the mask ends at 640. The point is on the child and
    // outside the mask, so nothing is hit.
    EXPECT_EQ(events->RaycastTop({900, 960}), nullptr);  // the child sticks out of the mask there

    GameObject* under = Element("Under", {540, 1500}, {400, 400});
    under->AddComponent<PointerLog>();
    under->AddComponent<Image>();
    // Same place and size as the object before it, and on top as the later sibling, so what lies
    // under shows through the hole alone.
    GameObject* frame = Element("Frame", {540, 1500}, {400, 400});
    frame->AddComponent<Frame>();
    EXPECT_EQ(events->RaycastTop({540, 1500}), under);  // through the hole
    EXPECT_EQ(events->RaycastTop({540, 1650}), frame);  // on the frame
}

TEST_F(EventSystemTest, TwoFingersArePointersOfTheirOwn) {
    GameObject* left = Element("Left", {300, 960}, {200, 200});
    left->AddComponent<Image>();
    auto* leftLog = left->AddComponent<PointerLog>();
    GameObject* right = Element("Right", {800, 960}, {200, 200});
    right->AddComponent<Image>();
    auto* rightLog = right->AddComponent<PointerLog>();

    // Both presses are queued before one frame and are handled in it, each under its own pointer
    // id.
    events->InjectPointerDown(0, {300, 960});
    events->InjectPointerDown(1, {800, 960});
    app.Frame();
    events->InjectPointerUp(1, {800, 960});
    app.Frame();
    EXPECT_EQ(rightLog->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    EXPECT_EQ(rightLog->lastPointer, 1);
    EXPECT_EQ(leftLog->events, (std::vector<std::string>{"enter", "down"}));
    ASSERT_NE(events->GetPointerData(0), nullptr);
    // The second finger's whole press and release left the first one's press untouched.
    EXPECT_EQ(events->GetPointerData(0)->pointerPress(), left);
    events->InjectPointerUp(0, {300, 960});
    app.Frame();
    EXPECT_EQ(leftLog->events.back(), "exit");
    // A pointer's data is dropped once its release has been handled.
    EXPECT_EQ(events->GetPointerData(0), nullptr);
}

TEST_F(EventSystemTest, TheDeviceTouchesDriveTheInterfaceToo) {
    int clicks = 0;
    MakeButton("Play", {540, 960}, &clicks);
    // Lets touches from InputFeed reach the event system. The finger's id, 3 here, serves as the
    // pointer id when asking what it is over.
    events->readDeviceInput = true;
    InputFeed::TouchBegin(3, {540, 960});
    app.Frame();
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    InputFeed::TouchEnd(3);
    app.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events->IsPointerOverGameObject(3));
    // A touch that slides off before lifting clicks nothing.
    InputFeed::TouchBegin(3, {540, 960});
    app.Frame();
    InputFeed::TouchMove(3, {540, 300});
    app.Frame();
    InputFeed::TouchEnd(3);
    app.Frame();
    EXPECT_EQ(clicks, 1);
    // The feed is shared by the whole process and isn't cleared with the fixture, so the test
    // clears it.
    InputFeed::Reset();
}

// Asks, in Update (before the frame's input is processed), whether each new touch is over the interface.
class OverAsker : public Component {
public:
    std::vector<bool> answers;
    void Update() override {
        // A touch is asked about in its first frame alone; one that is held or lifted adds no
        // answer.
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began) answers.push_back(EventSystem::current()->IsPointerOverGameObject(t.fingerId));
    }
};

TEST_F(EventSystemTest, ATouchBeganThisFrameIsOverTheInterfaceAlreadyInUpdate) {
    int clicks = 0;
    Button* play = MakeButton("Play", {540, 960}, &clicks);
    events->readDeviceInput = true;
    auto* asker = GameObject::Create("Asker")->AddComponent<OverAsker>();
    app.Frame();
    // Makes sure the button can be hit before the touches begin, as a miss would make the first
    // answer false for another reason.
    ASSERT_EQ(events->RaycastTop({540, 960}), play->gameObject());
    InputFeed::TouchBegin(2, {540, 960});
    app.Frame();
    InputFeed::TouchEnd(2);
    app.Frame();
    InputFeed::TouchBegin(2, {100, 100});  // on no widget
    app.Frame();
    InputFeed::TouchEnd(2);
    app.Frame();
    // The first touch is on the button and the second on empty space. The answers are already
    // right in Update, so the query can't rely on the event processing that comes later in the
    // frame.
    EXPECT_EQ(asker->answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(clicks, 1);
    InputFeed::Reset();
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectEndsThePressSafely) {
    GameObject* go = Element("Close", {540, 960}, {200, 200});
    go->AddComponent<Image>();
    // The button is freed while its own onClick is still running, and the event system has yet to
    // finish the touch that caused it.
    go->AddComponent<Button>()->onClick.AddListener([go] { DestroyImmediate(go); });
    UITest::Click(Vector2(540, 960));
    EXPECT_EQ(events->RaycastTop({540, 960}), nullptr);
    // A second touch at the same spot must find no trace of the freed object, neither as a target
    // nor as something still pressed or hovered.
    UITest::Click(Vector2(540, 960));
}

} // namespace
