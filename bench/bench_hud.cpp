// The in-run interface made from the game scene's template: its per-frame
// poll over a full 7 x 7 minimap with every cell discovered (no target set),
// and 100 damage numbers shown in one frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"

namespace {

using RoomType = game::GameSettingLevelTypes::Level::Room::Type;

// The interface from its sample template, polling a run whose floor is all
// discovered; none (the benchmark skipped) without the template.
game::GameUI* SampleHud(benchmark::State& state) {
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    engine::Screen::SetResolution(1080, 1920);
    auto layout = engine::Resources::Load<engine::Template>("Templates/UI/GameUI");
    engine::GameObject* made = layout ? engine::Instantiate(*layout) : nullptr;
    game::GameUI* ui = made ? made->GetComponent<game::GameUI>() : nullptr;
    if (!ui) {
        state.SkipWithError("no template Templates/UI/GameUI");
        return nullptr;
    }
    auto* run = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>()->SetOrthographic(true);
    const int32_t width = ui->floorWidth > 0 ? ui->floorWidth : 7;
    const int32_t height = ui->floorHeight > 0 ? ui->floorHeight : 7;
    ui->floorWidth = width;
    ui->floorHeight = height;
    run->cells.assign(static_cast<size_t>(width), std::vector<game::GameManager::RoomCell>(static_cast<size_t>(height)));
    const RoomType kinds[] = {RoomType::Fight, RoomType::Shop, RoomType::Hidden, RoomType::Meet, RoomType::Luck};
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) {
            game::GameManager::RoomCell& c = run->cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
            c.x = x;
            c.y = y;
            c.type = kinds[(x + y) % 5];
            c.discover = true;
            c.explored = (x + y) % 2 == 0;
            c.cleared = c.explored;
            c.toLeft = x > 0;
            c.toRight = x < width - 1;
            c.toTop = y < height - 1;
            c.toDown = y > 0;
        }
    run->curX = 3;
    run->curY = 3;
    run->targetPoint = {width - 1, height - 1};
    ui->game = run;
    ui->dirty = false;
    return ui;
}

// One frame of the interface's own work: minimap, fills, boss bar, charge, title.
void BM_HudFrameFullMinimap(benchmark::State& state) {
    engine::Application app;
    game::GameUI* ui = SampleHud(state);
    if (!ui) return;
    app.Frame();  // started, its animator ready
    ui->game = engine::GameObject::Find("GameManager")->GetComponent<game::GameManager>();
    ui->Update();  // the first picture is drawn; the frames after redraw it
    for (auto _ : state) {
        ui->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HudFrameFullMinimap)->Unit(benchmark::kMicrosecond);

// 100 damage numbers in one frame, from pools already grown to that size.
void BM_HudHundredDamageNumbers(benchmark::State& state) {
    engine::Application app;
    game::GameUI* ui = SampleHud(state);
    if (!ui) return;
    const auto hundred = [&] {
        for (int i = 0; i < 100; ++i) ui->ShowDamage(100 + i, static_cast<float>(i % 3) * 100.0f, engine::Vector3());
    };
    hundred();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& pool : ui->damageTexts)
            for (auto& shown : pool.cache)
                if (shown.root) shown.root->SendMessage("OnDamageNumberDone");  // ended: free for the next frame
        state.ResumeTiming();
        hundred();
    }
}
BENCHMARK(BM_HudHundredDamageNumbers)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
