/*
 * Feeds made-up button, key, axis and touch changes and checks what the input queries answer frame
 * by frame. Changes are queued between frames; the next application frame applies them before the
 * components update, and a further change to the same button or finger waits for a later frame.
 * The watcher component therefore records the same state that a test reads after the frame
 * returns. A timed script goes through the same feed, with its frames counted from the moment it
 * is played. The tests that run frames build an Application first, since a new one starts with
 * nothing held.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"

using namespace engine;

namespace {
// What the game's input component sees of one button in each frame's Update.
class ButtonWatcher : public Component {
public:
    std::string button = "Act1";
    std::vector<std::string> frames;
    // Joins the answers that hold, each with a space after it, then cuts the last space: "down
    // held " of ten characters is stored as the first nine. A frame without an answer is stored as
    // "-", so the list has one entry per Update and its index can be read as the frame number.
    void Update() override {
        std::string s;
        if (Input::GetButtonDown(button)) s += "down ";
        if (Input::GetButton(button)) s += "held ";
        if (Input::GetButtonUp(button)) s += "up ";
        frames.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};
} // namespace

TEST(InputTest, AButtonReadsDownHeldAndUpInTheRightFrames) {
    Application app;
    auto* w = GameObject::Create("HUD")->AddComponent<ButtonWatcher>();
    app.Frame();  // the watcher starts
    InputFeed::PressButton("Act1");
    app.RunFrames(3);
    InputFeed::ReleaseButton("Act1");
    app.RunFrames(2);
    // Six entries for 1 + 3 + 2 frames. Down is reported together with held in the first frame,
    // while the frame of the release reports up without held.
    EXPECT_EQ(w->frames, (std::vector<std::string>{"-", "down held", "held", "held", "up", "-"}));
}

TEST(InputTest, APressAndReleaseInOneFrameStillHoldsForAFrame) {
    Application app;
    auto* w = GameObject::Create("HUD")->AddComponent<ButtonWatcher>();
    app.Frame();
    InputFeed::PressButton("Act1");
    InputFeed::ReleaseButton("Act1");
    // Three changes to one button before a single frame: each takes a frame of its own, in the
    // order given, so nothing is merged or lost. The fourth frame has no change left and simply
    // reads held.
    InputFeed::PressButton("Act1");
    app.RunFrames(4);
    EXPECT_EQ(w->frames, (std::vector<std::string>{"-", "down held", "up", "down held", "held"}));
}

TEST(InputTest, AScriptFeedsItsStepsOnTheirFrames) {
    Application app;
    auto* w = GameObject::Create("HUD")->AddComponent<ButtonWatcher>();
    w->button = "Act5";
    app.Frame();
    InputScript script;
    // Frame 0 is the first frame after Play. A hold of 2 from frame 1 reads held in frames 1 and 2
    // and up in frame 3, and the axis keeps 0.5 from frame 2 until frame 4 sets it back.
    script.At(1).HoldButton("Act5", 2).At(2).SetAxis("Horizontal", 0.5f).At(4).SetAxis("Horizontal", 0.0f);
    InputFeed::Play(script);
    std::vector<float> axis;
    for (int i = 0; i < 6; ++i) {
        app.Frame();
        axis.push_back(Input::GetAxis("Horizontal"));
    }
    // One entry more than the axis list, because the watcher also ran in the frame before the
    // script was played.
    EXPECT_EQ(w->frames, (std::vector<std::string>{"-", "-", "down held", "held", "up", "-", "-"}));
    EXPECT_EQ(axis, (std::vector<float>{0, 0, 0.5f, 0.5f, 0, 0}));
    EXPECT_TRUE(InputFeed::scriptDone());
}

TEST(InputTest, ArrowKeysDriveTheAxesWithinRange) {
    Application app;
    InputFeed::PressKey(KeyCode::LeftArrow);
    InputFeed::SetAxis("Horizontal", -0.75f);
    InputFeed::PressKey(KeyCode::UpArrow);
    app.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    // The held key and the fed -0.75 both push to the left, yet the reading stops at -1, the end
    // of the range.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    InputFeed::ReleaseKey(KeyCode::LeftArrow);
    app.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    // The key is still held here, but its down answer lasted for the one frame in which it was
    // pressed.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::UpArrow));
    // The fed value outlives the key: once the arrow is released, the axis falls back to -0.75 and
    // not to 0.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.75f);
}

TEST(InputTest, TouchesGoThroughTheirPhasesAndDriveTheMouse) {
    Application app;
    InputFeed::TouchBegin(3, {100, 200});
    InputFeed::TouchMove(3, {110, 190});  // next frame: one change per frame
    std::vector<TouchPhase> phases;
    std::vector<Vector2> deltas;
    std::vector<std::string> mouse;
    // Runs one frame and then samples touch and mouse, so entry i of the three lists belongs to
    // the same frame. Canceled marks a frame without touches, which keeps GetTouch(0) from being
    // asked for an index that is not there.
    auto frame = [&] {
        app.Frame();
        phases.push_back(Input::touchCount() ? Input::GetTouch(0).phase : TouchPhase::Canceled);
        deltas.push_back(Input::touchCount() ? Input::GetTouch(0).deltaPosition : Vector2());
        mouse.push_back(std::string(Input::GetMouseButtonDown(0) ? "down" : "") +
                        (Input::GetMouseButton(0) ? "held" : "") + (Input::GetMouseButtonUp(0) ? "up" : ""));
    };
    frame();
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.0f);
    frame();
    frame();
    InputFeed::TouchEnd(3);
    frame();
    frame();
    // The finger still counts as a touch in its Ended frame and is gone in the one after.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                               TouchPhase::Ended, TouchPhase::Canceled /* none */}));
    // The move from (100, 200) to (110, 190) gives (10, -10); the stationary frame after it must
    // read zero and not repeat that.
    EXPECT_EQ(deltas[1], Vector2(10, -10));
    EXPECT_EQ(deltas[2], Vector2());
    EXPECT_EQ(mouse, (std::vector<std::string>{"downheld", "held", "held", "up", ""}));
    // The mouse stays where the finger last was, even after the touch has gone.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 190.0f);
}

