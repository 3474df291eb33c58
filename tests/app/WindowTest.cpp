#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "InputLog.h"
#include "WholeRun.h"
#include "WholeRunFixture.h"
#include "Window.h"
#include "WindowFrontEnd.h"
#include "WindowInput.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerPool.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/SystemInfo.h"
#include "engine/io/TrustedClock.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITest.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/data/DataManager.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GamePauseUI.h"
#include "game/ui/hud/GameUI.h"
#include "game/settings/GameSetting.h"

namespace {

using engine::Input;
using engine::TouchPhase;

// Wherever they run, these tests draw under SDL's off-screen driver.
const bool kOffscreen = setenv("SDL_VIDEODRIVER", "offscreen", 1) == 0;

// ---- the letterbox -------------------------------------------------------

struct FitCase {
    int windowW, windowH;
    Letterbox box;
};

// Shown by its window size in the test's name.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.windowW << "x" << c.windowH; }

class LetterboxFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFitTest, KeepsThePhonesProportionsCentredInTheWindow) {
    const FitCase& c = GetParam();
    const Letterbox box = Letterbox::Fit(c.windowW, c.windowH, 1080, 1920);
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.w, c.box.w);
    EXPECT_EQ(box.h, c.box.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFitTest,
                         ::testing::Values(FitCase{540, 960, {0, 0, 540, 960}},     // the same shape
                                           FitCase{400, 400, {87, 0, 225, 400}},    // wide: bars left and right
                                           FitCase{540, 1200, {0, 120, 540, 960}},  // tall: bars above and below
                                           FitCase{1920, 1080, {656, 0, 608, 1080}},
                                           FitCase{0, 300, {0, 0, 0, 0}}),  // a window with no room shows nothing
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::to_string(info.param.windowW) + "x" + std::to_string(info.param.windowH);
                         });

TEST(LetterboxTest, WindowPointsLandOnTheScreenWithItsOriginBottomLeft) {
    const Letterbox box = Letterbox::Fit(400, 400, 1080, 1920);  // 225 x 400 at x 87
    engine::Vector2 at;
    ASSERT_TRUE(box.ToScreen(87.0f + 112.0f, 200.0f, 1080, 1920, at));
    EXPECT_NEAR(at.x, 540.0f, 4.8f);  // one window pixel is 4.8 screen pixels
    EXPECT_NEAR(at.y, 960.0f, 4.8f);
    ASSERT_TRUE(box.ToScreen(87.0f, 0.0f, 1080, 1920, at));  // the top-left pixel
    EXPECT_LT(at.x, 4.8f);
    EXPECT_GT(at.y, 1920.0f - 4.8f);
    ASSERT_TRUE(box.ToScreen(311.0f, 399.0f, 1080, 1920, at));  // the bottom-right pixel
    EXPECT_GT(at.x, 1080.0f - 4.8f);
    EXPECT_LT(at.y, 4.8f);
    EXPECT_FALSE(box.ToScreen(86.0f, 200.0f, 1080, 1920, at));  // on a bar
    EXPECT_FALSE(box.ToScreen(312.0f, 200.0f, 1080, 1920, at));
    // A drag that leaves the picture is held to its edge.
    const engine::Vector2 held = box.ToScreenClamped(-50.0f, 500.0f, 1080, 1920);
    EXPECT_EQ(held.x, 0.0f);
    EXPECT_EQ(held.y, 0.0f);
}

// ---- events --------------------------------------------------------------

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
    }
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

void Push(SDL_Event e, const Window& window) {
    if (e.type == SDL_WINDOWEVENT) e.window.windowID = window.id();
    else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) e.key.windowID = window.id();
    else if (e.type == SDL_MOUSEMOTION) e.motion.windowID = window.id();
    else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = window.id();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Records the application's pause calls, as the game's components get them.
