// The actors' frame step: every live actor runs it each frame, so a room of
// 40 actors holding 5 timed buffs each must stay far below a frame's budget.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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

#include "AllocCount.h"

namespace {

using game::MonsterController;
using BuffType = MonsterController::BuffType;

// A run controller, one room and 40 actors of the sample species, half on
// each side, each holding five long Duration buffs.
class ActorScene {
public:
    ActorScene() {
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        game::GameSetting::ResetInstance();
        const auto setting = game::GameSetting::instance();
        engine::GameObject* runObject = engine::GameObject::Create("GameManager");
        runObject->AddComponent<game::GameManager>()->setUpOnFirstFrame = false;  // the room is stood by hand
        engine::GameObject* roomObject = engine::GameObject::Create("Room");
        auto* room = roomObject->AddComponent<game::Room>();
        const int species = static_cast<int>(setting->monsterMap.size());
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* body =
                engine::Instantiate(*setting->GetMonsterTemplate(i % species + 1), roomObject->transform(), false);
            auto* model = body->AddComponent<game::Monster>();
            auto* actor = body->AddComponent<MonsterController>();
            body->transform()->SetPosition(engine::Vector3(static_cast<float>(i % 8) * 3.0f,
                                                           static_cast<float>(i / 8) * 3.0f, 0.0f));
            actor->Monster(model);
            actor->SetType(MonsterController::Type::Wild, true);
            actor->SetStand(i % 2 ? MonsterController::Stand::Help : MonsterController::Stand::Harm, true);
            // Five kinds that can be held together: Rage sheds and refuses
            // the control kinds, so a Cold before it would not stay.
            for (const BuffType kind : {BuffType::Burn, BuffType::Harden, BuffType::Inspired, BuffType::Rage,
                                        BuffType::FastMove})
                actor->InsertBuff(kind, game::Buff::RemoveType::Duration, game::Buff::StackType::Auto, 1.0e6f, 0,
                                  1);
            room->AddMonster(model);
            actors.push_back(actor);
        }
        app.RunFrames(2);
    }

    engine::Application app;
    std::vector<MonsterController*> actors;
};

// The step itself, for all 40 actors.
void BM_ActorFrameStep40x5Buffs(benchmark::State& state) {
    ActorScene scene;
    const uint64_t before = bench_alloc::Count();
    for (auto _ : state)
        for (MonsterController* actor : scene.actors) actor->Update();
    bench_alloc::Report(state, before);
    state.counters["buffs"] = static_cast<double>(scene.actors.front()->buffs.size());
}
BENCHMARK(BM_ActorFrameStep40x5Buffs)->Unit(benchmark::kMicrosecond);

// A whole frame of that scene, for scale (engine, models and physics included).
// A steady frame should make no heap allocation: "allocs/frame" shows it.
void BM_ActorSceneFrame40x5Buffs(benchmark::State& state) {
    ActorScene scene;
    scene.app.RunFrames(60);  // past the first second
    const uint64_t before = bench_alloc::Count();
    for (auto _ : state) scene.app.Frame();
    bench_alloc::Report(state, before);
}
BENCHMARK(BM_ActorSceneFrame40x5Buffs)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