TEST(InputTest, ManyChangesInOneFrameCostTimeInProportion) {
    Application app;
    constexpr int kFingers = 100000;
    for (int f = 0; f < kFingers; ++f) {
        InputFeed::TouchBegin(f, {1, 2});
        InputFeed::TouchMove(f, {3, 4});  // the second change of its finger: next frame
    }
    InputFeed::PressButton("Act1");
    InputFeed::ReleaseButton("Act1");
    const auto start = std::chrono::steady_clock::now();
    app.Frame();
    ASSERT_EQ(Input::touchCount(), kFingers);
    EXPECT_EQ(Input::GetTouch(kFingers - 1).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetButtonDown("Act1"));
    app.Frame();
    EXPECT_EQ(Input::GetTouch(kFingers - 1).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetButtonUp("Act1"));
    for (int f = 0; f < kFingers; f += 2) InputFeed::TouchEnd(f);
    // The first of the two frames shows the lifted fingers as Ended, the second drops them.
    app.RunFrames(2);
    ASSERT_EQ(Input::touchCount(), kFingers / 2);
    // The even fingers are gone and the rest keep their order, so index 0 holds finger 1 and index
    // 49999 holds finger 99999.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    InputFeed::TouchMove(kFingers - 1, {5, 6});
    app.Frame();
    // Finger 99999 was last moved to (3, 4), so going to (5, 6) is a change of (2, 2).
    EXPECT_EQ(Input::GetTouch(kFingers / 2 - 1).deltaPosition, Vector2(2, 2));
    // A search of the frame's changes per change took minutes here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(InputTest, UnknownNamesAreReportedOnceAndReadAsNothing) {
    Application app;
    LogCapture capture;
    InputFeed::PressButton("Act9");
    app.Frame();
    EXPECT_FALSE(Input::GetButton("Act9"));
    EXPECT_FALSE(Input::GetButtonDown("Act9"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Sideways"), 0.0f);
    // Act9 is used three times, by the press and two queries, but counts as one error; Sideways is
    // the other. The count is taken before GetTouch below logs an error of its own.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Input Button Act9 is not setup."));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Input Axis Sideways is not setup."));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Input.GetTouch: index 0 out of bounds"));
}

TEST(InputTest, ANewApplicationStartsWithNothingHeld) {
    {
        Application app;
        InputFeed::PressButton("PowerUp");
        app.RunFrames(2);
        EXPECT_TRUE(Input::GetButton("PowerUp"));
    }
    // The first application is destroyed at the end of the block above with the button still down,
    // so a held state that outlived it would show up here.
    Application next;
    EXPECT_FALSE(Input::GetButton("PowerUp"));
    next.Frame();
    EXPECT_FALSE(Input::GetButton("PowerUp"));
}

TEST(InputScriptTest, ReadsTheJsonTimelineAndNamesTheFaultyStep) {
    const auto script = InputScript::FromJson(JsonValue::parse(R"([
        {"frame": 2, "do": "TouchBegin", "id": 1, "x": 5, "y": 6},
        {"frame": 0, "do": "PressButton", "name": "Act1"},
        {"frame": 4, "do": "PressKey", "key": "UpArrow"}])"),
                                              "Input/Run.json");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->steps().size(), 3u);
    // The text gives frames 2, 0 and 4; the steps come out sorted by frame, so the press of frame
    // 0 is first.
    EXPECT_EQ(script->steps()[0].op.kind, InputOp::Kind::PressButton);
    EXPECT_EQ(script->steps()[1].op.position, Vector2(5, 6));
    EXPECT_EQ(script->steps()[2].op.key, KeyCode::UpArrow);
    EXPECT_EQ(script->lastFrame(), 4);

    LogCapture capture;
    // A faulty step yields no script at all, and the log names the file, the index of the step and
    // the field at fault.
    EXPECT_FALSE(InputScript::FromJson(JsonValue::parse(R"([{"frame": 1, "do": "PressKey", "key": "Up"}])"), "Input/Bad.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Input/Bad.json: [0].key: unknown key 'Up'"));
    EXPECT_FALSE(InputScript::FromJson(JsonValue::parse(R"([{"frame": 1, "do": "Jump"}])"), "Input/Bad.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Input/Bad.json: [0].do: unknown input change 'Jump'"));
}
