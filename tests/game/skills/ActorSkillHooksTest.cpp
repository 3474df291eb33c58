// The actor's own moments that play authored skills: a summon's recipe
// answering hits, a monster's selections at its death and when an explosion
// angers it.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SummonInfo.h"
#include "game/support/SkillFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Kind = Skill::Kind;
using Target = Skill::Target;
using testing::Fx;
using testing::MakeSkill;
using SkillRef = AssetRef<Settings::SkillSetting>;

// A skill of true damage on its target kind.
SkillRef Hurt(int32_t value, Target target) {
    // True damage of a fixed amount, so the health lost equals value exactly and the tests can add
    // up several skills: a hit of 5 answered by Hurt(3) costs 8.
    testing::SkillEffectPtr e = Fx(Kind::Damage, target);
    e->damage.type = Settings::SkillSetting::Effect::Damage::Type::Fixed;
    e->damage.value = value;
    e->damage.trueDamage = true;
    return SkillRef(MakeSkill({e}));
}

// A hit whose cost in health is exactly value. Without ignoreShield a shield could soak part of
// it, and the sums compared below would no longer hold.
MonsterController::DamageArgs TrueHit(MonsterController* source, int32_t value) {
    MonsterController::DamageArgs args(source, value);
    args.trueDamage = true;
    args.ignoreShield = true;
    return args;
}

class ActorSkillHooksTest : public testing::SkillFixture {
protected:
    // A model selection carrying the given death-time skills.
    void GiveSelection(MonsterController* actor, SkillRef drop, SkillRef death, SkillRef anger) {
        // A null skill leaves that moment unanswered. The actor's configs receive only a raw
        // pointer, so the shared pointer is also stored in the fixture to keep the selection alive
        // after this method returns.
        auto select = std::make_shared<MonsterLotterySetting::Select>();
        select->dropSkill = std::move(drop);
        select->deathSkill = std::move(death);
        select->angerSkill = std::move(anger);
        actor->Monster()->configs.push_back(select.get());
        selections.push_back(select);
    }
    // Owns the selections that the actors' configs point to. Removing an entry while its monster
    // can still die or be angered would leave a dangling pointer.
    std::vector<std::shared_ptr<MonsterLotterySetting::Select>> selections;
};

TEST_F(ActorSkillHooksTest, ASummonsRecipeAnswersItsHitsAndWoundsFromItsSummoner) {
    MonsterController* master = Foe(8);
    MonsterController* summon = Foe(6);
    summon->summoner = engine::Ref<MonsterController>(master);
    auto recipe = std::make_shared<SummonInfo>();
    recipe->onCauseDamageSkill = Hurt(3, Target::Target);
    recipe->onDamagedSkill = Hurt(2, Target::Target);
    summon->summonInfo = recipe;

    // Health is read again before each of the three steps, so each difference holds one hit and
    // its answer and nothing from the step before.
    const int32_t before = player->HP;
    player->Damage(TrueHit(summon, 5));
    EXPECT_EQ(before - player->HP, 5 + 3) << "the recipe's on-hit skill lands on the one it hit";

    const int32_t next = player->HP;
    summon->Damage(TrueHit(player, 1));
    EXPECT_EQ(next - player->HP, 2) << "the recipe's wound skill lands on the attacker";

    summon->summonInfo.reset();
    const int32_t plain = player->HP;
    player->Damage(TrueHit(summon, 5));
    EXPECT_EQ(plain - player->HP, 5) << "without a recipe nothing answers";
}

TEST_F(ActorSkillHooksTest, DropSkillsRunOncePerLifeUnlessClearedAndDeathSkillsAlways) {
    MonsterController* plain = Foe(5);
    GiveSelection(plain, Hurt(2, Target::AllOppositeInRoom), Hurt(3, Target::AllOppositeInRoom), nullptr);
    MonsterController* cleared = Foe(7);
    GiveSelection(cleared, Hurt(2, Target::AllOppositeInRoom), Hurt(3, Target::AllOppositeInRoom), nullptr);
    // Clearing comes before the kill and touches only the drop skill: the plain monster costs the
    // player 2 + 3, this one just 3.
    cleared->ClearAllDrops();

    const int32_t before = player->HP;
    plain->Kill(player);
    // The skills are counted once the dead wait is over, with 1.0 to spare, rather than straight
    // after Kill.
    app.RunFor(GameSetting::instance()->deadWaitTime + 1.0f);
    EXPECT_EQ(before - player->HP, 2 + 3);

    const int32_t next = player->HP;
    cleared->Kill(player);
    app.RunFor(GameSetting::instance()->deadWaitTime + 1.0f);
    EXPECT_EQ(next - player->HP, 3) << "cleared drops take the drop skill with them";
}

TEST_F(ActorSkillHooksTest, AnExplosionAngersOnlyANeutralMonster) {
    MonsterController* bomber = Foe(2, Stand::Help);
    MonsterController* trader = Foe(5, Stand::Neutral);
    GiveSelection(trader, nullptr, nullptr, Hurt(4, Target::Target));
    MonsterController* foe = Foe(7);
    // The same anger skill as the trader's, so the stand is what separates the two outcomes.
    GiveSelection(foe, nullptr, nullptr, Hurt(4, Target::Target));

    const int32_t before = bomber->HP;
    // The argument is the monster that was hit and the callee is the one behind the explosion, who
    // takes the answer.
    bomber->OnExplosionHit(foe);
    EXPECT_EQ(bomber->HP, before);
    bomber->OnExplosionHit(trader);
    EXPECT_EQ(before - bomber->HP, 4) << "the trader answers the bomber";
}

} // namespace
} // namespace game
