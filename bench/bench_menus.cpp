/*
 * Times the listing of a thousand owned monsters, the building of the hub with its first picture,
 * and the drawing of a hub that already stands. The list benchmark needs no menu: it fills a local
 * UserData, puts a species table into MonsterBook and calls the carousel's GetData directly. The
 * two hub benchmarks share a rig that logs in on a temporary folder under a pinned clock, then
 * builds the menu and draws it into one picture. Data path, clock, DataManager and MonsterBook are
 * set through static calls and outlive a benchmark's locals, so each user resets them at its end.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/io/TrustedClock.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/data/UserData.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/MonsterCarouselContents.h"

using namespace game;

namespace {

// The hub's carousel contents over 1,000 owned monsters of four species:
// the colour filter, the view's ranking and the sort by heart, the mode
// with the most rules. Budget: 2 ms.
void BM_ThousandMonstersListedAndSorted(benchmark::State& state) {
    engine::Application app;
    std::vector<std::shared_ptr<MonsterFacts>> species;
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_shared<MonsterFacts>();
        s->defaultHeartType = i % 2 ? MonsterFacts::HeartType::Respect : MonsterFacts::HeartType::Weak;
        s->type = static_cast<MonsterFacts::Type>(i);
        species.push_back(s);
    }
    MonsterBook::Set(species);
    UserData user;
    user.monster.monsters.clear();
    // The cycles of 4, 7 and 3 share no factor, so all 84 mixes of species, loyalty and colour
    // occur. Loyalty runs from -4 to 2.
    for (int i = 0; i < 1000; ++i) {
        MonsterData::MyMonster mine;
        mine.monster.id = 1 + i % 4;
        mine.monster.loyalty = i % 7 - 4;
        mine.monster.colorA = 1 + i % 3;
        // 7919 and 1000 share no factor, so the thousand birthdays all differ and come out of
        // order: offsets 0, 919, 838 and so on.
        mine.birthday = 1700000000 + (i * 7919) % 1000;
        user.monster.monsters.push_back(mine);
    }
    // Only loyalty 1 and 2 give -2, which is 285 of the 1,000 monsters; the others give 1.
    const MonIconHorScrollView::RankingFunc ranking = [](const MonIconHorScrollView::MonPreArgs& a) {
        return a.data.monster.loyalty > 0 ? -2 : 1;
    };
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto entries = MonsterCarouselContents::GetData(user, 2, ranking, 4);
        listed = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = static_cast<double>(listed);
    MonsterBook::Set({});
}
BENCHMARK(BM_ThousandMonstersListedAndSorted)->Iterations(500)->Unit(benchmark::kMillisecond);

// The hub over the sample assets and a logged-in account of a dozen monsters.
struct HubRig {
    // Declared first, so it is destroyed last, after the destructor body has removed the
    // DataManager.
    engine::Application app;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "md-bench-hub";
    engine::RenderTexture picture{1080, 1920};

    HubRig() {
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        engine::Screen::SetResolution(1080, 1920);
        // A run that was cut short may have left its folder behind; it must go before the login,
        // or old data could join this account.
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        engine::TrustedClock::Pin(1700000000);
        DataManager* data = DataManager::NewInstance();
        data->Login(nullptr);
        // Twelve is 4 times 3, so each pair of id and loyalty (-1, 0, 1) occurs exactly once.
        for (int i = 0; i < 12; ++i) {
            MonsterData::MyMonster mine;
            mine.monster.id = 1 + i % 4;
            mine.monster.loyalty = i % 3 - 1;
            mine.birthday = 1000 + i;
            data->data->monster.monsters.push_back(mine);
        }
        data->Save();
        app.Frame();
    }
    ~HubRig() {
        // The manager goes while the data path still points at the temporary folder, and the
        // folder itself is deleted last.
        DataManager::DelInstance();
        engine::TrustedClock::Unpin();
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
    }
    MenuUI* Build() {
        const auto layout = engine::Resources::Load<engine::Template>("Templates/UI/MenuUI");
        MenuUI* menu = engine::Instantiate(*layout)->GetComponent<MenuUI>();
        app.Frame();  // its start: the login's answer fills it
        return menu;
    }
    void Draw(MenuUI* menu) {
        engine::Canvas2D surface(picture);
        for (engine::Canvas* canvas : menu->gameObject()->GetComponentsInChildren<engine::Canvas>(false))
            if (canvas->isRootCanvas()) engine::UIRenderer::Draw(*canvas, surface);
    }
};

// The hub made from its template, its first frame (carousel, monster view,
// model) and its first picture. Budget: 30 ms.
void BM_HubBuiltColdAndDrawnFirst(benchmark::State& state) {
    HubRig rig;
    for (auto _ : state) {
        MenuUI* menu = rig.Build();
        rig.Draw(menu);
        benchmark::DoNotOptimize(rig.picture.pixels().data());
        state.PauseTiming();
        // Teardown is left out of the time, but must happen on each pass, or up to 20 hubs would
        // stand at once and later builds would run in a fuller scene.
        engine::DestroyImmediate(menu->gameObject());
        rig.app.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HubBuiltColdAndDrawnFirst)->Iterations(20)->Unit(benchmark::kMillisecond);

// The built hub drawn again, a frame played between. Budget: 4 ms.
void BM_HubRedrawn(benchmark::State& state) {
    HubRig rig;
    MenuUI* menu = rig.Build();
    // The first picture is drawn before the loop, so its one-time costs stay out of the redraw
    // figure.
    rig.Draw(menu);
    for (auto _ : state) {
        state.PauseTiming();
        rig.app.Frame();
        state.ResumeTiming();
        rig.Draw(menu);
        benchmark::DoNotOptimize(rig.picture.pixels().data());
    }
}
BENCHMARK(BM_HubRedrawn)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
