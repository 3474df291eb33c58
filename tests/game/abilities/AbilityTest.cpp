/*
 * Drives the ability system through a live actor instead of testing abilities alone. A test builds
 * a setting with triggers, has an actor learn it, then provokes it by a real hit, by a direct
 * dispatch of one trigger kind, or by letting frames pass, and reads back how often it fired and
 * whether it is enabled or cooling. A counting ability created by name does the recording, and a
 * log shared by all tests keeps the order of answers. The later tests cover the slot list itself:
 * forgetting, replacing, hidden slots and a replacement that must reach the interface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/FightRoom.h"
#include "engine/io/Resources.h"
#include "game/settings/LotterySetting.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/support/ActorFixture.h"

namespace game {
namespace {

using When = Ability::When;
using Effect = Settings::AbilitySetting::Effect;
using Trigger = Effect::Trigger;
using LearnTrigger = MonsterController::LearnTrigger;
using Stand = MonsterController::Stand;
using DamageArgs = MonsterController::DamageArgs;
constexpr int kBat = 2;
// An insert position far past any real slot count, so the new ability lands at the end of the
// visible list, where Learn looks for it. An index of -1 puts it in the hidden list instead.
constexpr int32_t kAppend = 1 << 30;

// The vector is a function static, so it outlives each test and has to be emptied in SetUp.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Answers every trigger of type None, logging its setting's name.
class CountingAbility : public Ability {
public:
    // What OnTrigger reports back to the dispatcher. With cooldownRequireApplied set, a false
    // answer leaves the ability ready instead of starting its cooldown.
    bool answer = true;
    int fired = 0;
    bool OnTrigger(When, MonsterController*, MonsterController*, const engine::Vector3&) override {
        // Counted and logged before answering, so a refused trigger still shows up in fired.
        ++fired;
        Log().push_back(setting->name);
        return answer;
    }
};
// Registration is what lets a setting ask for this class by the string in its custom field.
ENGINE_REGISTER_COMPONENT(CountingAbility)

std::shared_ptr<Trigger> On(When when) {
    // Fields other than the kind keep their defaults; tests adjust the returned trigger before
    // handing it to Counting.
    auto t = std::make_shared<Trigger>();
    t->when = when;
    return t;
}

// Pairs a harmful actor, which learns the abilities, with a helpful foe on the opposite side that
// deals the hits.
class AbilityTest : public testing::FightRoomFixture {
protected:
    // Starts from a tagged setting with a single tag and turns its first effect into the trigger
    // carrier. A test that needs a strengthening or a status adds it to the same first effect
    // afterwards.
    static std::shared_ptr<Settings::AbilitySetting> Counting(const std::string& name, std::vector<std::shared_ptr<Trigger>> triggers,
                                                       float cooldown = 0.0f, int32_t priority = 0) {
        auto setting = TaggedSetting({{"Mark", 1}}, priority);
        setting->name = name;
        setting->custom = "CountingAbility";
        Effect& e = *setting->effects.front();
        e.cooldown = cooldown;
        e.trigger = std::move(triggers);
        return setting;
    }
    void SetUp() override {
        FightRoomFixture::SetUp();
        // Without this, names logged by an earlier test in the same process would break the
        // comparison of the whole log in the priority test.
        Log().clear();
        actor = Spawn(kBat, Stand::Harm);
        foe = Spawn(kBat, Stand::Help);
    }
    // Gives nullptr both when the actor refuses the setting and when the created ability is of
    // another class, so a setting whose custom name was changed must be learned directly.
    CountingAbility* Learn(const std::shared_ptr<Settings::AbilitySetting>& s) {
        if (!actor->LearnCertainAbility(s, false, kAppend, true, LearnTrigger::None)) return nullptr;
        return dynamic_cast<CountingAbility*>(actor->abilities.back()->ability.get());
    }
    void Hit() { actor->Damage(DamageArgs(foe, 1)); }
    void Frames(float seconds) {
        // The added frame makes up for truncation: 0.5 seconds gives 30 + 1 = 31 frames, so a wait
        // never ends short of the time asked for.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) app.Frame();
    }

    MonsterController* actor = nullptr;
    MonsterController* foe = nullptr;
};

TEST_F(AbilityTest, ACreatedAbilityIsDisabledUntilItEnters) {
    // Created without being put in a slot, so nothing but the explicit OnEnter and OnExit calls
    // below can switch it.
    Ability* made = Ability::CreateAbility(Counting("a", {}), Ability::AbilityQuality::Bad, actor);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isenabled);
    made->OnEnter();
    EXPECT_TRUE(made->isenabled);
    made->OnExit();
    EXPECT_FALSE(made->isenabled);
}

TEST_F(AbilityTest, ACooldownStartedAtTimeZeroRuns) {
    CountingAbility* a = Learn(Counting("a", {On(When::OnDamage)}, 1.0f));
    ASSERT_TRUE(a);
    // Zero is a genuine start time; readiness is marked by -1. Treating 0 as "not cooling" would
    // break abilities used at the very start.
    a->SetLastused(0.0f);
    EXPECT_TRUE(a->IsCooling(0.5f));
    // The end is exclusive: with a cooldown of 1 started at 0, time 0.5 still cools and time 1.0
    // does not.
    EXPECT_FALSE(a->IsCooling(1.0f));
}

TEST_F(AbilityTest, TheCooldownHandsOverOnceAndTheTriggerWaitsForIt) {
    auto avail = On(When::OnAvaliable);
    // Exempts the notice from the cooldown. Its firing also starts no new cooldown, which is why
    // lastused still reads -1 afterwards.
    avail->cooldownIgnored = true;
    CountingAbility* a = Learn(Counting("a", {On(When::OnDamage), avail}, 1.0f));
    ASSERT_TRUE(a);
    EXPECT_GE(a->lastused, 0.0f) << "a fresh ability with a cooldown starts cooling";
    // A hit during the cooldown is dropped, not queued: after the wait the count is 1, from
    // OnAvaliable alone, where a queued hit would make it 2.
    Hit();
    EXPECT_EQ(a->fired, 0) << "cooling";
    Frames(1.1f);
    EXPECT_EQ(a->fired, 1) << "OnAvaliable once";
    EXPECT_FLOAT_EQ(a->lastused, -1.0f);
    Frames(0.5f);
    EXPECT_EQ(a->fired, 1) << "once per cooldown";
    Hit();
    EXPECT_EQ(a->fired, 2);
    EXPECT_GE(a->lastused, 0.0f) << "firing starts the cooldown";
    Hit();
    EXPECT_EQ(a->fired, 2);
}

TEST_F(AbilityTest, ResettingCooldownsEarlyStillReachesOnAvailable) {
    auto avail = On(When::OnAvaliable);
    avail->cooldownIgnored = true;
    // At 1000 seconds the cooldown cannot run out within the single frame below, so the firing can
    // only come from the reset.
    CountingAbility* a = Learn(Counting("a", {avail}, 1000.0f));
    ASSERT_TRUE(a);
    EXPECT_TRUE(actor->ResetAbilityCooldowns());
    app.Frame();
    EXPECT_EQ(a->fired, 1);
    EXPECT_FLOAT_EQ(a->lastused, -1.0f);
}

// Learned in the order low, high, x, y with priorities 1, 5, 0, 0. Priority sorts high before low,
// and the tie at 0 goes to y because it sits in the later slot.
TEST_F(AbilityTest, HigherPriorityAnswersFirstAndEqualsAnswerLastSlotFirst) {
    Learn(Counting("low", {On(When::OnDamage)}, 0.0f, 1));
    Learn(Counting("high", {On(When::OnDamage)}, 0.0f, 5));
    Learn(Counting("x", {On(When::OnDamage)}, 0.0f, 0));
    Learn(Counting("y", {On(When::OnDamage)}, 0.0f, 0));
    Hit();
    EXPECT_EQ(Log(), (std::vector<std::string>{"high", "low", "y", "x"}));
}

TEST_F(AbilityTest, TriggerGatesAsATable) {
    struct Case {
        const char* name;
        float cooldown;
        bool requireApplied;
        bool answer;
        bool force;
        int firedAfterTwo;
        bool enabledAfter;
    };
    // Two dispatches follow each other with no time between them. A counted action with a cooldown
    // of 100 blocks the second one, giving 1, while a refused action that requires being applied
    // never starts cooling, giving 2.
    const Case cases[] = {
        {"cooldown 0 fires every time", 0.0f, false, true, false, 2, true},
        {"cooldown -1 fires once and disables", -1.0f, false, true, false, 1, false},
        {"a refused action leaves it ready", 100.0f, true, false, false, 2, true},
        {"a counted action cools", 100.0f, false, true, false, 1, true},
        {"forced fires while cooling", 100.0f, false, true, true, 2, true},
    };
    for (const Case& c : cases) {
        auto t = On(When::OnDamage);
        t->cooldownRequireApplied = c.requireApplied;
        CountingAbility* a = Learn(Counting(c.name, {t}, c.cooldown));
        ASSERT_TRUE(a) << c.name;
        a->answer = c.answer;
        // Learning an ability with a positive cooldown starts it cooling, so it is made ready by
        // hand; otherwise even the first unforced dispatch would be blocked.
        a->SetLastused(-1.0f);
        for (int i = 0; i < 2; ++i) Ability::ApplyPassiveAbility(actor, foe, a, When::OnDamage, c.force);
        EXPECT_EQ(a->fired, c.firedAfterTwo) << c.name;
        EXPECT_EQ(a->isenabled, c.enabledAfter) << c.name;
        // Takes the slot away again so that the next row starts from the same actor.
        actor->ForgetAbility(a);
    }
}

TEST_F(AbilityTest, AForcedDispatchFiresADisabledAbility) {
    CountingAbility* a = Learn(Counting("a", {On(When::OnDamage)}));
    a->SetEnabled(false);
    Hit();
    EXPECT_EQ(a->fired, 0);
    // The last argument forces the dispatch, which passes over the disabled state that stopped the
    // plain hit.
    Ability::ApplyPassiveAbilities(actor, foe, When::OnDamage, true);
    EXPECT_EQ(a->fired, 1);
}

TEST_F(AbilityTest, WhenToEnterCooldownReEnablesAtThatKind) {
    auto t = On(When::OnDamage);
    t->whenToEnterCooldown = When::OnFinishFight;
    // With a cooldown of 0 the ability would normally fire on every hit, so the disabling seen
    // below comes from whenToEnterCooldown.
    CountingAbility* a = Learn(Counting("a", {t}, 0.0f));
    Hit();
    EXPECT_EQ(a->fired, 1);
    EXPECT_FALSE(a->isenabled);
    Hit();
    EXPECT_EQ(a->fired, 1);
    actor->OnStartFight();
    // Pausing the started fight is what brings the OnFinishFight kind here, and with it the
    // ability is enabled again.
    actor->OnPauseFight();
    EXPECT_TRUE(a->isenabled);
    actor->OnStartFight();
    // A harmful actor teleports in as the fight starts: the hit is dispatched as the damage step does.
    Ability::ApplyPassiveAbilities(actor, foe, When::OnDamage);
    EXPECT_EQ(a->fired, 2);
}

TEST_F(AbilityTest, ASaveKeyTriggerFiresOnce) {
    auto t = On(When::OnDamage);
    // The key records the firing in the ability's save, where it reads 0 afterwards, and the
    // recorded key blocks the second hit even though there is no cooldown.
    t->saveKey = "once";
    CountingAbility* a = Learn(Counting("a", {t}));
    Hit();
    Hit();
    EXPECT_EQ(a->fired, 1);
    EXPECT_EQ(a->GetSave("once"), 0);
}

TEST_F(AbilityTest, OnlyOnDeadReachesADeadActor) {
    CountingAbility* a = Learn(Counting("a", {On(When::OnDamage), On(When::OnDead)}));
    // Written straight to the field instead of through damage, so the triggers counted are the two
    // dispatched by hand.
    actor->HP = 0;
    Ability::ApplyPassiveAbilities(actor, foe, When::OnDamage);
    EXPECT_EQ(a->fired, 0);
    Ability::ApplyPassiveAbilities(actor, foe, When::OnDead);
    EXPECT_EQ(a->fired, 1);
}

TEST_F(AbilityTest, ShieldBreakOrDeadAnswersDeadWithoutAShield) {
    CountingAbility* a = Learn(Counting("a", {On(When::OnShieldBreakOrDead)}));
    // With the shield off, the combined kind ignores a shield break and answers death instead, so
    // one trigger serves actors with and without a shield.
    actor->useShield = false;
    Ability::ApplyPassiveAbilities(actor, foe, When::OnShieldBreak);
    EXPECT_EQ(a->fired, 0);
    Ability::ApplyPassiveAbilities(actor, foe, When::OnDead);
    EXPECT_EQ(a->fired, 1);
}

TEST_F(AbilityTest, StrengthenModifiersComeAndGoWithTheAbility) {
    auto s = Counting("a", {});
    auto st = std::make_shared<Effect::Strengthen>();
    // Counted in thousandths: 200 adds 0.2, so a health of 100 becomes 120 while the ability is
    // learned.
    st->healthMultiplier = 200.0f;
    s->effects.front()->strengthen.push_back(st);
    const int32_t health = actor->health.Attribute();
    CountingAbility* a = Learn(s);
    ASSERT_TRUE(a);
    EXPECT_EQ(actor->health.Attribute(), static_cast<int32_t>(health * 1.2f));
    actor->ForgetAbility(a);
    EXPECT_EQ(actor->health.Attribute(), health);
}

// The tag belongs to the status, not to the effect, so its sum goes 0, 3, 0 as the flag turns on
// and off. No frame runs in between: the status reacts to the flag's change itself.
TEST_F(AbilityTest, AStatusFollowsItsFlagAndItsTagsCountOnlyWhileOn) {
    auto s = Counting("a", {});
    auto status = std::make_shared<Effect::Status>();
    status->type = Effect::Status::Type::InLowHealth;
    auto tag = std::make_shared<Effect::Tag>();
    tag->key = "Rage";
    tag->val = 3;
    status->tag.push_back(tag);
    s->effects.front()->status.push_back(status);
    CountingAbility* a = Learn(s);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->inStatus);
    EXPECT_EQ(actor->GetAbilityTagSum("Rage", false), 0);
    actor->inLowHealth.Attribute(true);
    EXPECT_TRUE(a->inStatus);
    EXPECT_EQ(actor->GetAbilityTagSum("Rage", false), 3);
    actor->inLowHealth.Attribute(false);
    EXPECT_FALSE(a->inStatus);
    EXPECT_EQ(actor->GetAbilityTagSum("Rage", false), 0);
}

TEST_F(AbilityTest, AStatusWaitsWhileTheAbilityCools) {
    // Learning starts the 1 second cooldown, so the flag turns on while the ability is cooling.
    // The status has to notice at the end of the cooldown that the flag is still on.
    auto s = Counting("a", {}, 1.0f);
    auto status = std::make_shared<Effect::Status>();
    status->type = Effect::Status::Type::InLowHealth;
    s->effects.front()->status.push_back(status);
    CountingAbility* a = Learn(s);
    actor->inLowHealth.Attribute(true);
    EXPECT_FALSE(a->inStatus) << "cooling";
    Frames(1.1f);
    EXPECT_TRUE(a->inStatus) << "begins when the cooldown ends";
}

TEST_F(AbilityTest, FightChangesSwitchAbilitiesByTheirFlags) {
    auto s = Counting("out", {});
    // Applied already at learning: the actor is not in a fight, so the ability begins disabled.
    s->effects.front()->disableOutOfFight = true;
    CountingAbility* a = Learn(s);
    EXPECT_FALSE(a->isenabled) << "out of fight";
    actor->OnStartFight();
    EXPECT_TRUE(a->isenabled);
    actor->OnClearFight();
    EXPECT_FALSE(a->isenabled);
}

TEST_F(AbilityTest, OnceInBattleFiresOncePerFight) {
    auto s = Counting("once", {On(When::OnDamage)});
    // This class is not a CountingAbility, so Learn would return nullptr here; the test learns
    // directly and judges by isenabled.
    s->custom = "OnceInBattleAbility";
    ASSERT_TRUE(actor->LearnCertainAbility(s, false, kAppend, true, LearnTrigger::None));
    Ability* a = actor->abilities.back()->ability.get();
    EXPECT_FALSE(a->isenabled);
    actor->OnStartFight();
    EXPECT_TRUE(a->isenabled);
    Ability::ApplyPassiveAbilities(actor, foe, When::OnDamage);
    EXPECT_FALSE(a->isenabled) << "its firing disables it";
}

TEST_F(AbilityTest, ForgetAndReplaceTouchOnlyTheirOwnAbility) {
    CountingAbility* a = Learn(Counting("a", {}));
    CountingAbility* b = Learn(Counting("b", {}));
    // Created for the foe and held in no slot of the actor, so the actor must refuse to forget it
    // and leave its own two slots alone.
    Ability* stranger = Ability::CreateAbility(Counting("c", {}), Ability::AbilityQuality::Bad, foe);
    EXPECT_FALSE(actor->ForgetAbility(stranger));
    EXPECT_EQ(actor->abilities.size(), 2u);
    EXPECT_FALSE(actor->ReplaceAbility(a, nullptr)) << "nothing to learn: the old stays";
    ASSERT_EQ(actor->abilities.size(), 2u);
    EXPECT_EQ(actor->abilities[0]->ability.get(), a);
    // The replacement takes over slot 0 and the neighbour in slot 1 keeps its place, so the order
    // that decides ties between equal priorities is preserved.
    EXPECT_TRUE(actor->ReplaceAbility(a, Counting("d", {})));
    ASSERT_EQ(actor->abilities.size(), 2u);
    EXPECT_EQ(actor->abilities[0]->ability->setting->name, "d");
    EXPECT_EQ(actor->abilities[1]->ability.get(), b);
}

TEST_F(AbilityTest, ForgettingAllKeepsTheFirstSlotAndClampsIndices) {
    Learn(Counting("first", {}));
    Learn(Counting("second", {}));
    Learn(Counting("third", {}));
    // The index -1 selects the hidden list, which the visible count does not include.
    ASSERT_TRUE(actor->LearnCertainAbility(Counting("hidden", {}), false, -1, true, LearnTrigger::None));
    ASSERT_EQ(actor->hiddenAbilities.size(), 1u);
    // With three visible slots, 99 is clamped to index 2, so "third" goes.
    EXPECT_TRUE(actor->ForgetAbility(99, false)) << "past the end forgets the last";
    ASSERT_EQ(actor->abilities.size(), 2u);
    EXPECT_EQ(actor->abilities.back()->ability->setting->name, "second");
    actor->ForgetAllAbilities();
    ASSERT_EQ(actor->abilities.size(), 1u);
    EXPECT_EQ(actor->abilities.front()->ability->setting->name, "first");
    actor->ForgetAllHiddenAbilities();
    EXPECT_TRUE(actor->hiddenAbilities.empty());
    EXPECT_FALSE(actor->ForgetAbility(-1, false)) << "no hidden slot left";
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(AbilityTest, AReplaceTriggerSwapsThePlayersAbilityAndMarksTheInterface) {
    // Reuses a live interface if there is one, since GameUI is reached through a single instance.
    auto* hud = GameUI::instance() ? GameUI::instance() : engine::GameObject::Create("HUD")->AddComponent<GameUI>();
    hud->dirty = false;
    MonsterController* player = SpawnAs<testing::PlayerLike>(kBat, Stand::Help);
    auto replace = On(When::OnDamage);
    replace->type = Trigger::Type::ReplaceAbility;
    replace->replaceAbility.lottery =
        AssetRef<AbilityLotterySetting>(engine::Resources::Load<AbilityLotterySetting>("Settings/Lotteries/Abilities/All"));
    // Without a loaded lottery there would be nothing to draw a replacement from, and the later
    // checks would fail for the wrong reason.
    ASSERT_TRUE(replace->replaceAbility.lottery);
    // Held in a local so the old setting stays alive after the swap; the pointer comparison below
    // can then not be fooled by a reused address.
    const auto setting = Counting("replaced", {replace});
    ASSERT_TRUE(player->LearnCertainAbility(setting, false, kAppend, true, LearnTrigger::None));
    player->Damage(DamageArgs(actor, 1));
    ASSERT_FALSE(player->abilities.empty());
    EXPECT_NE(player->abilities.back()->ability->setting, setting) << "replaced in place";
    EXPECT_TRUE(hud->dirty);
}

} // namespace
} // namespace game
