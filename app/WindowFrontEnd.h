#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Window.h"
#include "WindowInput.h"
#include "WholeRun.h"
#include "engine/render/Texture.h"

// The whole run played in a window: before each frame it takes the window's
// events (the mouse and keys as input changes, the focus as the
// application's pause, a close as the end of the run), after each frame it
// draws what the game camera and the interface show, at the size the window
// shows it (at most the phone's screen), and presents it, paced to 60 frames
// a second. The game steps its fixed frames as headless.
class WindowFrontEnd : public RunFrontEnd {
public:
    static constexpr const char* ClosedEnd = "left: the window was closed";

    // paced false runs the frames as fast as they come (tests, benchmarks).
    explicit WindowFrontEnd(Window& window, bool paced = true);

    bool BeforeFrame(long long frame, std::vector<engine::InputOp>& ops, InputLog* record, std::string& end) override;
    void AfterFrame() override;

    // A replayed log plays the run: the window only shows it, and leaving it
    // stops the frames without pausing the game the log did not pause.
    void SetWatching(bool watching) { watching_ = watching; }

    // Draws the screen's picture and presents it (AfterFrame without the pace).
    void Show();
    const engine::RenderTexture& picture() const { return picture_; }
    bool paused() const { return paused_; }
    // Frames handed over so far (BeforeFrame calls that went on).
    long long framesPlayed() const { return framesPlayed_; }

private:
    // One window event; false when it closes the window.
    bool Handle(const SDL_Event& event, long long frame, std::vector<engine::InputOp>& ops, InputLog* record);
    void Pause(bool paused, long long frame, std::vector<engine::InputOp>& ops, InputLog* record);
    void Pace();

    Window& window_;
    WindowInput input_;
    engine::RenderTexture picture_;
    bool paced_;
    bool paused_ = false;
    bool watching_ = false;
    long long framesPlayed_ = 0;
    uint64_t nextTick_ = 0;
};
