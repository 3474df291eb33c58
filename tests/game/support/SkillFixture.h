#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"
#include "game/skills/Skill.h"
#include "game/support/ActorFixture.h"

namespace game::testing {

using SkillEffectPtr = std::shared_ptr<Settings::SkillSetting::Effect>;
using SkillSettingPtr = std::shared_ptr<Settings::SkillSetting>;

// One authored effect of a kind on a target kind, always firing unless told.
inline SkillEffectPtr Fx(Skill::Kind type, Skill::Target target = Skill::Target::Target, float probability = 100.0f) {
    auto e = std::make_shared<Settings::SkillSetting::Effect>();
    e->type = type;
    e->target = target;
    e->probability = probability;
    return e;
}

// An effect that runs the named class.
inline SkillEffectPtr NamedFx(const std::string& name, Skill::Target target) {
    SkillEffectPtr e = Fx(Skill::Kind::None, target);
    e->custom = name;
    return e;
}

inline SkillSettingPtr MakeSkill(std::vector<SkillEffectPtr> effects) {
    auto s = std::make_shared<Settings::SkillSetting>();
    s->effects = std::move(effects);
    return s;
}

// The actor scene with the run's player set: a PlayerController of the first species.
class SkillFixture : public ActorFixture {
protected:
    static constexpr int kSlime = 1;

    void SetUp() override {
        ActorFixture::SetUp();
        player = SpawnAs<PlayerController>(kSlime, MonsterController::Stand::Help);
        run->player = player;
    }
    MonsterController* Foe(float x, MonsterController::Stand stand = MonsterController::Stand::Harm) {
        return Spawn(kSlime, stand, MonsterController::Type::Default, engine::Vector3(x, 0, 0));
    }
    static engine::Vector3 At(const MonsterController* a) { return a ? a->transform()->position() : engine::Vector3(); }
    // One effect as a skill, from source on target at the target's place.
    static bool Apply(const SkillEffectPtr& e, MonsterController* source, MonsterController* target) {
        return Skill::ApplySkill(MakeSkill({e}), source, target, At(target));
    }

    PlayerController* player = nullptr;
};

} // namespace game::testing
