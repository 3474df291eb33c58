// Behaviour trees: 200 actors' trees of 30 nodes each ticked for one frame.
// Every node runs on every tick (guard conditions fail, then three parallel
// sequences of a condition and three actions succeed, and the root repeats),
// which is the heaviest a tree of that size can be.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/bt/BehaviorManager.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

using namespace engine;
using namespace engine::bt;
using nlohmann::json;

namespace {

// Reads one shared value and writes another, as a steering task would.
class BenchStep : public Action {
public:
    // These defaults are replaced by the tree's JSON: Step() gives speed 0.5 and binds distance to
    // the shared variable "Distance".
    SharedFloat speed = 1.0f;
    SharedFloat distance = 0.0f;
    // The names given here are the keys that Step() writes in the JSON, so the two must change
    // together.
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("distance", distance);
    }
    TaskStatus OnUpdate() override {
        distance.SetValue(distance.value() + speed.value());
        return TaskStatus::Success;
    }
};
ENGINE_REGISTER_TASK(BenchStep)

json Step() { return {{"class", "BenchStep"}, {"speed", 0.5}, {"distance", {{"variable", "Distance"}}}}; }
// Succeeds while the named shared variable is true, because the second operand is the constant
// true.
json Check(const char* variable) {
    return {{"class", "BoolComparison"}, {"bool1", {{"variable", variable}}}, {"bool2", true}};
}

// The size adds up to 30: four guarded sequences of 3 nodes (12), the parallel with three
// sequences of 5 (16), the selector and the repeater. The tick benchmark checks this number and
// also uses it in its counter, so a change of shape needs both updated.
json ThirtyNodeTree() {
    json branches = json::array();
    for (int i = 0; i < 4; ++i)
        branches.push_back({{"class", "Sequence"}, {"abortType", "LowerPriority"}, {"children", {Check("Alarm"), Step()}}});
    json parallel = {{"class", "Parallel"}, {"children", json::array()}};
    for (int i = 0; i < 3; ++i)
        parallel["children"].push_back({{"class", "Sequence"}, {"children", {Check("Ready"), Step(), Step(), Step()}}});
    // Goes in last because a selector stops at the first child that succeeds; placed earlier, it
    // would keep the guards after it from being tried. Its nine steps add 9 x 0.5 = 4.5 to
    // "Distance" in one pass through the tree.
    branches.push_back(parallel);
    return {{"variables",
             {{{"name", "Alarm"}, {"type", "SharedBool"}, {"value", false}},
              {{"name", "Ready"}, {"type", "SharedBool"}, {"value", true}},
              {{"name", "Distance"}, {"type", "SharedFloat"}, {"value", 0}}}},
            {"root", {{"class", "Repeater"}, {"repeatForever", true}, {"children", {{{"class", "Selector"}, {"children", branches}}}}}}};
}

// Sets 200 runners on one shared asset, each on an object of its own.
struct World {
    Application app;
    std::vector<BehaviorTree*> runners;
    World() {
        const auto asset = BehaviorTreeAsset::FromJson(ThirtyNodeTree(), "Bench/Thirty");
        for (int i = 0; i < 200; ++i) {
            auto* runner = GameObject::Create("actor")->AddComponent<BehaviorTree>();
            runner->SetExternalBehavior(asset);
            runners.push_back(runner);
        }
        app.Frame();  // starts every tree
    }
};

void BM_BehaviorTrees200x30_TickPass(benchmark::State& state) {
    World world;
    // Stops the benchmark with an error if the tree changes size, since its name and the node
    // counter both promise 30.
    if (world.runners.front()->tree()->tasks().size() != 30) state.SkipWithError("tree is not 30 nodes");
    BehaviorManager* manager = world.app.activeScene()->GetSystem<BehaviorManager>();
    for (auto _ : state) manager->TickAll();
    // Every successful step raises "Distance", so a missing or zero value means that the trees did
    // no work and the timing is worthless.
    const float* distance = world.runners.front()->GetVariableValue<float>("Distance");
    if (!distance || *distance <= 0.0f) state.SkipWithError("the trees did not run");
    state.counters["trees"] = static_cast<double>(manager->count());
    // One pass covers 200 x 30 = 6,000 nodes. The flag multiplies this by the iterations and
    // divides by the time, so the printed figure is nodes per second.
    state.counters["nodes/tick"] = benchmark::Counter(200.0 * 30.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BehaviorTrees200x30_TickPass)->Unit(benchmark::kMicrosecond);

void BM_BehaviorTrees200x30_WholeFrame(benchmark::State& state) {
    World world;
    for (auto _ : state) world.app.Frame();
}
BENCHMARK(BM_BehaviorTrees200x30_WholeFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
