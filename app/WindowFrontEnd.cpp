#include "WindowFrontEnd.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Screen.h"

WindowFrontEnd::WindowFrontEnd(Window& window, bool paced) : window_(window), paced_(paced) {
    picture_.name = "Window";
}

void WindowFrontEnd::Pause(bool paused, long long frame, std::vector<engine::InputOp>& ops, InputLog* record) {
    if (paused == paused_) return;
    paused_ = paused;
    // As a phone sent to the background: the fingers and keys are gone.
    if (paused) input_.ReleaseAll(ops);
    if (watching_) return;
    engine::Application::SetPaused(paused);
    if (record) record->AddPause(frame, paused);
}

bool WindowFrontEnd::Handle(const SDL_Event& event, long long frame, std::vector<engine::InputOp>& ops,
                            InputLog* record) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return false;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: Pause(true, frame, ops, record); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Pause(false, frame, ops, record); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: window_.PresentAgain(); break;
        default: break;
        }
        return true;
    }
    input_.Translate(event, window_.letterbox(), engine::Screen::width(), engine::Screen::height(), ops);
    return true;
}

bool WindowFrontEnd::BeforeFrame(long long frame, std::vector<engine::InputOp>& ops, InputLog* record,
                                 std::string& end) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!Handle(event, frame, ops, record)) {
            end = ClosedEnd;
            return false;
        }
    // In the background the game steps no frames until it is back.
    while (paused_) {
        if (!SDL_WaitEvent(&event) || !Handle(event, frame, ops, record)) {
            end = ClosedEnd;
            return false;
        }
    }
    ++framesPlayed_;
    return true;
}

void WindowFrontEnd::Show() {
    // Drawn at the size it is shown, at most the phone's: a window smaller
    // than the phone's screen costs fewer pixels and needs no scaling down.
    const Letterbox shown = window_.drawnLetterbox();
    const bool smaller = shown.w > 0 && shown.w < engine::Screen::width();
    picture_.width = smaller ? shown.w : engine::Screen::width();
    picture_.height = smaller ? shown.h : engine::Screen::height();
    picture_.Create();
    if (engine::Camera* camera = engine::Camera::main()) engine::RenderScreenPicture(*camera, picture_);
    else std::fill(picture_.pixels().begin(), picture_.pixels().end(), engine::Color32(0, 0, 0, 255));
    window_.Present(picture_);
}

void WindowFrontEnd::AfterFrame() {
    Show();
    Pace();
}

void WindowFrontEnd::Pace() {
    if (!paced_) return;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / 60;
    const uint64_t now = SDL_GetPerformanceCounter();
    // Behind by more than a frame (a slow frame, a drag of the window): start the beat anew.
    if (nextTick_ == 0 || now > nextTick_ + period) nextTick_ = now;
    if (nextTick_ > now) SDL_Delay(static_cast<uint32_t>((nextTick_ - now) * 1000 / frequency));
    nextTick_ += period;
}
