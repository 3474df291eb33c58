// The shared widgets: a dialog built from its template (target: 0.5 ms) and
// a frame of scrolling through a recycling list of 1,000 and of 100,000
// items (target: 20 µs a frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/TextList.h"

namespace {

// A sample template on a portrait screen; none (the benchmark skipped) when missing.
std::shared_ptr<engine::Template> SampleTemplate(benchmark::State& state, const char* path) {
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    engine::Screen::SetResolution(1080, 1920);
    auto found = engine::Resources::Load<engine::Template>(path);
    if (!found) state.SkipWithError((std::string("no template ") + path).c_str());
    return found;
}

// The message box made from its template and torn down again.
void BM_MessageBoxFromTemplate(benchmark::State& state) {
    engine::Application app;
    auto box = SampleTemplate(state, "Templates/UI/MsgUI");
    if (!box) return;
    for (auto _ : state) {
        engine::GameObject* made = engine::Instantiate(*box);
        benchmark::DoNotOptimize(made->GetComponent<game::MsgUI>());
        state.PauseTiming();
        engine::DestroyImmediate(made);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MessageBoxFromTemplate)->Unit(benchmark::kMicrosecond);

// The sample list with n items, scrolled 37 units a frame down and up again
// (the content moved and the list's scroll handler run, as the scroll view
// does each frame).
void BM_ScrollFrame(benchmark::State& state) {
    engine::Application app;
    auto sample = SampleTemplate(state, "Templates/UI/TextListSample");
    if (!sample) return;
    engine::GameObject* screen = engine::Instantiate(*sample);
    auto* list = screen->GetComponentInChildren<game::TextListController>();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> items;
    items.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) items.push_back("Item " + std::to_string(i));
    list->SetCellData(std::move(items));
    list->ReloadData(true);
    engine::ScrollRect* view = list->scrollRect();
    engine::RectTransform* content = view->content();
    const float end = content->rect().height - list->rectTransform()->rect().height;
    float y = 0.0f;
    float step = 37.0f;
    for (auto _ : state) {
        y += step;
        if (y > end || y < 0.0f) {
            step = -step;
            y += 2.0f * step;
        }
        content->SetAnchoredPosition({0.0f, y});
        list->OnScrolled(view->normalizedPosition());
    }
    state.counters["cells"] = static_cast<double>(list->cells().size());
}
BENCHMARK(BM_ScrollFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
