// Abilities: 40 actors with 6 abilities each through one frame, with a
// trigger kind dispatched to every actor in it. The target is at most
// 0.2 ms a frame on one core.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameSetting.h"

#include "BenchRun.h"

namespace {

using game::Ability;
using game::MonsterController;
using Effect = game::Settings::AbilitySetting::Effect;

// Builds one single-effect ability whose priority, cooldown and tag value follow from i, so a set
// of them differs in a repeatable way.
std::shared_ptr<game::Settings::AbilitySetting> Setting(int i) {
    auto setting = std::make_shared<game::Settings::AbilitySetting>();
    setting->name = "Bench";
    setting->repeat = true;
    auto effect = std::make_shared<Effect>();
    effect->quality = MonsterController::AbilityQuality::Bad;
    // For i from 0 to 5 the priorities run 0, 1, 2, 0, 1, 2 and the cooldowns 0, 1, 0, 1, 0, 1, so
    // no two of the six abilities share the same pair.
    effect->priority = i % 3;
    effect->cooldown = static_cast<float>(i % 2);
    auto tag = std::make_shared<Effect::Tag>();
    tag->key = "Bench";
    tag->val = i;
    effect->tag.push_back(tag);
    // The effect carries two triggers, but the timed loop dispatches only OnDamage by hand.
    for (const auto when : {Effect::Trigger::When::OnDamage, Effect::Trigger::When::OnNoActEnter}) {
        auto t = std::make_shared<Effect::Trigger>();
        t->when = when;
        effect->trigger.push_back(t);
    }
    setting->effects.push_back(effect);
    return setting;
}

class AbilityScene {
public:
    AbilityScene() {
        // Has to come before instance() below: it sets the resource root and resets the settings
        // that the templates are read from.
        const BenchRun bench = MakeBenchRun();
        const auto setting = game::GameSetting::instance();
        game::Room* const room = bench.room;
        std::vector<std::shared_ptr<game::Settings::AbilitySetting>> settings;
        // Built once; all 40 actors are handed the same six pointers.
        for (int i = 0; i < 6; ++i) settings.push_back(Setting(i));
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* body = engine::Instantiate(*setting->GetMonsterTemplate(1), room->transform(), false);
            auto* model = body->AddComponent<game::Monster>();
            auto* actor = body->AddComponent<MonsterController>();
            // Rows of eight, 3 units apart on x and z: actor 13 stands at x 15, z 3.
            body->transform()->SetPosition(engine::Vector3(static_cast<float>(i % 8) * 3.0f, 0.0f,
                                                           static_cast<float>(i / 8) * 3.0f));
            actor->Monster(model);
            actor->SetType(MonsterController::Type::Wild, true);
            actor->SetStand(MonsterController::Stand::Harm, true);
            room->AddMonster(model);
            for (const auto& s : settings)
                actor->LearnCertainAbility(s, false, 1 << 30, false, MonsterController::LearnTrigger::None);
            actors.push_back(actor);
        }
        // Run here, before the benchmark loop starts, so these first two frames are not timed.
        app.RunFrames(2);
    }

    // As a member it is constructed before the constructor body creates any object.
    engine::Application app;
    std::vector<MonsterController*> actors;
};

void BM_Frame40Actors6AbilitiesOneTriggerEach(benchmark::State& state) {
    AbilityScene scene;
    for (auto _ : state) {
        // Each iteration times 40 dispatches as well as the frame that follows.
        for (MonsterController* a : scene.actors)
            Ability::ApplyPassiveAbilities(a, nullptr, Ability::When::OnDamage);
        scene.app.Frame();
    }
    // 40 actors times 6 gives 240; the 6 must match the constructor's settings loop.
    state.counters["abilities"] = static_cast<double>(scene.actors.size() * 6);
}
// The fixed count keeps every run at 2000 frames.
BENCHMARK(BM_Frame40Actors6AbilitiesOneTriggerEach)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
