// The window's cost per frame: the busy fight's screen drawn at the phone's
// resolution (the game camera's picture and the interface) and uploaded into
// the window's streaming texture (target 4 ms on one core, so 60 frames a
// second hold beside the game's own frame); its halves and the present
// apart. Without a display it runs under SDL's off-screen driver.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Screen.h"

#include "FightScene.h"

namespace {

std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    std::unique_ptr<Window> window = Window::Open(engine::Screen::width(), engine::Screen::height(), error);
    if (!window) state.SkipWithError(("no window: " + error).c_str());
    return window;
}

// Render and upload: what each frame of the window adds to the game's frame.
void BM_WindowFrameOfFight(benchmark::State& state) {
    bench_fight::FightScene scene;
    engine::Camera* camera = engine::Camera::main();
    const std::unique_ptr<Window> window = OpenWindow(state);
    if (!window || !camera) {
        if (!camera) state.SkipWithError("the rig has no main camera");
        return;
    }
    engine::RenderTexture picture(engine::Screen::width(), engine::Screen::height());
    picture.Create();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill();
        scene.app.Frame();
        state.ResumeTiming();
        engine::RenderScreenPicture(*camera, picture);
        window->Upload(picture);
    }
    state.counters["pixels"] = static_cast<double>(picture.width) * picture.height;
}
BENCHMARK(BM_WindowFrameOfFight)->Unit(benchmark::kMillisecond);

// The drawing alone: the screen's picture of the fight at the phone's resolution.
void BM_ScreenPictureOfFight(benchmark::State& state) {
    bench_fight::FightScene scene;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        state.SkipWithError("the rig has no main camera");
        return;
    }
    engine::RenderTexture target(engine::Screen::width(), engine::Screen::height());
    target.Create();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill();
        scene.app.Frame();
        state.ResumeTiming();
        engine::RenderScreenPicture(*camera, target);
    }
}
BENCHMARK(BM_ScreenPictureOfFight)->Unit(benchmark::kMillisecond);

// The upload alone, of a picture already drawn.
void BM_WindowUpload(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenWindow(state);
    if (!window) return;
    engine::RenderTexture picture(engine::Screen::width(), engine::Screen::height());
    picture.Create();
    for (auto _ : state) window->Upload(picture);
}
BENCHMARK(BM_WindowUpload)->Unit(benchmark::kMillisecond);

// The present of an uploaded texture: off screen SDL's software renderer
// scales it into the window, which a GPU does elsewhere.
void BM_WindowPresent(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenWindow(state);
    if (!window) return;
    engine::RenderTexture picture(engine::Screen::width(), engine::Screen::height());
    picture.Create();
    window->Upload(picture);
    for (auto _ : state) window->PresentAgain();
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