class PauseProbe : public engine::Component {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// A window under the off-screen driver, sized 400 x 400 so the picture has
// bars at its sides: 225 x 400 from x 87; the events of its opening dropped.
std::unique_ptr<Window> OpenSquareWindow() {
    std::string error;
    std::unique_ptr<Window> window = Window::Open(engine::Screen::width(), engine::Screen::height(), error);
    EXPECT_TRUE(window) << error;
    if (!window) return window;
    SDL_SetWindowSize(window->handle(), 400, 400);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    return window;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kOffscreen);
        window = OpenSquareWindow();
        ASSERT_TRUE(window);
    }

    // One frame as the whole run steps it: the front end's changes fed, then the frame.
    bool Step(engine::Application& app, WindowFrontEnd& front, InputLog* record = nullptr) {
        std::vector<engine::InputOp> ops;
        std::string end;
        const bool going = front.BeforeFrame(app.frameIndex(), ops, record, end);
        if (!going) {
            EXPECT_EQ(end, WindowFrontEnd::ClosedEnd);
            return false;
        }
        for (const engine::InputOp& op : ops) {
            engine::InputFeed::Feed(op);
            if (record) record->Add(app.frameIndex(), op);
        }
        app.Frame();
        front.AfterFrame();
        return true;
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, OpensAndPresentsWhatTheMainCameraSeesInTheLetterbox) {
    engine::Application app;
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(engine::Color::red);
    WindowFrontEnd front(*window, false);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(window->presented(), 1);
    // Drawn at the size the window shows it.
    EXPECT_EQ(front.picture().width, 225);
    EXPECT_EQ(front.picture().height, 400);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadBack(rgba, w, h)) << SDL_GetError();
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 400);
    const auto at = [&](int x, int y) { return std::vector<uint8_t>(&rgba[(y * w + x) * 4], &rgba[(y * w + x) * 4 + 3]); };
    EXPECT_EQ(at(200, 200), (std::vector<uint8_t>{255, 0, 0}));  // the camera's clear
    EXPECT_EQ(at(10, 200), (std::vector<uint8_t>{0, 0, 0}));     // a bar
    EXPECT_EQ(at(390, 10), (std::vector<uint8_t>{0, 0, 0}));

    // A window larger than the phone's screen shows the phone's resolution, scaled up.
    SDL_SetWindowSize(window->handle(), 1200, 2000);
    front.Show();
    EXPECT_EQ(front.picture().width, engine::Screen::width());
    EXPECT_EQ(front.picture().height, engine::Screen::height());
    SDL_SetWindowSize(window->handle(), 400, 400);

    // Without a camera the picture is black, and still presented.
    engine::Destroy(go);
    app.Frame();
    front.Show();
    EXPECT_EQ(window->presented(), 3);
    ASSERT_TRUE(window->ReadBack(rgba, w, h));
    EXPECT_EQ(at(200, 200), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(WindowTest, TheMouseIsTheTouchScreenFrameByFrame) {
    engine::Application app;
    WindowFrontEnd front(*window, false);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 200, 200), *window);
    ASSERT_TRUE(Step(app, front));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 540.0f, 5.0f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 960.0f, 5.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first touch drives the mouse

    // Two moves within one frame: the touch shows the latter.
    Push(Mouse(SDL_MOUSEMOTION, 220, 200), *window);
    Push(Mouse(SDL_MOUSEMOTION, 240, 100), *window);
    ASSERT_TRUE(Step(app, front));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).position.x, (240.5f - 87.0f) / 225.0f * 1080.0f, 0.01f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, (1.0f - 100.5f / 400.0f) * 1920.0f, 0.01f);

    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // A drag onto the bar is held to the picture's edge.
    Push(Mouse(SDL_MOUSEMOTION, 5, 100), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(Input::GetTouch(0).position.x, 0.0f);

    Push(Mouse(SDL_MOUSEBUTTONUP, 5, 100), *window);
    ASSERT_TRUE(Step(app, front));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(Input::touchCount(), 0);

    // A press on a bar, or with another button, touches nothing.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 20, 200), *window);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 200, 200, SDL_BUTTON_RIGHT), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(Input::touchCount(), 0);
    Push(Mouse(SDL_MOUSEMOTION, 200, 210), *window);
    Push(Mouse(SDL_MOUSEBUTTONUP, 20, 200), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(Input::touchCount(), 0);
}

// A 1080 x 1920 screen point in the 400 x 400 test window: the picture is
// 225 x 400 from x 87, rows from the top.
std::pair<int, int> WindowPixelOf(engine::Vector2 point) {
    return {static_cast<int>(87.0f + point.x / 1080.0f * 225.0f), static_cast<int>((1.0f - point.y / 1920.0f) * 400.0f)};
}

TEST_F(WindowTest, AMouseClickPressesTheButtonUnderIt) {
    engine::Application app;
    engine::Screen::SetResolution(1080, 1920);
    engine::GameObject* screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
    screen->AddComponent<engine::Canvas>();
    screen->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* button = engine::GameObject::CreateWith<engine::RectTransform>("Confirm", screen->transform());
    auto* rect = dynamic_cast<engine::RectTransform*>(button->transform());
    rect->SetSizeDelta({400, 200});
    rect->SetAnchoredPosition({0, 440});  // centred at (540, 1400) on the screen
    button->AddComponent<engine::Image>();
    int clicks = 0;
    button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    WindowFrontEnd front(*window, false);
    ASSERT_TRUE(Step(app, front));
    // The raycast finds the button where the mouse will press.
    const engine::Vector2 point = engine::UITest::ScreenCenterOf(button);
    ASSERT_EQ(engine::EventSystem::current()->RaycastTop(point), button);
    const auto [x, y] = WindowPixelOf(point);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(clicks, 0);
    Push(Mouse(SDL_MOUSEBUTTONUP, x, y), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(clicks, 1);
    // A click beside it presses nothing.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y + 100), *window);
    ASSERT_TRUE(Step(app, front));
    Push(Mouse(SDL_MOUSEBUTTONUP, x, y + 100), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(clicks, 1);
}

// The confirmation dialog as the game shows it, from its template, confirmed
// by a mouse click on its confirm button in the window.
TEST_F(WindowTest, AMouseClickConfirmsADialogFromItsTemplate) {
    engine::Application app;
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    game::GameSetting::ResetInstance();
    engine::Screen::SetResolution(1080, 1920);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    int confirmed = 0;
    game::QuesUI::Show("Title", "Sure?", [&](game::QuesUI* dialog) {
        ++confirmed;
        dialog->Hide();
    });
    game::QuesUI* dialog = game::QuesUI::instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->confirmButton.get(), nullptr) << "the template gives the dialog its confirm button";
    WindowFrontEnd front(*window, false);
    ASSERT_TRUE(Step(app, front));
    engine::GameObject* confirm = dialog->confirmButton->gameObject();
    const engine::Vector2 point = engine::UITest::ScreenCenterOf(confirm);
    engine::GameObject* hit = engine::EventSystem::current()->RaycastTop(point);
    bool onConfirm = false;
    for (const engine::Transform* t = hit ? hit->transform() : nullptr; t && !onConfirm; t = t->parent())
        onConfirm = t->gameObject() == confirm;
    ASSERT_TRUE(onConfirm) << "the raycast finds " << (hit ? hit->name : std::string("nothing"));
    const auto [x, y] = WindowPixelOf(point);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y), *window);
    ASSERT_TRUE(Step(app, front));
    Push(Mouse(SDL_MOUSEBUTTONUP, x, y), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->visible());
    game::QuesUI::DelInstance();
    game::GameSetting::ResetInstance();
    engine::Resources::SetRoot(previousRoot);
}

