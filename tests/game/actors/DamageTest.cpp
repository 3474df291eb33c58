/*
 * Sends hand-built hit records through MonsterController::Damage and checks what is left of them:
 * health and shield lost, who is told, what is sent back and what drops. A test spawns a target,
 * gives it attributes, tags or a stand, strikes it, then reads the returned DamageResult, the
 * actor's fields and the counts kept by recorders and listeners. Those observers have to be
 * attached before the hit they count. Single rules sit in a table of cases; rules that need
 * several hits, two actors or the passing of time have tests of their own.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/ui/HudParts.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using DamageArgs = MonsterController::DamageArgs;
using DamageType = MonsterController::DamageType;
using DamageResult = MonsterController::DamageResult;
using When = Ability::When;
using testing::PlayerLike;
using testing::TriggerRecorder;

// Attackers and allies are spawned from this id and targets from the next one, both at 100 HP.
constexpr int kSlime = 1;
constexpr int kBat = 2;

// Keeps what the pipeline was handed and where it ended a life.
class Watched : public MonsterController {
public:
    // Copies taken on entry, so they show what the caller built and not what the pipeline made of
    // it.
    std::vector<DamageArgs> hits;
    std::vector<DeadArgs> deaths;
    DamageResult Damage(DamageArgs args) override {
        hits.push_back(args);
        return MonsterController::Damage(args);
    }
    // The base is not called, so a killed actor stays in place at 0 HP with no death sequence, and
    // a test can strike it again.
    void WillDead(const DeadArgs& args) override { deaths.push_back(args); }
};

// Receives the messages a hit sends to the struck actor's object.
class HitListener : public engine::Component {
    // This declaration and the ENGINE_MESSAGES table below belong together: a handler is reached
    // by the message string it is listed under, not by its C++ name.
    ENGINE_DECLARE_MESSAGES()
public:
    std::vector<int32_t> resisted;
    std::vector<int32_t> damaged;
    std::vector<int32_t> hp;
    void OnResistDamage(MonsterController::OnResistDamageArgs& a) { resisted.push_back(a.dmgProtectedByShield); }
    void OnDamagedMsg(MonsterController::OnDamagedMsgArgs& a) { damaged.push_back(a.result.actual); }
    // Keeps the health after each change, so a hit that lands in two parts leaves two entries.
    void OnMonHPChanges(MonsterController::OnHPChangesArgs& a) { hp.push_back(a.now); }
};
ENGINE_MESSAGES(HitListener, engine::Component,
                ENGINE_RECEIVER(HitListener, "OnResistDamage", OnResistDamage),
                ENGINE_RECEIVER(HitListener, "OnDamagedMsg", OnDamagedMsg),
                ENGINE_RECEIVER(HitListener, "OnMonHPChanges", OnMonHPChanges))

// Goes immune to damage the moment its holder falls into low health.
class GuardOnLowHealth : public Ability {
protected:
    // Runs inside Damage, while part of a split hit may still be waiting, so the immunity set here
    // already applies to that part.
    void OnPassive(MonsterController* source, MonsterController*, When when, bool, const engine::Vector3&) override {
        if (when == When::OnLowHealth) source->ignoreDamage.Attribute(true);
    }
};

// The helpers are public and static where the case table needs them, because its lambdas run
// outside the fixture and name them through the class.
class DamageTest : public testing::ActorFixture {
public:
    // A sample actor at 100 of 100 HP.
    MonsterController* Target(Stand stand = Stand::Harm) { return Spawn(kBat, stand); }
    // The scale of the value depends on the key. Resist tags count in thousandths: 250 turns a hit
    // of 100 into 75. Rebound tags count in hundredths: 50 sends back 15 of 30 absorbed points.
    static Ability* Tag(MonsterController* actor, const std::string& key, int32_t value) {
        auto* ability = actor->gameObject()->AddComponent<Ability>();
        Hold(actor, ability);  // a bare tag carrier in a slot counts as a learned, enabled ability
        ability->setting = TaggedSetting({{key, value}});
        return ability;
    }
    // The maximum comes first, then the shield is turned on, and the points are written last, so
    // that the wanted number stands whatever turning it on leaves in SD.
    static void Shielded(MonsterController* actor, int32_t maximum, int32_t points) {
        actor->shield.Attribute(maximum);
        actor->Shield(false);
        actor->SD = points;
    }
};

// --- building a hit ---

TEST_F(DamageTest, AShotsHitAddsItsBonusesThenScales) {
    // Watched is needed here because DamageHit builds the record itself and passes it straight to
    // Damage; the override is where the test can see it.
    auto* target = SpawnAs<Watched>(kBat, Stand::Harm);
    target->DamageHit(nullptr, 100, 10, 50, 2.0f, 0.5f, 0.25f, 100, engine::Vector3(1, 0, 0), false, false,
                      DamageType::Touch, true);
    ASSERT_EQ(target->hits.size(), 1u);
    const DamageArgs& a = target->hits[0];
    // The bonuses add up before anything is multiplied: 100 + 10 + 50 gives 160 percent, 100
    // becomes 160, and the factor 2 makes it 320.
    EXPECT_EQ(a.value, 320);
    EXPECT_FLOAT_EQ(a.bonus, 160.0f);
    EXPECT_FLOAT_EQ(a.factor, 2.0f);
    // The factor scales these two as well: 0.5 becomes 1.0 and 0.25 becomes 0.5.
    EXPECT_FLOAT_EQ(a.softss, 1.0f);
    EXPECT_FLOAT_EQ(a.hardss, 0.5f);
    EXPECT_EQ(a.type, DamageType::Touch);
    EXPECT_TRUE(a.dropPower);
    EXPECT_FALSE(a.ignoreShield);
    EXPECT_FALSE(a.ignoreDefend);
    EXPECT_EQ(a.dir.x, 1.0f);
}

TEST_F(DamageTest, APlainRecordIsACommonFullStrengthHit) {
    // Most tests build a record this way and change one field, so they rest on these defaults. A
    // bonus of 100 is a percentage and means no bonus at all.
    const DamageArgs a(nullptr, 7);
    EXPECT_EQ(a.type, DamageType::Common);
    EXPECT_FLOAT_EQ(a.factor, 1.0f);
    EXPECT_FLOAT_EQ(a.bonus, 100.0f);
    EXPECT_FALSE(a.trueDamage || a.indirect || a.ignoreShield || a.ignoreDefend || a.dropPower || a.disableRoar);
}

// --- the pipeline, case by case ---

struct PipelineCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // May be null when the target needs no preparation.
    std::function<void(MonsterController*)> setup;
    std::function<DamageArgs()> hit;
    // The hit after resistances but before protection: a touch of 100 against a resist of 250 has
    // origin 75, while a hit of 30 on an immune actor keeps origin 30.
    int32_t origin;
    // Health really lost, so it leaves out what a shield took and stops at the health that was
    // there.
    int32_t actual;
    int32_t hp;
    // A shield that absorbs part of a hit counts here too, not just full immunity.
    int32_t immune;  // onImmueDamage calls
};

// The null source leaves out everything that depends on an attacker, so a case shows the target's
// own rules.
DamageArgs Hit(int32_t value, DamageType type = DamageType::Common) {
    DamageArgs a(nullptr, value);
    a.type = type;
    return a;
}

class DamagePipelineTest : public DamageTest, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(DamagePipelineTest, LosesWhatTheRulesLeave) {
    const PipelineCase& c = GetParam();
    MonsterController* target = Target();
    int immune = 0;
    // Subscribed before the setup runs, so a notice raised by the setup itself would also show up
    // in the count.
    target->onImmueDamage.Add([&](game::Monster*, game::Monster*, const DamageResult&) { ++immune; });
    if (c.setup) c.setup(target);
    const DamageResult r = target->Damage(c.hit());
    EXPECT_EQ(r.origin, c.origin);
    EXPECT_EQ(r.actual, c.actual);
    EXPECT_EQ(target->HP, c.hp);
    EXPECT_EQ(immune, c.immune);
}

// Kept as a named function because a rebound test further down prepares its target with it too.
const auto kIgnoreDamage = [](MonsterController* t) { t->ignoreDamage.Attribute(true); };
// This attribute sits on the actor's model, not on the controller.
const auto kDefending = [](MonsterController* t) { t->Monster()->ignoreBulletDuringDefend->Attribute(true); };

// Each target starts at 100 HP, so hp is 100 minus actual unless the setup changes it. Fractions
// are cut: 41 at half resistance gives 20, not 21. A resist above 1000 stops at zero damage and
// does not turn into healing, and a negative hit is treated as zero. An immune actor gives no
// notice for a hit of 0. The 90 point hit lands as 70 and then 20, but the result reports the sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagePipelineTest,
    ::testing::Values(
        PipelineCase{"Plain", nullptr, [] { return Hit(30); }, 30, 30, 70, 0},
        PipelineCase{"NegativeNeverHeals", nullptr, [] { return Hit(-40); }, 0, 0, 100, 0},
        PipelineCase{"TouchResisted",
                     [](MonsterController* a) { DamageTest::Tag(a, "TouchDamageResist", 250); },
                     [] { return Hit(100, DamageType::Touch); }, 75, 75, 25, 0},
        PipelineCase{"TouchResistFlooredAtZero",
                     [](MonsterController* a) { DamageTest::Tag(a, "TouchDamageResist", 1200); },
                     [] { return Hit(100, DamageType::Touch); }, 0, 0, 100, 0},
        PipelineCase{"TouchResistLeavesCommonAlone",
                     [](MonsterController* a) { DamageTest::Tag(a, "TouchDamageResist", 500); },
                     [] { return Hit(40); }, 40, 40, 60, 0},
        PipelineCase{"TerrainResisted",
                     [](MonsterController* a) { DamageTest::Tag(a, "TerrainDamageResist", 500); },
                     [] { return Hit(40, DamageType::Terrain); }, 20, 20, 80, 0},
        PipelineCase{"DamageResistHalves", [](MonsterController* a) { a->damageResist.Attribute(0.5f); },
                     [] { return Hit(41); }, 20, 20, 80, 0},
        PipelineCase{"TrueDamageSkipsResist",
                     [](MonsterController* a) { a->damageResist.Attribute(0.5f); },
                     [] {
                         // With the same 0.5 resistance as the case before, the full 40 lands.
                         DamageArgs a = Hit(40);
                         a.trueDamage = true;
                         return a;
                     },
                     40, 40, 60, 0},
        PipelineCase{"DeadTakesNothing", [](MonsterController* a) { a->HP = 0; },
                     [] { return Hit(30); }, 30, 0, 0, 1},
        PipelineCase{"PersistentBody",
                     [](MonsterController* a) { a->Monster()->persist.Attribute(true); },
                     [] { return Hit(30); }, 30, 0, 100, 1},
        PipelineCase{"Neutral", [](MonsterController* a) { a->SetStand(Stand::Neutral, true); },
                     [] { return Hit(30); }, 30, 0, 100, 1},
        PipelineCase{"Defending", kDefending, [] { return Hit(30); }, 30, 0, 100, 1},
        PipelineCase{"IgnoreDefendLands", kDefending,
                     [] {
                         // The flag passes the defence completely: all 30 land and no immunity
                         // notice is raised.
                         DamageArgs a = Hit(30);
                         a.ignoreDefend = true;
                         return a;
                     },
                     30, 30, 70, 0},
        PipelineCase{"IgnoreDamage", kIgnoreDamage, [] { return Hit(30); }, 30, 0, 100, 1},
        PipelineCase{"IgnoreDamageNoticesNoZeroHit", kIgnoreDamage, [] { return Hit(0); }, 0, 0, 100, 0},
        PipelineCase{"TrueDamageThroughImmunity", kIgnoreDamage,
                     [] {
                         // True damage skips more than resistances: ignoreDamage does not stop it
                         // either.
                         DamageArgs a = Hit(30);
                         a.trueDamage = true;
                         return a;
                     },
                     30, 30, 70, 0},
        PipelineCase{"ShieldThenHealth", [](MonsterController* a) { DamageTest::Shielded(a, 50, 30); },
                     [] { return Hit(50); }, 50, 20, 80, 1},
        PipelineCase{"ShieldIgnored", [](MonsterController* a) { DamageTest::Shielded(a, 50, 30); },
                     [] {
                         // The 30 shield points would have left 20 for health; ignored, they leave
                         // the whole 50.
                         DamageArgs a = Hit(50);
                         a.ignoreShield = true;
                         return a;
                     },
                     50, 50, 50, 0},
        PipelineCase{"ShieldOffAbsorbsNothing",
                     [](MonsterController* a) {
                         // The shield is raised and then lowered, so the case covers an actor that
                         // has a shield maximum but no active shield.
                         DamageTest::Shielded(a, 50, 30);
                         a->Unshield();
                     },
                     [] { return Hit(50); }, 50, 50, 50, 0},
        PipelineCase{"SplitAtTheThirtyLine", nullptr, [] { return Hit(90); }, 90, 90, 10, 0},
        PipelineCase{"Overkill", nullptr,
                     [] {
                         // The largest int is cut to MaxHit, which is what origin reports, while
                         // actual is just the 100 HP there was to lose.
                         DamageArgs a = Hit(std::numeric_limits<int32_t>::max());
                         a.trueDamage = true;
                         return a;
                     },
                     MonsterController::MaxHit, 100, 0, 0}),
    [](const ::testing::TestParamInfo<PipelineCase>& info) { return std::string(info.param.name); });

// Protection has to be checked again after the first part of a split hit, because a passive
// ability may change it in between.
TEST_F(DamageTest, TheSecondProtectionPassGuardsTheRestOfASplitHit) {
    MonsterController* target = Target();
    auto* guard = target->gameObject()->AddComponent<GuardOnLowHealth>();
    guard->setting = TaggedSetting({});
    Hold(target, guard);
    const DamageResult r = target->Damage(DamageArgs(nullptr, 90));
    // 70 lands down to the 30 % line; low health turns on immunity; the 20 left is absorbed.
    EXPECT_EQ(target->HP, 30);
    // The absorbed 20 is left out of the result, so actual matches the health lost.
    EXPECT_EQ(r.actual, 70);
    EXPECT_TRUE(target->inLowHealth.Attribute());
}

// The line sits at 30 % of the maximum, wherever the hit starts from.
TEST_F(DamageTest, AHurtActorsHitStopsAtThirtyPercentOfItsMaximum) {
    MonsterController* target = Target();
    // Health is lowered before the listener is attached, so the list below holds the hit's own
    // changes and nothing from the preparation.
    target->SetHP(80);
    auto* listener = target->gameObject()->AddComponent<HitListener>();
    const DamageResult r = target->Damage(DamageArgs(nullptr, 70));
    // The hit of 70 takes 50 to reach 30, then its other 20 to reach 10. A line drawn from current
    // health would have given 24 first.
    EXPECT_EQ(listener->hp, (std::vector<int32_t>{30, 10})) << "30 of 100, not 24 of 80";
    EXPECT_EQ(r.actual, 70);
}

TEST_F(DamageTest, LowHealthFiresOnceForEachEntry) {
    MonsterController* target = Target();
    TriggerRecorder* log = AddRecorder(target);
    // 50 is not low yet, whereas 35 is, as the last hit shows. Low health therefore begins above
    // the 30 % line at which a hit is split, and the two limits must not be taken for one.
    target->SetHP(50);
    EXPECT_FALSE(target->inLowHealth.Attribute());
    for (const int32_t hit : {10, 10, 20}) target->Damage(DamageArgs(nullptr, hit));  // 40, 30, 10
    EXPECT_EQ(target->HP, 10);
    EXPECT_TRUE(target->inLowHealth.Attribute());
    EXPECT_EQ(log->Count(When::OnLowHealth), 1) << "entered once, however deep it goes";
    // Leaving low health clears the flag, and this is what lets the trigger fire a second time.
    target->HealthFull(true, false);
    EXPECT_FALSE(target->inLowHealth.Attribute());
    target->Damage(DamageArgs(nullptr, 65));  // 35: in again
    EXPECT_EQ(log->Count(When::OnLowHealth), 2);
}

TEST_F(DamageTest, NeutralActorsKeepOnePoint) {
    MonsterController* target = Target(Stand::Neutral);
    // Calls DamageTrue directly because Damage already refuses a neutral actor. From 100 HP at
    // most 99 can go, and the return value reports 99 and not the 500 asked for.
    EXPECT_EQ(target->DamageTrue(500, DamageArgs(nullptr, 500)), 99);
    EXPECT_EQ(target->HP, 1);
}

TEST_F(DamageTest, OnlyExplosionsKeepTheBombOnlyMark) {
    MonsterController* target = Target();
    // Asserted first, since the check after the bomb would prove nothing if the mark were not set
    // from the start.
    ASSERT_TRUE(target->killByBombOnly);
    DamageArgs bomb(nullptr, 5);
    bomb.type = DamageType::Explosion;
    target->Damage(bomb);
    EXPECT_TRUE(target->killByBombOnly);
    // One hit of another type is enough to clear the mark, however small it is and even though the
    // target survives.
    target->Damage(DamageArgs(nullptr, 5));
    EXPECT_FALSE(target->killByBombOnly);
}

// --- death ---

TEST_F(DamageTest, TheLastPointHandsTheActorToItsDeath) {
    MonsterController* killer = Spawn(kSlime, Stand::Help);
    auto* target = SpawnAs<Watched>(kBat, Stand::Harm);
    // 10 HP is already under the 30 % line, so the 25 lands in one piece, and the result is
    // limited to the 10 that were left.
    target->SetHP(10);
    DamageArgs a(killer, 25);
    a.dir = engine::Vector3(0, 1, 0);
    a.indirect = true;
    const DamageResult r = target->Damage(a);
    EXPECT_EQ(r.actual, 10);
    EXPECT_EQ(target->HP, 0);
    // The actor's end is seen through Watched, which notes the call and leaves the body alone.
    ASSERT_EQ(target->deaths.size(), 1u);
    EXPECT_TRUE(target->deaths[0].trigger);
    // Source, direction and the indirect flag must travel from the hit to the death record
    // unchanged; an indirect hit still names its killer.
    EXPECT_TRUE(target->deaths[0].indirect);
    EXPECT_EQ(target->deaths[0].source.get(), killer);
    EXPECT_EQ(target->deaths[0].dir.y, 1.0f);
    // The dead take no more hits and die no second time.
    EXPECT_EQ(target->Damage(DamageArgs(killer, 25)).actual, 0);
    EXPECT_EQ(target->deaths.size(), 1u);
}

TEST_F(DamageTest, HealingMendsOnlyWhatWasLost) {
    MonsterController* target = Target();
    target->Damage(DamageArgs(nullptr, 30));
    // 50 is offered but 30 was missing, and the return value is what was really restored.
    EXPECT_EQ(target->Health(50, false, false), 30);
    EXPECT_EQ(target->HP, 100);
    EXPECT_TRUE(target->inFullHealth.Attribute());
    // Written straight to the field, so no death runs; zero health alone is enough for Health to
    // refuse.
    target->HP = 0;
    EXPECT_EQ(target->Health(50, false, false), 0) << "the dead are not healed";
}

// --- what each side hears ---

TEST_F(DamageTest, BothSidesHearADirectHit) {
    MonsterController* attacker = Spawn(kSlime, Stand::Help);
    MonsterController* target = Target();
    TriggerRecorder* byAttacker = AddRecorder(attacker);
    TriggerRecorder* byTarget = AddRecorder(target);
    int caused = 0, damaged = 0, real = 0;
    attacker->onCauseDamage.Add([&](game::Monster* from, game::Monster* to, const DamageResult&) {
        // Handlers receive the models, not the controllers. Expectations inside a handler are
        // skipped if it is never called, which is why the counts are checked afterwards.
        EXPECT_EQ(from, attacker->Monster());
        EXPECT_EQ(to, target->Monster());
        ++caused;
    });
    target->onDamaged.Add([&](game::Monster* from, game::Monster*, const DamageResult& r) {
        EXPECT_EQ(from, attacker->Monster());
        EXPECT_EQ(r.origin, 30);
        ++damaged;
    });
    // Told separately from onDamaged, because it concerns health that was lost and not a hit that
    // arrived. Here nothing absorbs the hit, so both are told once.
    target->onRealDamaged.Add([&](game::Monster*, game::Monster*, const DamageResult&) { ++real; });
    target->Damage(DamageArgs(attacker, 30));
    EXPECT_EQ(caused, 1);
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(byAttacker->Count(When::OnCauseDamage), 1);
    EXPECT_EQ(byTarget->Count(When::OnDamage), 1);
    EXPECT_EQ(byTarget->Count(When::OnRealDamage), 1);
    EXPECT_EQ(byTarget->Count(When::OnBodyHit), 1);
}

TEST_F(DamageTest, AnIndirectHitHurtsWithoutTellingTheAttacker) {
    MonsterController* attacker = Spawn(kSlime, Stand::Help);
    MonsterController* target = Target();
    TriggerRecorder* byAttacker = AddRecorder(attacker);
    TriggerRecorder* byTarget = AddRecorder(target);
    DamageArgs a(attacker, 30);
    // Same source and value as a direct hit of 30; this flag alone silences the attacker's trigger
    // and the target's hit triggers.
    a.indirect = true;
    EXPECT_EQ(target->Damage(a).actual, 30);
    EXPECT_EQ(byAttacker->Count(When::OnCauseDamage), 0);
    EXPECT_EQ(byTarget->Count(When::OnDamage), 0);
    EXPECT_EQ(byTarget->Count(When::OnBodyHit), 0);
    // This one still fires, since it follows the loss of health and not the way the hit came.
    EXPECT_EQ(byTarget->Count(When::OnRealDamage), 1);
}

TEST_F(DamageTest, ASummonsHitIsCreditedUpItsChain) {
    MonsterController* summoner = Spawn(kSlime, Stand::Help);
    MonsterController* summon = Spawn(kSlime, Stand::Help);
    // The credit follows this link: both the summon that struck and its summoner get the trigger,
    // once each.
    summon->Summoner(summoner);
    TriggerRecorder* bySummoner = AddRecorder(summoner);
    TriggerRecorder* bySummon = AddRecorder(summon);
    Target()->Damage(DamageArgs(summon, 10));
    EXPECT_EQ(bySummon->Count(When::OnCauseDamage), 1);
    EXPECT_EQ(bySummoner->Count(When::OnCauseDamage), 1);
}

TEST_F(DamageTest, EveryFullFiftyOfRealDamageFires) {
    MonsterController* target = Target();
    // The maximum is raised before the health that has to fit in it. With 500 HP, a hit of 120
    // ends at 380, far above the 30 % line at 150, so it is not split.
    target->health.Attribute(500);
    target->SetHP(500);
    TriggerRecorder* recorder = AddRecorder(target);
    target->Damage(DamageArgs(nullptr, 120));
    // 120 holds two full fifties, and the odd 20 is carried over to the next hit.
    EXPECT_EQ(recorder->Count(When::OnRealDamage50), 2);
    EXPECT_EQ(recorder->Count(When::OnRealDamage50ExcludeSuicide), 2);
    EXPECT_EQ(target->hpRealDamage50, 20);

    DamageArgs own(nullptr, 30);
    // The carried 20 and these 30 make another full 50 for the first counter. The second counter
    // skips this type and keeps its 20.
    own.type = DamageType::Suicide;
    target->Damage(own);
    EXPECT_EQ(recorder->Count(When::OnRealDamage50), 3);
    EXPECT_EQ(recorder->Count(When::OnRealDamage50ExcludeSuicide), 2) << "self-inflicted does not count";
    EXPECT_EQ(target->hpRealDamage50, 0);
    EXPECT_EQ(target->hpRealDamage50ExcludeSuicide, 20);
}

TEST_F(DamageTest, ShieldHitBreakAndTheMessages) {
    MonsterController* target = Target();
    auto* listener = target->gameObject()->AddComponent<HitListener>();
    TriggerRecorder* recorder = AddRecorder(target);
    // 30 points against a hit of 50: the shield takes 30 and breaks, health takes the other 20 and
    // ends at 80. The three messages below report exactly these parts.
    Shielded(target, 50, 30);
    target->Damage(DamageArgs(nullptr, 50));
    EXPECT_EQ(target->SD, 0);
    EXPECT_TRUE(target->inShieldBreak.Attribute());
    EXPECT_EQ(recorder->Count(When::OnShieldHit), 1);
    EXPECT_EQ(recorder->Count(When::OnShieldBreak), 1);
    // Comparing whole lists also proves that each message was sent once.
    EXPECT_EQ(listener->resisted, std::vector<int32_t>{30});
    EXPECT_EQ(listener->damaged, std::vector<int32_t>{20});
    EXPECT_EQ(listener->hp, std::vector<int32_t>{80});
    // A shield that holds is hit but not broken.
    target->SD = 40;
    // Reset by hand, so that the check after the next hit can tell a new break from the old one.
    target->inShieldBreak.Attribute(false);
    target->Damage(DamageArgs(nullptr, 10));
    EXPECT_EQ(target->SD, 30);
    EXPECT_FALSE(target->inShieldBreak.Attribute());
    // The recorder is not emptied between the hits, so these are totals: two hits on the shield,
    // one break.
    EXPECT_EQ(recorder->Count(When::OnShieldHit), 2);
    EXPECT_EQ(recorder->Count(When::OnShieldBreak), 1);
}

TEST_F(DamageTest, DecShieldLosesNothingWhenThereIsNothingToLose) {
    MonsterController* target = Target();
    target->shield.Attribute(50);
    target->SD = 30;
    EXPECT_EQ(target->DecShield(10, nullptr), 0) << "shield off";
    target->Shield(false);
    // The points are set again after the shield goes on, so the following calls start from a known
    // 30.
    target->SD = 30;
    EXPECT_EQ(target->DecShield(0, nullptr), 0);
    // A negative amount must not add points to the shield.
    EXPECT_EQ(target->DecShield(-5, nullptr), 0);
    // The return value is what was taken, limited to the points there were: 30 of the 100 asked.
    EXPECT_EQ(target->DecShield(100, nullptr), 30);
    EXPECT_EQ(target->DecShield(10, nullptr), 0) << "already empty";
}

TEST_F(DamageTest, AShieldSendsBackItsShareOfTheHit) {
    MonsterController* attacker = Spawn(kSlime, Stand::Help);
    MonsterController* target = Target();
    // The share is taken from what the shield absorbed and not from the whole hit: 50 % of 30 is
    // 15, where 50 % of 50 would be 25.
    Tag(target, "ReboundShieldedDamage", 50);
    Tag(attacker, "ReboundShieldedDamage", 50);  // an indirect hit never bounces back
    Shielded(attacker, 50, 50);
    Shielded(target, 50, 30);
    target->Damage(DamageArgs(attacker, 50));
    EXPECT_EQ(target->HP, 80);
    EXPECT_EQ(attacker->SD, 35) << "15 back, taken by the attacker's own shield";
    EXPECT_EQ(target->SD, 0);
}

TEST_F(DamageTest, AnImmuneActorSendsBackWhatItAbsorbed) {
    MonsterController* attacker = Spawn(kSlime, Stand::Help);
    MonsterController* target = Target();
    kIgnoreDamage(target);
    // At 100 the whole absorbed hit goes back: 40 of the attacker's 100 HP.
    Tag(target, "ReboundImmuedDamage", 100);
    target->Damage(DamageArgs(attacker, 40));
    EXPECT_EQ(target->HP, 100);
    EXPECT_EQ(attacker->HP, 60);
    DamageArgs reflected(attacker, 40);
    // Without this rule two actors that both send hits back could keep striking each other over
    // one hit.
    reflected.indirect = true;
    target->Damage(reflected);
    EXPECT_EQ(attacker->HP, 60) << "indirect hits are not sent back";
}

// --- the shield's recovery around hits ---

TEST_F(DamageTest, HitsEveryEightTenthsKeepTheShieldDown) {
    MonsterController* target = Target();
    target->health.Attribute(1000);
    target->SetHP(1000);
    target->shield.Attribute(10);
    target->Shield(false);
    // Emptied after the shield is turned on, so it is active but has nothing to absorb with, and
    // any point seen later comes from recovery.
    target->SD = 0;
    // Six rounds last 4.8 seconds, far longer than the wait before recovery, so the shield can
    // stay at 0 just because every hit starts that wait anew.
    for (int i = 0; i < 6; ++i) {
        target->Damage(DamageArgs(nullptr, 1));
        app.RunFor(0.8f);
        EXPECT_EQ(target->SD, 0) << "hit " << i;
    }
    // This makes 1.1 seconds since the last hit; 0.8 was too short.
    app.RunFor(0.3f);
    EXPECT_EQ(target->SD, 2) << "recovers once the hits stop";
}

TEST_F(DamageTest, ASmallShieldRecoversAtLeastOnePointAStep) {
    MonsterController* target = Target();
    // At the same 1.1 seconds a maximum of 10 regains 2 points. The same share of 4 would be less
    // than one whole point, so without a minimum this shield would stay empty.
    target->shield.Attribute(4);
    target->Shield(false);
    target->SD = 0;
    target->Damage(DamageArgs(nullptr, 1));
    app.RunFor(1.1f);
    EXPECT_EQ(target->SD, 1);
    // Half a second is enough for one further step, with no new wait before it.
    app.RunFor(0.5f);
    EXPECT_EQ(target->SD, 2);
}

// --- the number on screen ---

TEST_F(DamageTest, TheNumberShowsTheHitBeforeProtection) {
    engine::GameObject* uiObject = engine::GameObject::CreateWith<engine::RectTransform>("GameUI");
    GameUI* ui = uiObject->AddComponent<GameUI>();
    // The screen's parts must be in place before the first hit, as the hit itself puts up the
    // number.
    testing::HudParts::Build(*ui);
    MonsterController* target = Target();
    Shielded(target, 50, 30);
    DamageArgs a(nullptr, 50);
    // Set on the finished record, so it picks the kind of number and does not enlarge the value:
    // 160 falls in the range from 150 up to 200.
    a.bonus = 160.0f;
    target->Damage(a);
    ASSERT_EQ(testing::HudParts::Numbers(*ui, 1), 1u) << "a strong number";
    const GameUI::DamageText::Instance& shown = ui->damageTexts[1].cache[0];
    // The shield takes 30 of the hit, but the full 50 is shown.
    EXPECT_EQ(shown.number->number(), 50);
    EXPECT_TRUE(shown.root->activeSelf());
    EXPECT_EQ(shown.root->transform()->parent(), ui->dmgUI->transform());

    // Adds up the three kinds, so an unwanted number is noticed whichever kind it has.
    const auto all = [&] {
        return testing::HudParts::Numbers(*ui, 0) + testing::HudParts::Numbers(*ui, 1) + testing::HudParts::Numbers(*ui, 2);
    };
    target->Damage(DamageArgs(nullptr, 0));
    EXPECT_EQ(all(), 1u) << "no number for nothing";
    ASSERT_TRUE(target->Stealth(5.0f));
    // The order inside the hit matters: the actor still counts as hidden when the number is
    // decided, and loses its stealth through the same hit.
    target->Damage(DamageArgs(nullptr, 5));
    EXPECT_EQ(all(), 1u) << "no number over a hidden actor";
    EXPECT_FALSE(target->stealth.Attribute()) << "the hit ends the stealth";
}


TEST_F(DamageTest, NumberKindsByBonus) {
    EXPECT_EQ(GameUI::DamageKind(100.0f), 0);
    EXPECT_EQ(GameUI::DamageKind(149.9f), 0);
    // Both limits belong to the stronger kind: 149.9 is still 0 and 150 is 1, as 200 is already 2.
    EXPECT_EQ(GameUI::DamageKind(150.0f), 1);
    EXPECT_EQ(GameUI::DamageKind(199.0f), 1);
    EXPECT_EQ(GameUI::DamageKind(200.0f), 2);
}

// --- the player's hits ---

TEST_F(DamageTest, ThePlayersHitFreezesItsTarget) {
    MonsterController* player = SpawnAs<PlayerLike>(kSlime, Stand::Help);
    MonsterController* other = Spawn(kSlime, Stand::Help);
    MonsterController* target = Target();
    DamageArgs a(other, 5);
    a.softss = 1.0f;
    target->Damage(a);
    EXPECT_EQ(target->Monster()->timeStandStill, 0.0f) << "only the player's hits freeze";
    // The same record can be sent again because Damage takes its argument by value; the source is
    // the one difference between the two hits.
    a.source = player;
    target->Damage(a);
    EXPECT_GT(target->Monster()->timeStandStill, 0.0f);
}

// Sets up chances that are either 0 or 1000 in a thousand, so what drops is certain and no test
// depends on a random roll.
class PowerDropTest : public DamageTest {
protected:
    void SetUp() override {
        DamageTest::SetUp();
        player = SpawnAs<PlayerLike>(kSlime, Stand::Help);
        // Power drops are a share of this value, so with 10 an entry of 500 thousandths is worth
        // 5.
        player->bullet.Attribute(10);
        target = Target();
        target->dropBulletBonus.Attribute(1.0f);
        // One entry for each quarter of health lost, as chance and share in thousandths. The third
        // has the largest share but no chance, so a roll that was ignored would show at once.
        target->drop.bullets = {{1000, 500}, {1000, 300}, {0, 1000}, {1000, 100}};
        // The recorder sits on the player, because the sacrifice is told to the one who struck and
        // not to the target.
        recorder = AddRecorder(player);
        // The settings are looked up by the target's type, so the target has to exist first. The
        // first quarter gives no sacrifice, the next two surely do.
        GameSetting::instance()->monTypeSetting[static_cast<size_t>(target->type)].sacrificeProbability = {0, 1000,
                                                                                                         1000};
    }
    DamageArgs PlayerHit(int32_t value) const {
        DamageArgs a(player, value);
        // Without this flag a player's hit takes health but counts towards no drop.
        a.dropPower = true;
        return a;
    }
    MonsterController* player = nullptr;
    MonsterController* target = nullptr;
    TriggerRecorder* recorder = nullptr;
};

TEST_F(PowerDropTest, EachQuarterOfHealthDropsOnce) {
    // Full to 40 %: quarters 2 and 1 at once.
    target->Damage(PlayerHit(60));
    EXPECT_EQ(target->curDropThresholdCount, 2);
    EXPECT_EQ(run->burstPower, 8) << "(0.3 + 0.5) x 10";
    EXPECT_EQ(recorder->Count(When::OnSacrifice), 1);
    // Healed and hit again inside the same quarter: nothing new.
    target->SetHP(100);
    // The quarters follow the damage added up over the hits, not the health at the moment: 60 and
    // 10 make 70, which is still short of 75.
    target->Damage(PlayerHit(10));
    EXPECT_EQ(target->curDropThresholdCount, 2);
    EXPECT_EQ(run->burstPower, 8);
    // Quarter 3 has no chance of power but a sure sacrifice.
    target->Damage(PlayerHit(10));
    // The total is now 80 and passes 75, although the healed target still stands at 80 HP.
    EXPECT_EQ(target->curDropThresholdCount, 3);
    EXPECT_EQ(run->burstPower, 8);
    EXPECT_EQ(recorder->Count(When::OnSacrifice), 2);
}

TEST_F(PowerDropTest, OnlyThePlayersPowerHitsOnHostilesDrop) {
    MonsterController* other = Spawn(kSlime, Stand::Help);
    DamageArgs notPlayer(other, 60);
    notPlayer.dropPower = true;
    // Both hits do take health; the token total staying at 0 shows that they are left out of the
    // count altogether.
    target->Damage(notPlayer);
    DamageArgs noPower(player, 10);
    target->Damage(noPower);
    EXPECT_EQ(target->powerDamageTokenTotal, 0);
    EXPECT_EQ(run->burstPower, 0);

    // A summon of the player counts as the player.
    MonsterController* summon = Spawn(kSlime, Stand::Help);
    // With this link the hit counts for the player, although the record names the summon as its
    // source.
    summon->Summoner(player);
    DamageArgs bySummon(summon, 5);
    bySummon.dropPower = true;
    target->Damage(bySummon);
    EXPECT_EQ(target->powerDamageTokenTotal, 5);
}

// --- restraint ---

TEST_F(DamageTest, RestraintBonusAgainstHeldBuffs) {
    MonsterController* attacker = Spawn(kSlime, Stand::Help);
    MonsterController* target = Target();
    auto setting = TaggedSetting({});
    auto cold = std::make_shared<Settings::AbilitySetting::Effect::Restraint>();
    cold->buff = MonsterController::BuffType::Cold;
    cold->value = 300;
    auto debuffs = std::make_shared<Settings::AbilitySetting::Effect::Restraint>();
    debuffs->buff = MonsterController::BuffType::Debuff;
    debuffs->value = 50;
    auto harden = std::make_shared<Settings::AbilitySetting::Effect::Restraint>();
    harden->buff = MonsterController::BuffType::Harden;
    harden->value = 1000;
    // Every matching entry is added. Cold matches its own entry with 300 and is also a debuff for
    // 50 more, which makes 350; the 1000 for Harden would stand out if it were counted without
    // that buff.
    setting->effects[0]->restraint = {cold, debuffs, harden};

    EXPECT_EQ(target->CalBaseBonus(attacker), 0) << "no abilities";
    ASSERT_TRUE(attacker->LearnCertainAbility(setting, false, std::numeric_limits<int32_t>::max(), false,
                                              MonsterController::LearnTrigger::None));
    EXPECT_EQ(target->CalBaseBonus(attacker), 0) << "no buffs held";
    // Never removed by time, so the sum does not depend on how long the test runs.
    target->InsertBuff(MonsterController::BuffType::Cold, Buff::RemoveType::Never, Buff::StackType::Auto, 0.0f, 0, 1);
    EXPECT_EQ(target->CalBaseBonus(attacker), 350);
    // A hit may have no attacker, and then there are no abilities to read and no bonus, even with
    // the buff held.
    EXPECT_EQ(target->CalBaseBonus(nullptr), 0);
}

} // namespace
} // namespace game
