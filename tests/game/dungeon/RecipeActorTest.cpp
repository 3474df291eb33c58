/*
 * Checks how a spawned MonsterController takes on bullets, talk lines, a skill and abilities,
 * using in-memory ability settings along with a few loaded skill and lottery resources. Each test
 * spawns its own actor, calls one group of setters or learners, then reads the actor's public
 * fields to see both the result and what a refused call left untouched. The groups meet in the
 * ability list: learned settings supply the effects put on new bullets, and their tags shift the
 * bullet chance, magazine size and damage resistance.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"
#include "game/support/ActorFixture.h"

// What a recipe build sets on an actor: ammunition, talk, the carried skill
// and the learned abilities.

namespace game {
namespace {

using Stand = MonsterController::Stand;
using LearnTrigger = MonsterController::LearnTrigger;
using BulletSetting = Settings::AbilitySetting::Effect::Bullet;

constexpr int kSlime = 1;
// The largest int32_t lies past the end of the ability list, so learning at this position adds to
// the back.
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

class RecipeActorTest : public testing::ActorFixture {
protected:
    // Probability is in thousandths: 1000 is certain and 0 never happens. The strong flag is set
    // so a test can see it carried over to the built bullet.
    static std::shared_ptr<BulletSetting> Effect(const std::string& id, int32_t probability) {
        auto b = std::make_shared<BulletSetting>();
        b->id = id;
        b->probability = probability;
        b->strong = true;
        return b;
    }
    // Builds on a setting without tags, which still has a first effect that callers can fill in.
    // With repeat left false, an actor refuses to learn the same setting twice.
    static std::shared_ptr<Settings::AbilitySetting> Named(const std::string& name, bool repeat = false) {
        auto s = TaggedSetting({});
        s->name = name;
        s->repeat = repeat;
        return s;
    }
    // Lists the visible slots in order and leaves out hiddenAbilities. Each slot must hold an
    // ability with a setting, as both are dereferenced unchecked.
    static std::vector<std::string> SlotNames(const MonsterController* c) {
        std::vector<std::string> names;
        for (const auto& slot : c->abilities) names.push_back(slot->ability->setting->name);
        return names;
    }
};

// --- ammunition ---

TEST_F(RecipeActorTest, LoadingIsAllOrNoneUpToTheMagazine) {
    MonsterController* c = Spawn(kSlime, Stand::Harm);
    ASSERT_TRUE(c);
    // The sizes checked below are absolute, so the magazine has to start empty.
    c->bullets.clear();
    c->bulletNumber.Attribute(5);
    ASSERT_EQ(c->bulletNumber.Attribute(), 5);
    EXPECT_TRUE(c->LoadBullet(3));
    // With 3 of 5 loaded, another 3 would make 6, so the call fails and adds nothing rather than
    // loading the 2 that fit.
    EXPECT_FALSE(c->LoadBullet(3));
    EXPECT_EQ(c->bullets.size(), 3u);
    // A count of 0 asks for a fill: it loads the remaining 2, and returns false once there is no
    // room left.
    EXPECT_TRUE(c->LoadBullet(0));
    EXPECT_EQ(c->bullets.size(), 5u);
    EXPECT_FALSE(c->LoadBullet(0));
    EXPECT_EQ(c->LoadAllBullet(), 0);
}

TEST_F(RecipeActorTest, MagazineIsCappedByTheSettingsAndReloadability) {
    MonsterController* c = Spawn(kSlime, Stand::Harm);
    c->bullets.clear();
    c->bulletNumber.Attribute(100);
    // The return value is the number of bullets loaded. Starting from empty, it shows that the
    // setting's maximum wins over the attribute of 100.
    EXPECT_EQ(c->LoadAllBullet(), GameSetting::instance()->maxBulletCount);
    c->bullets.clear();
    auto zone = c->bulletReloadable.GetModifyZone();
    zone->Attribute(false);
    EXPECT_FALSE(c->LoadBullet(1));
    EXPECT_EQ(c->LoadAllBullet(), 0);
    EXPECT_TRUE(c->bullets.empty());
}

TEST_F(RecipeActorTest, NewBulletsCarryTheAbilitiesEffectsOncePerId) {
    MonsterController* c = Spawn(kSlime, Stand::Harm);
    auto setting = Named("Frost");
    auto& effect = *setting->effects.front();
    // Only the first and third entries reach the bullet: the second repeats an id already taken,
    // and the fourth has no chance.
    effect.bullet = {Effect("ice", 1000), Effect("ice", 1000), Effect("", 1000), Effect("never", 0)};
    ASSERT_TRUE(c->LearnCertainAbility(setting, false, kAppend, true, LearnTrigger::All));
    // Effects are attached when a bullet is built, so the magazine is emptied after learning to
    // make front() a new bullet.
    c->bullets.clear();
    ASSERT_TRUE(c->LoadBullet(1));
    const auto& bullet = c->bullets.front();
    ASSERT_EQ(bullet.size(), 2u);
    // Comparing addresses shows that the first of the two "ice" entries is the one kept.
    EXPECT_EQ(bullet[0]->ability, effect.bullet[0].get());
    EXPECT_TRUE(bullet[0]->strong);
    EXPECT_EQ(bullet[1]->ability, effect.bullet[2].get());

    // A tag of -1000 takes every chance to 0.
    auto damping = TaggedSetting({{"ComposeBulletBonus", -1000}});
    damping->name = "Damping";
    ASSERT_TRUE(c->LearnCertainAbility(damping, false, kAppend, true, LearnTrigger::None));
    EXPECT_TRUE(c->BuildBullet(0).empty());
    // The argument is added to each chance, so 1000 - 1000 + 1000 is certain again for two
    // entries, while "never" stays at 0 - 1000 + 1000 = 0.
    EXPECT_EQ(c->BuildBullet(1000).size(), 2u);
}

// --- talk ---

TEST_F(RecipeActorTest, TalkRunsToTheDoneMarker) {
    MonsterController* c = Spawn(kSlime, Stand::Neutral);
    EXPECT_EQ(c->GetTalk(), "");
    const auto heal = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/Heal");
    ASSERT_TRUE(c->SetTalk({"a", "b"}, heal));
    EXPECT_EQ(c->talkSkill, heal);
    EXPECT_EQ(c->GetTalk(), "a");
    // With two lines, a talking value of 2 gives the done marker, and 3, one step further, gives
    // an empty string.
    c->talking = 2;
    EXPECT_EQ(c->GetTalk(), MonsterController::talksDoneChar);
    c->talking = 3;
    EXPECT_EQ(c->GetTalk(), "");
    // No lines keep the old talk.
    EXPECT_FALSE(c->SetTalk({}, nullptr));
    EXPECT_EQ(c->talks, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->talkSkill, heal);
    EXPECT_EQ(c->talking, 3);
}

// --- carried skill ---

TEST_F(RecipeActorTest, LearnSkillKnownOrPendingAndNeitherRefused) {
    MonsterController* c = Spawn(kSlime, Stand::Neutral);
    const auto haste = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/Haste");
    const auto shop = engine::Resources::Load<SkillLotterySetting>("Settings/Lotteries/Skills/Shop");
    ASSERT_TRUE(haste && shop);

    ASSERT_TRUE(c->LearnSkill(haste, nullptr, 4, false, false, true));
    EXPECT_EQ(c->skill.skill, haste);
    EXPECT_FALSE(c->skill.pending);
    EXPECT_EQ(c->skill.rooms, 4);
    EXPECT_TRUE(c->skill.disappear);

    // With the fifth argument true, the room count comes from the skill's own setting instead of
    // the 4 passed in.
    ASSERT_TRUE(c->LearnSkill(haste, nullptr, 4, false, true, false));
    EXPECT_EQ(c->skill.rooms, haste->rooms);

    // Having neither a skill nor a lottery is refused, and the skill learned earlier stays in
    // place.
    EXPECT_FALSE(c->LearnSkill(nullptr, nullptr, 0, false, false, false));
    EXPECT_EQ(c->skill.skill, haste);

    // A lottery alone leaves the skill pending and clears the old one. There is no skill to take a
    // room count from, so the 2 passed in is kept even though the fifth argument is true.
    ASSERT_TRUE(c->LearnSkill(nullptr, shop, 2, false, true, false));
    EXPECT_TRUE(c->skill.pending);
    EXPECT_FALSE(c->skill.skill);
    EXPECT_EQ(c->skill.lottery, shop);
    EXPECT_EQ(c->skill.rooms, 2);
    EXPECT_EQ(c->skill.times, 0);
}

TEST_F(RecipeActorTest, TradeMakesATrader) {
    MonsterController* c = Spawn(kSlime, Stand::Neutral);
    EXPECT_FALSE(c->IsTrader());
    c->SetTrade(800);
    EXPECT_TRUE(c->IsTrader());
    EXPECT_EQ(c->skill.trade, 800);
    // A trade value of 0 turns the trader back into an ordinary actor.
    c->SetTrade(0);
    EXPECT_FALSE(c->IsTrader());
}

// --- abilities ---

TEST_F(RecipeActorTest, LearningInsertsOrAppendsAndRefusesRepeats) {
    MonsterController* c = Spawn(kSlime, Stand::Harm);
    ASSERT_TRUE(c->LearnCertainAbility(Named("A"), true, kAppend, true, LearnTrigger::All));
    ASSERT_TRUE(c->LearnCertainAbility(Named("B"), false, kAppend, true, LearnTrigger::All));
    // Position 3 is past the end of [A, B], so C is appended. D at 0 then gives [D, A, B, C], and
    // E at 2 lands between A and B.
    ASSERT_TRUE(c->LearnCertainAbility(Named("C"), false, 3, true, LearnTrigger::All));
    ASSERT_TRUE(c->LearnCertainAbility(Named("D"), false, 0, true, LearnTrigger::All));
    ASSERT_TRUE(c->LearnCertainAbility(Named("E"), false, 2, true, LearnTrigger::All));
    EXPECT_EQ(SlotNames(c), (std::vector<std::string>{"D", "A", "E", "B", "C"}));
    // A has moved to index 1 and still carries the init flag passed as its second argument.
    EXPECT_TRUE(c->abilities[1]->init);

    const auto once = Named("Once");
    const auto twice = Named("Twice", true);
    EXPECT_TRUE(c->LearnCertainAbility(once, false, kAppend, true, LearnTrigger::All));
    EXPECT_FALSE(c->LearnCertainAbility(once, false, kAppend, true, LearnTrigger::All));
    EXPECT_TRUE(c->LearnCertainAbility(twice, false, kAppend, true, LearnTrigger::All));
    EXPECT_TRUE(c->LearnCertainAbility(twice, false, kAppend, true, LearnTrigger::All));
    EXPECT_FALSE(c->LearnCertainAbility(nullptr, false, kAppend, true, LearnTrigger::All));
    // Five from the ordering part, one "Once" and two "Twice" make 8; the refused calls added no
    // slot.
    EXPECT_EQ(c->abilities.size(), 8u);
    EXPECT_TRUE(c->HasAbility(once.get()));
    EXPECT_FALSE(c->HasAbility(nullptr));
}

TEST_F(RecipeActorTest, LearnedAbilityIsBadQualityAndRefreshesTheTagStats) {
    MonsterController* c = Spawn(kSlime, Stand::Harm);
    // The recorder has to be on the actor before the learning below, or its zero count would prove
    // nothing.
    testing::TriggerRecorder* recorder = AddRecorder(c);
    const int32_t magazine = c->bulletNumber.Attribute();
    auto tags = TaggedSetting({{"BulletNumber", 2}, {"DamageResist", 200}});
    tags->name = "Tags";
    ASSERT_TRUE(c->LearnCertainAbility(tags, false, kAppend, true, LearnTrigger::All));
    Ability* learned = c->abilities.back()->ability.get();
    EXPECT_EQ(learned->quality, MonsterController::AbilityQuality::Bad);
    EXPECT_EQ(learned->source.get(), c);
    EXPECT_EQ(c->bulletNumber.Attribute(), magazine + 2);
    // Resistance is in thousandths and lowers the damage factor: 1 - 200 / 1000 = 0.8.
    EXPECT_FLOAT_EQ(c->damageResist.Base(), 0.8f);
    // Only the learned ability hears its own OnLearn.
    EXPECT_EQ(recorder->Count(Ability::When::OnLearn), 0);
}

// A setting's custom string names the class to create for the ability. The trigger argument
// decides whether the new ability hears OnLearn: once with LearnTrigger::OnLearn, not at all with
// None.
TEST_F(RecipeActorTest, CustomAbilityClassMustBeAnAbility) {
    MonsterController* c = Spawn(kSlime, Stand::Harm);
    auto custom = Named("Recorded");
    custom->custom = "TriggerRecorder";
    ASSERT_TRUE(c->LearnCertainAbility(custom, false, kAppend, true, LearnTrigger::OnLearn));
    auto* recorder = dynamic_cast<testing::TriggerRecorder*>(c->abilities.back()->ability.get());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->Count(Ability::When::OnLearn), 1);

    auto quiet = Named("Quiet");
    quiet->custom = "TriggerRecorder";
    ASSERT_TRUE(c->LearnCertainAbility(quiet, false, kAppend, true, LearnTrigger::None));
    EXPECT_EQ(dynamic_cast<testing::TriggerRecorder*>(c->abilities.back()->ability.get())->fired.size(), 0u);

    auto wrong = Named("Wrong");
    // This names a real class that does not derive from Ability, so learning fails with one logged
    // error and leaves the slots unchanged.
    wrong->custom = "MonsterController";
    const size_t before = c->abilities.size();
    engine::LogCapture log;
    EXPECT_FALSE(c->LearnCertainAbility(wrong, false, kAppend, true, LearnTrigger::All));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(c->abilities.size(), before);
    // A negative position learns into the hidden slots, not the visible ones.
    EXPECT_TRUE(c->LearnCertainAbility(Named("Hidden"), false, -1, true, LearnTrigger::All));
    EXPECT_EQ(c->abilities.size(), before);
    ASSERT_EQ(c->hiddenAbilities.size(), 1u);
    EXPECT_EQ(c->hiddenAbilities.front()->ability->setting->name, "Hidden");
}

} // namespace
} // namespace game