TEST_F(WindowTest, KeysMoveTheAxesAndHoldTheNamedButtons) {
    engine::Application app;
    WindowFrontEnd front(*window, false);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_W), *window);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), *window);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Act1"));

    // A key the system repeats changes nothing.
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1), *window);
    Push(Key(SDL_KEYUP, SDL_SCANCODE_W), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_TRUE(Input::GetButton("Act1"));
    EXPECT_FALSE(Input::GetButtonDown("Act1"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);

    Push(Key(SDL_KEYUP, SDL_SCANCODE_SPACE), *window);
    Push(Key(SDL_KEYUP, SDL_SCANCODE_LEFT), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_TRUE(Input::GetButtonUp("Act1"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // Each bound key presses its button in the frame after it, once.
    const std::map<SDL_Scancode, const char*> buttons{
        {SDL_SCANCODE_J, "Act1"}, {SDL_SCANCODE_K, "Act2"}, {SDL_SCANCODE_LSHIFT, "Act2"}, {SDL_SCANCODE_U, "Act4"},
        {SDL_SCANCODE_I, "Act5"}, {SDL_SCANCODE_O, "Act6"}, {SDL_SCANCODE_P, "Act7"},      {SDL_SCANCODE_E, "PowerUp"}};
    for (const auto& [code, name] : buttons) {
        SCOPED_TRACE(name);
        Push(Key(SDL_KEYDOWN, code), *window);
        ASSERT_TRUE(Step(app, front));
        EXPECT_TRUE(Input::GetButtonDown(name));
        Push(Key(SDL_KEYUP, code), *window);
        ASSERT_TRUE(Step(app, front));
        EXPECT_TRUE(Input::GetButtonUp(name));
    }

    // Two keys of one button: it is held until both are up; a key up never pressed does nothing.
    Push(Key(SDL_KEYUP, SDL_SCANCODE_K), *window);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT), *window);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_K), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_TRUE(Input::GetButtonDown("Act2"));
    Push(Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_TRUE(Input::GetButton("Act2"));
    Push(Key(SDL_KEYUP, SDL_SCANCODE_K), *window);
    ASSERT_TRUE(Step(app, front));
    EXPECT_TRUE(Input::GetButtonUp("Act2"));
}

TEST_F(WindowTest, LosingTheFocusPausesTheGameAndLetsGoOfEverything) {
    engine::Application app;
    auto* probe = engine::GameObject::Create("probe")->AddComponent<PauseProbe>();
    WindowFrontEnd front(*window, false);
    InputLog record;
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 200, 200), *window);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_D), *window);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), *window);
    ASSERT_TRUE(Step(app, front, &record));
    ASSERT_EQ(Input::touchCount(), 1);
    const long long before = app.frameIndex();

    // Sent to the background and back before the next frame: no frame passes between.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), *window);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), *window);
    ASSERT_TRUE(Step(app, front, &record));
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(app.frameIndex(), before + 1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetButtonUp("Act1"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(front.paused());

    // The log keeps the pause where it happened, so a replay pauses there too.
    const std::string text = record.Text();
    EXPECT_NE(text.find("ApplicationPause 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ApplicationPause 0\n"), std::string::npos) << text;
    std::string error;
    auto back = InputLog::Parse(text, error);
    ASSERT_TRUE(back) << error;
    probe->calls.clear();
    back->FeedUpTo(before + 1);
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));

    // Closing while in the background ends the run without another frame.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), *window);
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE), *window);
    EXPECT_FALSE(Step(app, front));
    EXPECT_EQ(app.frameIndex(), before + 1);
}

