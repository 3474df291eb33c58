#pragma once
#include <memory>

#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"
#include "game/support/RecipeFixture.h"
#include "game/support/SkillFixture.h"

namespace game::testing {

// The player's bomb recipes for one test, put back when it ends: a carrier
// (a slime following the player) whose carried skill of `uses` uses fires a
// bomb, and the fired bomb, an instant bomb whose death blasts `blast` true
// damage at every opposite actor within `radius`.
class BombRecipes {
public:
    explicit BombRecipes(int32_t uses = 1, int32_t blast = 7, float radius = 20.0f)
        : saved_(GameSetting::instance()->specialSummons) {
        useSkill = MakeSkill({Fx(Skill::Kind::UsePlayerBomb, Skill::Target::None)});
        useSkill->times = uses;
        MonsterLotterySetting::Select carrier = Recipe("Bomb", 1, MonsterController::Stand::Help);
        carrier.skillSelect.skill = AssetRef<Settings::SkillSetting>(useSkill);
        auto bomb = std::make_shared<SummonInfo>(AssetRef<MonsterLotterySetting>(LotteryOf({carrier})));
        bomb->depand = true;

        SkillEffectPtr hit = Fx(Skill::Kind::Damage);
        hit->damage.value = blast;
        hit->damage.trueDamage = true;
        SkillEffectPtr spatter = Fx(Skill::Kind::Spatter, Skill::Target::Source);
        spatter->spatter.radius = radius;
        spatter->spatter.explosion = true;
        spatter->spatter.skill = AssetRef<Settings::SkillSetting>(MakeSkill({hit}));
        MonsterLotterySetting::Select fired = Recipe("FiredBomb", 1, MonsterController::Stand::Help);
        fired.controller = "InstantBombFireMouth";
        fired.deathSkill = AssetRef<Settings::SkillSetting>(MakeSkill({spatter}));
        auto firedBomb = std::make_shared<SummonInfo>(AssetRef<MonsterLotterySetting>(LotteryOf({fired})));

        GameSetting::instance()->specialSummons.bomb = bomb;
        GameSetting::instance()->specialSummons.firedBomb = firedBomb;
    }
    ~BombRecipes() { GameSetting::instance()->specialSummons = saved_; }
    BombRecipes(const BombRecipes&) = delete;
    BombRecipes& operator=(const BombRecipes&) = delete;

    SkillSettingPtr useSkill;

private:
    GameSetting::SpecialSummons saved_;
};

} // namespace game::testing
