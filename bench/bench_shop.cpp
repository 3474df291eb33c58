/*
 * Times two pieces of work of the shop screen: listing many formulas through a filter and a sort,
 * and ticking the countdowns of the visible cards. The listing works on plain FormulaView values
 * and needs no application, while the cards need the application, the asset root, the settings and
 * the language in place before the template is loaded. Both build their data ahead of the timed
 * loop and take their prices from one helper.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/ui/Canvas.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/ShopCell.h"
#include "game/ui/menus/ShopUI.h"

using namespace game;

namespace {

// A price with a single medal entry and the rest left at its defaults. Each call makes a new
// object, so no two formulas share one.
std::shared_ptr<FormulaView::Param> Medals(int32_t count) {
    auto p = std::make_shared<FormulaView::Param>();
    p->medal.resize(1);
    p->medal[0].count = count;
    return p;
}

// The shop's listing of 1,000 formulas under a three-resource filter and
// the discount sort (the sort that computes the most per formula).
// Budget: 1 ms.
void BM_ThousandFormulasFilteredAndSorted(benchmark::State& state) {
    std::vector<FormulaView> all;
    for (int32_t i = 0; i < 1000; ++i) {
        FormulaView f;
        f.idx = i;
        // Runs from -1 to 15 and starts over at i = 17, so many formulas tie on it.
        f.setting.order = i % 17 - 1;
        // The cycles of 4 and 5 meet in every pairing within 20 formulas, including a limit of 0
        // and counts above the limit: i = 5 gives 1 of 0.
        f.times = i % 4;
        f.maxTimes = i % 5;
        f.pin = i % 9 == 0;
        f.input = Medals(50 + i % 60);
        // The discount figure falls on both sides of the input: at i = 0 it is 100 against 50, at
        // i = 57 it is 100 against 107.
        if (i % 3 == 0) f.discount = Medals(100);
        all.push_back(std::move(f));
    }
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto list = ShopUI::Listed(all, 2 | 4 | 128, ConfigDataTypes::LabSortType::Discount, 0);
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_ThousandFormulasFilteredAndSorted)->Iterations(500)->Unit(benchmark::kMillisecond);

// One frame's tick of 50 cards' reset and promotion countdowns, each card
// made from the shop's card template. Budget: 20 us.
void BM_FiftyCardsCountdownsTicked(benchmark::State& state) {
    engine::Application app;
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    GameSetting::ResetInstance();
    engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
    engine::Localization::Instance().SetLanguage("en");
    const auto card = engine::Resources::Load<engine::Template>("Templates/UI/ShopCell");
    if (!card) {
        state.SkipWithError("no card template");
        return;
    }
    engine::GameObject* root = engine::GameObject::Create("Cards");
    root->AddComponent<engine::Canvas>();
    std::vector<ShopCell*> cells;
    const int64_t now = 1700000000;
    for (int32_t i = 0; i < 50; ++i) {
        engine::GameObject* made = engine::Instantiate(*card);
        made->transform()->SetParent(root->transform(), false);
        auto* cell = made->GetComponent<ShopCell>();
        FormulaView f;
        f.idx = i;
        f.maxTimes = 3;
        f.times = 3;
        f.input = Medals(10);
        // Each card ends a second after the one before, so the cards show different times. The
        // loop moves the clock 2,000 seconds in all, which leaves 1,600 on the first restriction;
        // with 3,600 passes or more, countdowns would run out during the timing.
        f.restrictionFinishTime = now + 3600 + i;
        f.promotionPendingTime = now + 7200 + i;
        f.setting.restriction.timer = "562000";
        f.setting.promotion.periods.resize(1);
        f.promotionPeriod = FormulaView::Period{};
        f.promotionPeriod->timer = "100362";
        cell->UpdateContent(f);
        cells.push_back(cell);
    }
    int64_t tick = now;
    for (auto _ : state) {
        // One second a pass, so no card is given the same time twice.
        ++tick;
        for (ShopCell* cell : cells) {
            cell->UpdateRestrictionTimer(tick);
            cell->UpdatePromotionTimer(tick);
        }
    }
    state.counters["cards"] = static_cast<double>(cells.size());
    // The cards are children of this root and go with it, while the application still exists.
    engine::DestroyImmediate(root);
    GameSetting::ResetInstance();
}
BENCHMARK(BM_FiftyCardsCountdownsTicked)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
