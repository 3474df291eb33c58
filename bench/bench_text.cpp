// Text drawn by its font's glyphs: 2,000 glyphs drawn into a 1080 x 1920
// picture once the atlas is warm (target: 2 ms, no allocation), and a Chinese
// glyph rendered into the atlas the first time it is shown (target: 50 µs).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCount.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

using namespace engine;

namespace {

// 40 labels of 50 glyphs each (spaces draw nothing, so none are used), in
// English and Chinese, at 30 and 20 pixels.
void BM_Draw2000Glyphs(benchmark::State& state) {
    Application app;
    Screen::SetResolution(1080, 1920);
    GameObject* root = GameObject::CreateWith<RectTransform>("Canvas");
    const Canvas* canvas = root->AddComponent<Canvas>();
    const std::string latin = "MonsterDungeonLv.3Boss-Attack+12%Shield(7)Coins:42";  // 50 glyphs
    std::string chinese;
    for (int i = 0; i < 50; ++i) chinese += i % 2 ? "怪" : "兽";
    for (int i = 0; i < 40; ++i) {
        GameObject* label = GameObject::CreateWith<RectTransform>("Label", root->transform());
        auto* rect = static_cast<RectTransform*>(label->transform());
        rect->SetSizeDelta({1060, 44});
        rect->SetAnchoredPosition({0, 900.0f - 45.0f * static_cast<float>(i)});
        auto* text = label->AddComponent<Text>();
        text->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
        text->SetFontSize(i % 2 ? 20 : 30);
        text->SetText(i % 2 ? chinese : latin);
    }
    app.Frame();
    RenderTexture picture(1080, 1920);
    Canvas2D surface(picture);
    UIRenderer::Draw(*canvas, surface);  // the atlas fills here
    size_t glyphs = 0, pixels = 0;
    for (Text* t : root->GetComponentsInChildren<Text>())
        for (const Text::PlacedGlyph& g : t->glyphRun()) {
            ++glyphs;
            pixels += static_cast<size_t>(g.glyph->width) * static_cast<size_t>(g.glyph->height);
        }
    const uint64_t before = bench_alloc::Count();
    for (auto _ : state) {
        UIRenderer::Draw(*canvas, surface);
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    bench_alloc::Report(state, before);
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_Draw2000Glyphs)->Unit(benchmark::kMicrosecond);

// Each pass renders a code point the atlas has not seen, at 40 pixels.
void BM_NewChineseGlyph(benchmark::State& state) {
    Application app;
    const auto font = Font::Named("Default");
    if (!font || !font->isOpen()) {
        state.SkipWithError("no font");
        return;
    }
    GlyphAtlas& atlas = font->Atlas(40);
    char32_t next = 0x4E00;
    for (auto _ : state) {
        benchmark::DoNotOptimize(atlas.Get(next).coverage);
        ++next;
    }
    state.counters["pages"] = atlas.pageCount();
}
BENCHMARK(BM_NewChineseGlyph)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace

BENCHMARK_MAIN();
