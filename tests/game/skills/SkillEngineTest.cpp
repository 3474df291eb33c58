/*
 * Exercises the skill engine end to end: how effects are rolled, aimed, folded into one result,
 * delayed and presented. Most tests build a skill in memory from Fx, Heal or Hit, stand a few
 * monsters around the player, and pass both to Skill::ApplySkill. The outcome is read from the
 * returned flag, a foe's HP, run->burstCoins, the HUD or captured log lines. Talk effects stand in
 * where only the flag matters. Delayed skills run only as the test steps frames with app.Frame().
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/skills/Skill.h"
#include "game/support/SkillFixture.h"
#include "game/ui/hud/GameUI.h"
#include "engine/io/Localization.h"
#include "tests/game/ui/HudParts.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Kind = Skill::Kind;
using Target = Skill::Target;
using Merge = Skill::AppliedMergeType;
using EffectPtr = testing::SkillEffectPtr;
using SkillPtr = testing::SkillSettingPtr;
using testing::Fx;
using testing::MakeSkill;

// A positive value raises HP: Heal(5) takes a foe from 10 to 15, so an unchanged 10 proves that
// the effect did not run.
EffectPtr Heal(int32_t value, Target target = Target::Target) {
    EffectPtr e = Fx(Kind::Health, target);
    e->health.value = value;
    return e;
}

// The room test passes 100000, far more than a sample foe's HP, so that a single hit is a kill.
EffectPtr Hit(int32_t value, Target target = Target::Target) {
    EffectPtr e = Fx(Kind::Damage, target);
    e->damage.type = Settings::SkillSetting::Effect::Damage::Type::Fixed;
    e->damage.value = value;
    e->damage.trueDamage = true;
    return e;
}

class SkillEngineTest : public testing::SkillFixture {};

TEST_F(SkillEngineTest, ChanceIsPercentTimesHundredRaisedByThePlayersTags) {
    struct Case {
        float probability;
        int32_t tagSum;
        float chance;
    };
    // Chances are in ten-thousandths: 50 percent is 5000. A tag sum of 500 raises that by half to
    // 7500, and -1000 brings it down to 0.
    const Case cases[] = {{100, 0, 10000}, {0, 0, 0}, {50, 0, 5000}, {50, 500, 7500}, {50, -1000, 0}};
    for (const Case& c : cases) {
        EffectPtr e = Fx(Kind::Talk);
        e->probability = c.probability;
        Ability* tags = nullptr;
        // A zero sum leaves bonusTags alone and makes no carrier, so those rows measure the bare
        // probability.
        if (c.tagSum != 0) {
            tags = Ability::CreateAbility(TaggedSetting({{"Luck", c.tagSum}}), Ability::AbilityQuality::Bad, player);
            Hold(player, tags);  // a bare tag carrier in a slot counts as a learned, enabled ability
            e->bonusTags = {"Luck"};
        }
        EXPECT_FLOAT_EQ(Skill::Chance(*e), c.chance) << c.probability << " " << c.tagSum;
        // Removed before the next case, or its Luck would still count: the last row would then sum
        // 500 and -1000 to -500 and miss the expected 0.
        if (tags) engine::DestroyImmediate(tags);
    }
}

TEST_F(SkillEngineTest, ProbabilityHundredAlwaysFiresAndZeroNever) {
    MonsterController* foe = Foe(5);
    // A single roll would seldom land on the edge of the range, so both limits are tried
    // repeatedly.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(Skill::ApplySkill(MakeSkill({Fx(Kind::Talk, Target::Target, 100)}), player, foe, At(foe)));
        EXPECT_FALSE(Skill::ApplySkill(MakeSkill({Fx(Kind::Talk, Target::Target, 0)}), player, foe, At(foe)));
    }
}

TEST_F(SkillEngineTest, SeededRollsRepeatForASeedAndAdvanceTheFloorGenerator) {
    MonsterController* foe = Foe(5);
    struct Case {
        float probability;
        int fired;  // of 40; -1: some but not all
    };
    // A sure or a hopeless effect rolls too: the floor's generator moves alike.
    for (const Case c : {Case{50, -1}, Case{100, 40}, Case{0, 0}}) {
        SCOPED_TRACE(c.probability);
        EffectPtr e = Fx(Kind::Talk, Target::Target, c.probability);
        // Sends the roll to the generator in run->randoms, which the test can replace and compare.
        e->useSeed = true;
        const SkillPtr skill = MakeSkill({e});
        const auto play = [&] {
            // A new generator with the same seed for each play, so both plays start from the same
            // state. It also means that run->randoms[0] has seen only the 40 rolls of the latest
            // play when it is checked below.
            run->randoms = {std::make_shared<engine::SeededRandom>(7)};
            std::vector<bool> fired;
            for (int i = 0; i < 40; ++i) fired.push_back(Skill::ApplySkill(skill, player, foe, At(foe)));
            return fired;
        };
        const std::vector<bool> first = play();
        EXPECT_EQ(first, play());
        // Each roll took one draw of the floor's generator.
        engine::SeededRandom twin(7);
        // The twin skips 40 draws, so both generators should stand before draw 41. If the sure
        // effect skipped its roll, the floor's generator would still be at its first draw and the
        // next values would differ.
        for (int i = 0; i < 40; ++i) twin.Next(0, 10000);
        EXPECT_EQ(run->randoms[0]->Next(), twin.Next());
        const auto count = std::count(first.begin(), first.end(), true);
        if (c.fired >= 0) {
            EXPECT_EQ(count, c.fired);
        } else {
            EXPECT_NE(count, 0);
            EXPECT_NE(count, 40);
        }
    }
}

TEST_F(SkillEngineTest, TargetKindsSelectOnAFixedScene) {
    // The foes at 3 and 6 are within the fixture's nearby distance of 8 and the one at 30 is not,
    // though it shares the room. The neutral at 4 is close enough but counts only for
    // AllNeuturalInFloor. The table depends on exactly three foes, so adding or moving one changes
    // several rows.
    MonsterController* near1 = Foe(3);
    Foe(6);
    Foe(30);
    Spawn(kSlime, Stand::Neutral, MonsterController::Type::Default, engine::Vector3(4, 0, 0));
    struct Case {
        Target kind;
        size_t count;
    };
    const Case cases[] = {{Target::None, 0},
                          {Target::Source, 1},
                          {Target::Target, 1},
                          {Target::AllOppositeInRoom, 3},
                          {Target::RandomOppositeInRoom1, 1},
                          {Target::RandomOppositeInRoom2, 2},
                          {Target::RandomOppositeInRoom3, 3},
                          // The room's query leaves out neutrals (and the stealthed).
                          {Target::AllExceptSourceInRoom, 3},
                          {Target::AllOpposisteNearby, 2},
                          {Target::RandomOppositeNearby1, 1},
                          {Target::AllOppositeInRoomIncludeStealthing, 3},
                          {Target::AllHarmInFloor, 3},
                          {Target::AllNeuturalInFloor, 1},
                          {Target::AllSummonsOfPlayer, 0},
                          {Target::Summons, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Skill::FindTargets(c.kind, player, near1).size(), c.count) << static_cast<int>(c.kind);
    // A count of one does not tell the player from near1, so the actor itself is checked too.
    EXPECT_EQ(Skill::FindTargets(Target::Source, player, near1).front(), player);
    // Target with no target: one empty entry, so a UseSkill applies once without one.
    ASSERT_EQ(Skill::FindTargets(Target::Target, player, nullptr).size(), 1u);
    EXPECT_EQ(Skill::FindTargets(Target::Target, player, nullptr).front(), nullptr);
}

TEST_F(SkillEngineTest, EveryOppositeInRoomIsHitAndKillsRunTheKillSkill) {
    MonsterController* a = Foe(3);
    MonsterController* b = Foe(6);
    // The effect finds its own targets in the room, which is why ApplySkill gets no target actor
    // below.
    const SkillPtr skill = MakeSkill({Hit(100000, Target::AllOppositeInRoom)});
    EffectPtr coin = Fx(Kind::Coin, Target::None);
    // The upper bound is left out, so 2 to 3 can only give 2. A total of 2 after two deaths
    // therefore means that the kill skill ran once for the whole skill, not once per foe.
    coin->coin.min = 2;
    coin->coin.max = 3;
    skill->killSkill = AssetRef<Settings::SkillSetting>(MakeSkill({coin}));
    EXPECT_TRUE(Skill::ApplySkill(skill, player, nullptr, At(player)));
    EXPECT_FALSE(a->Alive());
    EXPECT_FALSE(b->Alive());
    EXPECT_EQ(run->burstCoins, 2);
}

TEST_F(SkillEngineTest, MergeRulesFoldResults) {
    struct Case {
        Merge type;
        bool one, another, result;
    };
    // Override takes the second value, so true then false gives false. The OverrideTrue and
    // OverrideFalse rows feed two inputs opposite to the result, so a merge that merely passed an
    // input through would fail.
    const Case cases[] = {{Merge::Or, false, true, true},           {Merge::Or, false, false, false},
                          {Merge::And, true, true, true},          {Merge::And, false, true, false},
                          {Merge::Override, true, false, false},   {Merge::OverrideReverse, true, false, true},
                          {Merge::OverrideTrue, false, false, true}, {Merge::OverrideFalse, true, true, false},
                          {static_cast<Merge>(9), true, false, true}};
    for (const Case& c : cases) EXPECT_EQ(Skill::MergeApply(c.type, c.one, c.another), c.result) << static_cast<int>(c.type);
}

TEST_F(SkillEngineTest, AndOnTheFirstEffectNeverAppliesAndBreakStopsEarly) {
    MonsterController* foe = Foe(5);
    EffectPtr talk = Fx(Kind::Talk);
    // The fold starts from false, and false And true is still false, so the skill reports not
    // applied even though the talk itself succeeds.
    talk->appliedMergeType = Merge::And;
    EXPECT_FALSE(Skill::ApplySkill(MakeSkill({talk}), player, foe, At(foe)));

    // Low enough that the heal would show: without the break the HP would read 15.
    foe->SetHP(10);
    EffectPtr first = Fx(Kind::Talk);
    first->breakIfApplied = true;
    EXPECT_TRUE(Skill::ApplySkill(MakeSkill({first, Heal(5)}), player, foe, At(foe)));
    EXPECT_EQ(foe->HP, 10);  // the heal after the break never ran

    EffectPtr miss = Fx(Kind::EnsureNoSummon);
    miss->breakIfNotApplied = true;
    player->summons.clear();
    // EnsureInBattle does not apply in this scene, so the skill ends at the gate with false and
    // the heal behind it is never reached.
    EffectPtr gate = Fx(Kind::EnsureInBattle);
    gate->breakIfNotApplied = true;
    EXPECT_FALSE(Skill::ApplySkill(MakeSkill({gate, Heal(5)}), player, foe, At(foe)));
    EXPECT_EQ(foe->HP, 10);
}

TEST_F(SkillEngineTest, NoEffectsStillPresentsAndRunsTheNotAppliedSkill) {
    // With no effect to apply, the result stays false, which is what selects notAppliedSkill. Its
    // coin range of 1 to 2 yields exactly 1.
    const SkillPtr empty = MakeSkill({});
    empty->text = "100036";
    EffectPtr coin = Fx(Kind::Coin, Target::None);
    coin->coin.min = 1;
    coin->coin.max = 2;
    empty->notAppliedSkill = AssetRef<Settings::SkillSetting>(MakeSkill({coin}));
    EXPECT_FALSE(Skill::ApplySkill(empty, player, nullptr, At(player)));
    EXPECT_EQ(run->burstCoins, 1);
}

TEST_F(SkillEngineTest, MessageSkillSendsOnlyItsMessageAndDelayRunsLater) {
    MonsterController* foe = Foe(5);
    foe->SetHP(10);
    // The message takes the place of the effects, so this heal must not run. The skill still
    // counts as applied although nothing receives the message.
    const SkillPtr message = MakeSkill({Heal(5)});
    message->message = "OnSomethingNobodyHears";
    EXPECT_TRUE(Skill::ApplySkill(message, player, foe, At(foe)));
    EXPECT_EQ(foe->HP, 10);

    const SkillPtr delayed = MakeSkill({Fx(Kind::EnsureInBattle)});
    delayed->delay = 0.1f;
    delayed->popupScreen = true;
    EXPECT_TRUE(Skill::ApplySkill(delayed, player, foe, At(foe)));  // true at once, though it applies nothing

    const SkillPtr later = MakeSkill({Heal(5)});
    later->delay = 0.2f;
    EXPECT_TRUE(Skill::ApplySkill(later, player, foe, At(foe)));
    EXPECT_EQ(foe->HP, 10);
    // Thirty frames cover the 0.2 second delay as long as a frame lasts at least about 0.007
    // seconds. The gate skill delayed by 0.1 runs in the same span and changes no HP, so 15 comes
    // from the one heal.
    for (int i = 0; i < 30; ++i) app.Frame();
    EXPECT_EQ(foe->HP, 15);

    // A delay or a message needs a source: refused, with a log line.
    engine::LogCapture log;
    EXPECT_FALSE(Skill::ApplySkill(later, nullptr, foe, At(foe)));
    EXPECT_FALSE(Skill::ApplySkill(message, nullptr, foe, At(foe)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill needs a source"));
}

TEST_F(SkillEngineTest, CyclicSkillDataEndsWithAnErrorAndTheGameGoesOn) {
    const SkillPtr loop = MakeSkill({Fx(Kind::Talk, Target::Source)});
    // The talk on the source applies each time, so the applied skill would start itself again
    // without end if nesting had no limit.
    loop->appliedSkill = AssetRef<Settings::SkillSetting>(loop);
    EffectPtr use = Fx(Kind::UseSkill, Target::Source);
    // The effect's own target and the target handed to the nested skill are separate settings.
    // Both are the source, so every level finds someone to act on.
    use->useSkill.target = Target::Source;
    const SkillPtr self = MakeSkill({use});
    use->useSkill.skill = AssetRef<Settings::SkillSetting>(self);
    engine::LogCapture log;
    EXPECT_TRUE(Skill::ApplySkill(loop, player, nullptr, At(player)));
    Skill::ApplySkill(self, player, nullptr, At(player));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill nesting too deep"));
    loop->appliedSkill = nullptr;  // break the cycles the test made
    use->useSkill.skill = nullptr;
    app.Frame();
    // An ordinary skill must work again afterwards: reaching the nesting limit may not leave later
    // skills refused.
    EXPECT_TRUE(Skill::ApplySkill(MakeSkill({Fx(Kind::Talk, Target::Source)}), player, nullptr, At(player)));
}

TEST_F(SkillEngineTest, UnhandledKindsAndUnknownClassesApplyNothing) {
    // One capture spans the whole test, so each check looks for the text of its own error.
    engine::LogCapture log;
    EXPECT_FALSE(Skill::ApplySkill(MakeSkill({Fx(Kind::NextFloor, Target::Source)}), player, nullptr, At(player)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid skill setting"));
    // With no kind set, the effect is looked up by the class name in custom, and the error repeats
    // that name.
    EffectPtr named = Fx(Kind::None, Target::Source);
    named->custom = "SENoSuchEffect";
    EXPECT_FALSE(Skill::ApplySkill(MakeSkill({named}), player, nullptr, At(player)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid skill effect class: SENoSuchEffect"));
    EXPECT_FALSE(Skill::ApplySkill(MakeSkill({Fx(Kind::Talk, static_cast<Target>(40))}), player, nullptr, At(player)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid skill target"));
    // Target without an actor yields one null entry, as the selection test shows, and a talk does
    // not apply to it.
    EXPECT_FALSE(Skill::ApplySkill(MakeSkill({Fx(Kind::Talk, Target::Target)}), player, nullptr, At(player)));
    // An unknown type hands back the first number, 7, and ignores the 50.
    EXPECT_EQ(Skill::ValueForType(static_cast<Skill::ValueType>(5), 7.0f, 50.0f), 7.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid value type"));
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(SkillEngineTest, PresentationShowsTipsAndThePopupOnlyWhenAppliedAtOnce) {
    // ApplySkill is not given the HUD, so it has to stand in the scene, with its parts built,
    // before the first skill runs.
    auto* ui = engine::GameObject::CreateWith<engine::RectTransform>("GameUI")->AddComponent<GameUI>();
    testing::HudParts::Build(*ui);
    using testing::HudParts;
    // Fired has to use up the trigger it reports, or this loop would not end. Counting therefore
    // also clears the tip for later checks.
    const auto tips = [&] {
        int shown = 0;
        while (HudParts::Fired(*ui, "tip.show")) ++shown;  // a trigger is one pending tip at most
        return shown;
    };
    const SkillPtr skill = MakeSkill({Fx(Kind::Talk, Target::Source)});
    skill->text = "100036";
    skill->textRequireApplied = "100084";
    skill->popupScreen = true;
    EXPECT_TRUE(Skill::ApplySkill(skill, player, nullptr, At(player)));
    // Both texts go to the same chatText, so only the last one written can be read back, and the
    // two share one pending tip.
    EXPECT_EQ(ui->chatText->text(), engine::Localization::Instance().Get("100084")) << "the applied text last";
    EXPECT_EQ(tips(), 1);
    EXPECT_TRUE(HudParts::Fired(*ui, "effect.popup.screen"));

    const SkillPtr miss = MakeSkill({Fx(Kind::EnsureInBattle, Target::Source)});
    miss->text = "100036";
    miss->textRequireApplied = "100084";
    miss->popupScreen = true;
    // Emptied so that the text read below can only come from this call.
    ui->chatText->SetText("");
    EXPECT_FALSE(Skill::ApplySkill(miss, player, nullptr, At(player)));
    EXPECT_EQ(ui->chatText->text(), engine::Localization::Instance().Get("100036")) << "only the text shown always";
    EXPECT_FALSE(HudParts::Fired(*ui, "effect.popup.screen"));
    // Ends the popup of the first skill, so the delayed case starts without one open.
    ui->OnEffectPopupScreenDone();

    // The same skill with popupScreen still true, so the delay alone accounts for the missing
    // popup. Ten frames pass 0.05 seconds if each lasts at least 0.005.
    skill->delay = 0.05f;
    ui->chatText->SetText("");
    EXPECT_TRUE(Skill::ApplySkill(skill, player, nullptr, At(player)));
    for (int i = 0; i < 10; ++i) app.Frame();
    EXPECT_EQ(ui->chatText->text(), engine::Localization::Instance().Get("100084"));
    EXPECT_FALSE(HudParts::Fired(*ui, "effect.popup.screen")) << "a delayed skill never pops up";
}

} // namespace
} // namespace game
