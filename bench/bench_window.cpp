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

// The busy fight, a frame played between iterations, drawn as wide as the
// benchmark's argument (the phone's 1080, or a window half that) in the
// phone's shape; with a window, uploaded too.
void DrawFight(benchmark::State& state, bench_fight::FightScene& scene, Window* window) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        state.SkipWithError("the rig has no main camera");
        return;
    }
    const int width = static_cast<int>(state.range(0));
    engine::RenderTexture picture(width, width * engine::Screen::height() / engine::Screen::width());
    picture.Create();
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill();
        scene.app.Frame();
        state.ResumeTiming();
        engine::RenderScreenPicture(*camera, picture);
        if (window) window->Upload(picture);
    }
    state.counters["pixels"] = static_cast<double>(picture.width) * picture.height;
}

// Render and upload: what each frame of the window adds to the game's frame.
void BM_WindowFrameOfFight(benchmark::State& state) {
    bench_fight::FightScene scene;
    const std::unique_ptr<Window> window = OpenWindow(state);
    if (window) DrawFight(state, scene, window.get());
}
BENCHMARK(BM_WindowFrameOfFight)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// The drawing alone.
void BM_ScreenPictureOfFight(benchmark::State& state) {
    bench_fight::FightScene scene;
    DrawFight(state, scene, nullptr);
}
BENCHMARK(BM_ScreenPictureOfFight)->Arg(1080)->Unit(benchmark::kMillisecond);

// The upload alone of a picture already drawn (0), and the present of an
// uploaded texture (1): off screen SDL's software renderer scales it into the
// window there, which a GPU does elsewhere.
void BM_WindowUploadOrPresent(benchmark::State& state) {
    const std::unique_ptr<Window> window = OpenWindow(state);
    if (!window) return;
    engine::RenderTexture picture(engine::Screen::width(), engine::Screen::height());
    picture.Create();
    window->Upload(picture);
    const bool present = state.range(0) == 1;
    for (auto _ : state) {
        if (present) window->PresentAgain();
        else window->Upload(picture);
    }
}
BENCHMARK(BM_WindowUploadOrPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
