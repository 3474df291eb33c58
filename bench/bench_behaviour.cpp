// Behaviour trees: 40 actors (two sides of 20) running their sample rank
// tree; one pass ticks every tree once. The target is 0.2 ms a pass on one core.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

#include "BenchRun.h"

namespace {

using game::MonsterController;

class TreeScene {
public:
    // Works in two passes: all actors are created first, then each gets its tree and a target. The
    // application member is already constructed when this body starts.
    TreeScene() {
        const BenchRun bench = MakeBenchRun();
        const auto setting = game::GameSetting::instance();
        game::Room* const room = bench.room;
        const auto tree = engine::bt::BehaviorTreeAsset::Load("Behaviors/Rank1");
        std::vector<MonsterController*> actors;
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* body = engine::Instantiate(*setting->GetMonsterTemplate(1), room->transform(), false);
            auto* model = body->AddComponent<game::Monster>();
            auto* actor = body->AddComponent<MonsterController>();
            // Lays the actors out in rows of eight, 12 units apart: actor 13 is in column 5 of row
            // 1, at (60, 12).
            body->transform()->SetPosition(engine::Vector3(static_cast<float>(i % 8) * 12.0f, static_cast<float>(i / 8) * 12.0f, 0.0f));
            actor->Monster(model);
            actor->SetType(MonsterController::Type::Wild, true);
            actor->SetStand(i % 2 == 0 ? MonsterController::Stand::Help : MonsterController::Stand::Harm, true);
            room->AddMonster(model);
            actors.push_back(actor);
        }
        // Needs the complete list, since an actor's target is the next one made and the last actor
        // wraps round to the first. Neighbours differ in parity, so with an even number of actors
        // each target stands on the other side.
        for (size_t i = 0; i < actors.size(); ++i) {
            engine::bt::BehaviorTree* runner = actors[i]->SetBehavior(tree);
            MonsterController* foe = actors[(i + 1) % actors.size()];
            // The target is set before the tree is enabled, so the tree has it from its start. The
            // cast makes the boxed type Object* and not MonsterController*.
            runner->SetVariableValue("TargetMonster", engine::bt::BoxedValue(static_cast<engine::Object*>(foe)));
            runner->EnableBehavior();
            runners.push_back(runner);
        }
        // Two frames run untimed, so start-up work stays out of the measured passes.
        app.RunFrames(2);
    }

    engine::Application app;
    std::vector<engine::bt::BehaviorTree*> runners;
};

void BM_TickSampleTrees40Actors(benchmark::State& state) {
    TreeScene scene;
    // Ticks the runners directly, leaving out the rest of the frame.
    for (auto _ : state)
        for (engine::bt::BehaviorTree* runner : scene.runners) runner->Tick();
    state.counters["trees"] = static_cast<double>(scene.runners.size());
}
// A fixed count makes every run play the same number of passes: 2,000 passes over 40 trees are
// 80,000 ticks.
BENCHMARK(BM_TickSampleTrees40Actors)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