TEST_F(WindowTest, WatchingAReplayLeavingTheWindowPausesNothing) {
    engine::Application app;
    auto* probe = engine::GameObject::Create("probe")->AddComponent<PauseProbe>();
    WindowFrontEnd front(*window, false);
    front.SetWatching(true);
    InputLog record;
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), *window);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), *window);
    ASSERT_TRUE(Step(app, front, &record));
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_TRUE(record.entries().empty());
}

// ---- whole runs ----------------------------------------------------------

// Where the player's fighter stands, after a frame.
engine::Vector3 PlayerAt() {
    const game::GameManager* run = game::GameManager::instance();
    const game::MonsterController* player = run ? run->player.get() : nullptr;
    return player ? player->transform()->position() : engine::Vector3();
}

// A front end whose person is a list of events, pushed at their frames; it
// notes the player's way.
class ScriptedWindow : public WindowFrontEnd {
public:
    using WindowFrontEnd::WindowFrontEnd;
    std::multimap<long long, SDL_Event> events;  // by frames played
    const Window* window = nullptr;
    std::vector<engine::Vector3> trail;

    bool standPanel = false;  // the pause panel the in-run interface will hold, stood by hand
    // A mouse click on what the function finds, pressed at the frame and let go the next.
    std::multimap<long long, std::function<engine::GameObject*()>> clicks;
    std::vector<std::string> clicked;  // the names of what was clicked, in order

