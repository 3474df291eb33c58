// The frame loop's hot paths: per-frame dispatch, waiting routines, named messages.
#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {
// The update does almost nothing, so the measured time is mainly the cost of the dispatch itself.
class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Receiver : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    int hits = 0;
    void OnMonHPChanges(int& v) { hits += v; }
};
ENGINE_MESSAGES(Receiver, Component, ENGINE_RECEIVER(Receiver, "OnMonHPChanges", OnMonHPChanges))

class Quiet : public Component {};

void BM_FrameDispatch10kComponents(benchmark::State& state) {
    Application app;
    // 100 objects with 100 components each give the 10,000 by which the counter below divides.
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("o");
        for (int j = 0; j < 100; ++j) go->AddComponent<Ticker>();
    }
    app.Frame();
    for (auto _ : state) app.Frame();
    // The rate is component updates per second, and inverting it gives the time for one: a frame
    // of 50 us comes out as 5 ns.
    state.counters["ns/component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch10kComponents)->Unit(benchmark::kMicrosecond);

void BM_Resume10kWaitingRoutines(benchmark::State& state) {
    Application app;
    GameObject* go = GameObject::Create("host");
    auto* host = go->AddComponent<Quiet>();
    // The counter is a parameter and not a capture, because a coroutine's frame keeps its
    // parameters but not the lambda's captures. It is still a reference, so n must exist as long
    // as the routines are resumed.
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    int n = 0;
    for (int i = 0; i < 10000; ++i) host->StartCoroutine(loop(n));
    for (auto _ : state) app.Frame();
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_Resume10kWaitingRoutines)->Unit(benchmark::kMillisecond);

void BM_MessageTo8Components(benchmark::State& state) {
    Application app;
    GameObject* go = GameObject::Create("actor");
    for (int i = 0; i < 4; ++i) go->AddComponent<Receiver>();
    // These have no receiver for the message, so the send also pays for passing over components
    // that don't answer.
    for (int i = 0; i < 4; ++i) go->AddComponent<Quiet>();  // with the transform: 9 components
    int v = 1;
    for (auto _ : state) {
        go->SendMessage("OnMonHPChanges", v);
        // Makes the compiler treat the receivers' counts as read, so the additions can't be
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MessageTo8Components);
} // namespace

BENCHMARK_MAIN();
