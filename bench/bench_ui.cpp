// The interface's layout pass: a list screen of 200 cells rebuilt at once,
// as a shop or monster list does after its contents change (target: 1 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
RectTransform* RectOf(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A canvas with a content rectangle; each cell is an image with a text label in it.
RectTransform* Content(const char* name) {
    Screen::SetResolution(1080, 1920);
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* content = GameObject::CreateWith<RectTransform>(name, canvas->transform());
    RectOf(content)->SetSizeDelta({600, 400});
    return RectOf(content);
}

void AddCells(RectTransform* content, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* cell = GameObject::CreateWith<RectTransform>("Cell", content);
        cell->AddComponent<Image>();
        GameObject* label = GameObject::CreateWith<RectTransform>("Label", cell->transform());
        RectOf(label)->SetAnchors({0, 0}, {1, 1});
        RectOf(label)->SetSizeDelta({0, 0});
        label->AddComponent<Text>()->SetText("Monster No." + std::to_string(i) + " Lv.3");
    }
}

// 200 cells in a grid of fixed columns whose height fits its rows.
void BM_GridRebuild200Cells(benchmark::State& state) {
    Application app;
    RectTransform* content = Content("Grid");
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({140, 160});
    grid->SetSpacing({10, 10});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(4);
    content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    AddCells(content, 200);
    app.Frame();
    float width = 600.0f;
    for (auto _ : state) {
        // A different width each time, so every cell really moves.
        width = width == 600.0f ? 640.0f : 600.0f;
        content->SetSizeDelta({width, content->sizeDelta().y});
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    }
    state.counters["cells"] = 200;
}
BENCHMARK(BM_GridRebuild200Cells)->Unit(benchmark::kMicrosecond);

// 200 text rows in a vertical group that controls their sizes (heights from the wrapped texts).
void BM_VerticalTextRebuild200Cells(benchmark::State& state) {
    Application app;
    RectTransform* content = Content("List");
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(4);
    group->SetChildForceExpandHeight(false);
    content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 200; ++i) {
        GameObject* row = GameObject::CreateWith<RectTransform>("Row", content);
        auto* text = row->AddComponent<Text>();
        text->SetFontSize(24);
        text->SetText("Reward " + std::to_string(i) + ": a gene, two eggs and the thanks of the lab");
    }
    app.Frame();
    float width = 600.0f;
    for (auto _ : state) {
        width = width == 600.0f ? 640.0f : 600.0f;
        content->SetSizeDelta({width, content->sizeDelta().y});
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    }
    state.counters["cells"] = 200;
}
BENCHMARK(BM_VerticalTextRebuild200Cells)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