    bool BeforeFrame(long long frame, std::vector<engine::InputOp>& ops, InputLog* record, std::string& end) override {
        if (standPanel && !game::GamePauseUI::instance())
            engine::GameObject::Create("GamePauseUI")->AddComponent<game::GamePauseUI>();
        const auto [from, to] = events.equal_range(framesPlayed());
        for (auto it = from; it != to; ++it) Push(it->second, *window);
        const auto [first, last] = clicks.equal_range(framesPlayed());
        for (auto it = first; it != last; ++it)
            if (engine::GameObject* target = it->second()) {
                const auto [x, y] = WindowPixelOf(engine::UITest::ScreenCenterOf(target));
                Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y), *window);
                events.insert({framesPlayed() + 1, Mouse(SDL_MOUSEBUTTONUP, x, y)});
                clicked.push_back(target->name);
            }
        return WindowFrontEnd::BeforeFrame(frame, ops, record, end);
    }
    void AfterFrame() override {
        WindowFrontEnd::AfterFrame();
        trail.push_back(PlayerAt());
        const game::GameManager* run = game::GameManager::instance();
        const game::MonsterController* player = run ? run->player.get() : nullptr;
        inBattle.push_back(player && player->battle);
        const game::GamePauseUI* panel = game::GamePauseUI::instance();
        panelShown.push_back(panel && panel->shown);
        gameTime.push_back(engine::Time::time());
    }
    std::vector<bool> inBattle, panelShown;  // after each frame
    std::vector<float> gameTime;
};

// No window: it feeds nothing (the replayed log does) and only notes the player's way.
class Trail : public RunFrontEnd {
public:
    std::vector<engine::Vector3> trail;
    bool BeforeFrame(long long, std::vector<engine::InputOp>&, InputLog*, std::string&) override { return true; }
    void AfterFrame() override { trail.push_back(PlayerAt()); }
};

