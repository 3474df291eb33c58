// The skill engine: a damage skill on every opposite actor of the room, as an
// area attack applies it. 10,000 applications on 5 targets; the target is
// at most 2 us a call.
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
#include "game/settings/SkillSetting.h"
#include "game/skills/Skill.h"

#include "BenchRun.h"

namespace {

using game::MonsterController;

// The fight both benchmarks share: one Help actor at x = 0 and five Harm actors at x = 3 to 15,
// all of the same species, with a skill that damages the opposite side. The application is the
// first member, so it exists before the constructor body creates anything and is destroyed after
// the other members.
class SkillScene {
public:
    SkillScene() {
        const BenchRun bench = MakeBenchRun();
        const auto setting = game::GameSetting::instance();
        game::Room* const room = bench.room;
        // The first actor becomes the source and the other five the targets. The conditional at
        // the end of the body picks the place to assign: the source pointer, or the new slot that
        // emplace_back returns a reference to.
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* body = engine::Instantiate(*setting->GetMonsterTemplate(1), room->transform(), false);
            auto* model = body->AddComponent<game::Monster>();
            auto* actor = body->AddComponent<MonsterController>();
            body->transform()->SetPosition(engine::Vector3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f));
            actor->Monster(model);
            actor->SetType(MonsterController::Type::Wild, true);
            // The stand decides who is hit: the effect below aims at the side opposite the source,
            // so the other five must not be Help.
            actor->SetStand(i == 0 ? MonsterController::Stand::Help : MonsterController::Stand::Harm, true);
            room->AddMonster(model);
            (i == 0 ? source : targets.emplace_back(nullptr)) = actor;
        }
        auto effect = std::make_shared<game::Settings::SkillSetting::Effect>();
        effect->type = game::Settings::SkillSetting::Effect::Type::Damage;
        effect->target = game::Settings::SkillSetting::Effect::Target::AllOppositeInRoom;
        effect->probability = 100.0f;
        effect->damage.value = 1;
        effect->damage.trueDamage = true;
        skill = std::make_shared<game::Settings::SkillSetting>();
        skill->effects = {effect};
        // Two frames pass first, so whatever the new actors do in their first frames is not
        // measured.
        app.RunFrames(2);
    }

    engine::Application app;
    MonsterController* source = nullptr;
    std::vector<MonsterController*> targets;
    std::shared_ptr<game::Settings::SkillSetting> skill;
};

void BM_ApplyDamageSkill5Targets(benchmark::State& state) {
    SkillScene scene;
    const engine::Vector3 centre = scene.source->transform()->position();
    int64_t applied = 0;
    for (auto _ : state) {
        // Counts the calls that returned true. The iterations are fixed at 10,000, so a lower
        // counter shows that some calls did not apply.
        applied += game::Skill::ApplySkill(scene.skill, scene.source, nullptr, centre) ? 1 : 0;
        // Health is put back after every pass, or the damage would add up over thousands of passes
        // and the targets would die. The refill is inside the measured time, and the direct
        // benchmark does the same, so the two stay comparable.
        for (MonsterController* t : scene.targets) t->HP = t->health.Attribute();
    }
    state.counters["applied"] = static_cast<double>(applied);
    state.counters["targets"] = static_cast<double>(scene.targets.size());
}
BENCHMARK(BM_ApplyDamageSkill5Targets)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The fair baseline: the same five hits through the actor's damage pipeline directly.
void BM_DirectDamageHit5Targets(benchmark::State& state) {
    SkillScene scene;
    const engine::Vector3 centre = scene.source->transform()->position();
    for (auto _ : state) {
        for (MonsterController* t : scene.targets) {
            // The unit vector from the source to the target, worked out for each hit as part of
            // the measured time: a target at x = 6 with the source at 0 gives (1, 0, 0). No target
            // is placed at the centre, so the length is not zero.
            const engine::Vector3 dir = (t->transform()->position() - centre).normalized();
            benchmark::DoNotOptimize(t->DamageHit(scene.source, 1, 0, 0, 1.0f, 0.0f, 0.0f, 1, dir, false, false, true,
                                                  false, MonsterController::DamageType::Common, true));
        }
        for (MonsterController* t : scene.targets) t->HP = t->health.Attribute();
    }
}
BENCHMARK(BM_DirectDamageHit5Targets)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