// A whole run in the window: the window of WindowTest, the folders of WholeRunFixture.
class WindowRunTest : public WholeRunFixture {
protected:
    void SetUp() override {
        WholeRunFixture::SetUp();
        window = OpenSquareWindow();
        ASSERT_TRUE(window);
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowRunTest, ClosingTheWindowEndsTheRunAndWritesTheSave) {
    ScriptedWindow front(*window, false);
    front.window = window.get();
    front.events.insert({60, WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    const RunOutcome run = Play(7, 30.0f, "closed", nullptr, nullptr, &front);
    ASSERT_TRUE(run.played) << run.error;
    EXPECT_EQ(run.end, WindowFrontEnd::ClosedEnd);
    EXPECT_EQ(run.frames, 60);
    EXPECT_EQ(front.framesPlayed(), 60);
    EXPECT_EQ(window->presented(), 60);
    EXPECT_TRUE(run.savedOnExit);

    // The save file holds the settled account, for the next session to load.
    EXPECT_TRUE(std::filesystem::exists(base / "closed" / "data.txt"));
    engine::Application later;
    game::DataManager* data = game::DataManager::NewInstance();
    bool loaded = false;
    data->Login([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(data->data->game.saves.empty()) << "the closed run was settled";
    EXPECT_GE(data->GetMaxTotalFloor(), 1);
}

TEST_F(WindowRunTest, LeavingTheWindowInAFightOpensThePausePanel) {
    ScriptedWindow front(*window, false);
    front.window = window.get();
    front.standPanel = true;
    front.events.insert({30, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    front.events.insert({30, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    front.events.insert({40, WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    const RunOutcome run = Play(7, 30.0f, "paused", nullptr, nullptr, &front);
    ASSERT_TRUE(run.played) << run.error;
    ASSERT_EQ(front.panelShown.size(), 40u);
    ASSERT_TRUE(front.inBattle[29]) << "the run's first room is a fight";
    EXPECT_FALSE(front.panelShown[29]);
    EXPECT_TRUE(front.panelShown[30]);  // shown before frame 30 ran, and it stays
    EXPECT_TRUE(front.panelShown[39]);
}

TEST_F(WindowRunTest, ARunRecordedInTheWindowReplaysHeadlessToTheSameDigest) {
    ScriptedWindow front(*window, false);
    front.window = window.get();
    // The joystick's finger pushed up and right, the attack held, keys walking
    // left, a trip to the background, then the window closed.
    const int stickX = 87 + 38, stickY = 400 - 31;  // the pilot's resting place for the stick, in window pixels
    front.events.insert({5, Mouse(SDL_MOUSEBUTTONDOWN, stickX, stickY)});
    front.events.insert({8, Mouse(SDL_MOUSEMOTION, stickX + 10, stickY - 12)});
    front.events.insert({9, Mouse(SDL_MOUSEMOTION, stickX + 18, stickY - 18)});
    front.events.insert({10, Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)});
    front.events.insert({70, Mouse(SDL_MOUSEBUTTONUP, stickX + 18, stickY - 18)});
    front.events.insert({72, Key(SDL_KEYDOWN, SDL_SCANCODE_A)});
    front.events.insert({100, Key(SDL_KEYUP, SDL_SCANCODE_A)});
    front.events.insert({100, Key(SDL_KEYDOWN, SDL_SCANCODE_K)});
    front.events.insert({104, Key(SDL_KEYUP, SDL_SCANCODE_K)});
    front.events.insert({110, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    front.events.insert({110, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    front.events.insert({130, Key(SDL_KEYUP, SDL_SCANCODE_SPACE)});
    front.events.insert({150, WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    InputLog record;
    const RunOutcome windowed = Play(7, 30.0f, "window", nullptr, &record, &front);
    ASSERT_TRUE(windowed.played) << windowed.error;
    EXPECT_EQ(windowed.end, WindowFrontEnd::ClosedEnd);
    ASSERT_EQ(front.framesPlayed(), 150);

    // Every kind of change the window made is in the log.
    const std::string text = record.Text();
    for (const char* kind : {"TouchBegin", "TouchMove", "TouchEnd", "PressKey", "ReleaseKey", "PressButton",
                             "ReleaseButton", "ApplicationPause"})
        EXPECT_NE(text.find(kind), std::string::npos) << kind << "\n" << text;

    std::string error;
    auto replay = InputLog::Parse(text, error);
    ASSERT_TRUE(replay) << error;
    Trail headlessTrail;
    const RunOutcome headless = Play(7, static_cast<float>(front.framesPlayed()) / 60.0f, "headless", &*replay, nullptr,
                                     &headlessTrail);
    ASSERT_TRUE(headless.played) << headless.error;
    EXPECT_EQ(headless.frames, windowed.frames);
    EXPECT_EQ(headless.digest, windowed.digest);
    // Frame by frame the player went the same way, and it did go somewhere.
    ASSERT_EQ(headlessTrail.trail.size(), front.trail.size());
    for (size_t i = 0; i < front.trail.size(); ++i) {
        EXPECT_EQ(headlessTrail.trail[i].x, front.trail[i].x) << "frame " << i;
        EXPECT_EQ(headlessTrail.trail[i].y, front.trail[i].y) << "frame " << i;
        EXPECT_EQ(headlessTrail.trail[i].z, front.trail[i].z) << "frame " << i;
    }
    ASSERT_FALSE(front.trail.empty());
    EXPECT_GT((front.trail.back() - front.trail.front()).magnitude(), 0.5f);
}

} // namespace

TEST_F(WindowRunTest, APersonPausesAndResumesWithTheMouse) {
    ScriptedWindow front(*window, false);
    front.window = window.get();
    front.clicks.insert({90, []() -> engine::GameObject* {
        game::GameUI* ui = game::GameUI::instance();
        return ui ? ui->uiRefs.pause.get() : nullptr;
    }});
    front.clicks.insert({120, []() -> engine::GameObject* {
        game::GamePauseUI* panel = game::GamePauseUI::instance();
        return panel ? panel->resumeButton.get() : nullptr;
    }});
    front.events.insert({150, WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    const RunOutcome run = Play(7, 30.0f, "pause-resume", nullptr, nullptr, &front);
    ASSERT_TRUE(run.played) << run.error;
    ASSERT_EQ(front.clicked.size(), 2u) << "the pause button and the panel's resume button were on screen";
    ASSERT_EQ(front.panelShown.size(), 150u);
    EXPECT_FALSE(front.panelShown[89]);
    EXPECT_TRUE(front.panelShown[95]) << "the pause button opened the panel";
    EXPECT_TRUE(front.panelShown[119]);
    EXPECT_FALSE(front.panelShown[125]) << "resume closed it";
    // Game time stood while the panel showed and goes on after.
    EXPECT_EQ(front.gameTime[100], front.gameTime[118]);
    EXPECT_GT(front.gameTime[145], front.gameTime[126]);
}
