/*
 * Gives buffs to spawned actors and checks what each does to stats, health, effects and the buff
 * list, both while it is held and after it ends. Kinds that mainly shift stats run from one table
 * on a shared actor, so every row must hand the actor back unchanged. Kinds with behaviour have
 * their own tests, which drive them with damage, forces, raised events or simulated time through
 * app. The fixture registers named effect templates first, because the tests recognise an effect
 * by the name of its clone under the actor's root point.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "game/actors/Buff.h"
#include "game/actors/Buffs.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/PestilenceBuff.h"
#include "game/actors/buffs/PoisonBuff.h"
#include "game/run/GameManager.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using BuffType = MonsterController::BuffType;
using RemoveType = Buff::RemoveType;
using StackType = Buff::StackType;
using Stand = MonsterController::Stand;

// Turns a kind into its raw number, for the immunity zone and for the RemoveBuff overload that
// takes an integer.
constexpr int32_t Bits(BuffType t) { return static_cast<int32_t>(t); }

// Read as a whole mask: an actor counts as immune to control only when all of these bits are set
// in immueBuffMaskBit.
constexpr int32_t kControlSet = 2130087;
// Contains every bit of kControlSet, so an actor immune to this set also reads as immune to
// control.
constexpr int32_t kDebuffSet = 6324471;

// An actor's stats as one reading, for before/after comparisons.
using Read = std::function<float(MonsterController&)>;

// Lets boolean stats share the mul and add arithmetic of the table. With mul 0 the earlier value
// drops out, so add 1 demands true and add 0 demands false.
float Flag(bool on) { return on ? 1.0f : 0.0f; }

// The actor scene with every effect the kinds play.
class BuffKindsTest : public testing::ActorFixture {
protected:
    // The base SetUp goes first, then the templates are added to run->effects. The flight effect
    // "Pestilence@传染" is absent here; the spreading test relies on that in its first pass and adds
    // it for the second.
    void SetUp() override {
        ActorFixture::SetUp();
        for (const char* name : {"ImmueBuff", "Cold", "Frozen", "Dizzy", "Burn", "Palsy", "Poison", "Sleep",
                                 "Penetrate", "Harden", "Inspired", "Rage", "FastMove", "QuickAttack", "Soft",
                                 "SoftEx", "Durance", "Recover", "Invulnerable", "FrequencyUp", "DifficultyUp",
                                 "Disturbed", "Pestilence", "Pestilence@爆发", "RecoverSD"}) {
            // A template with nothing but a name is enough: it can be cloned, and the clone is
            // then found as name plus "(Clone)".
            auto effect = engine::Template::FromText(
                std::string(R"({"$type": "Template", "name": ")") + name + R"("})", name);
            run->effects.push_back({name, TemplateRef(effect)});
        }
    }

    // Spawns an actor with known numbers: health multiplier 1, the given maximum, full HP and no
    // shield. The exact HP values expected below depend on this. TActor lets a test put in a
    // subclass, as the Burn test does to record its callbacks.
    template <class TActor = MonsterController>
    TActor* Make(Stand stand = Stand::Help, int32_t maxHealth = 100) {
        TActor* const actor = SpawnAs<TActor>(1, stand);
        Monster* const model = actor->Monster();
        for (engine::Ref<engine::Transform>* point : {&model->rootEffect, &model->bodyEffect}) {
            // A point the actor already has is kept. A missing one becomes a new child of the
            // actor, since EffectsNamed goes through the root point without a null check.
            if (point->get()) continue;
            *point = engine::GameObject::Create("Point", actor->transform())->transform();
        }
        // One frame passes before the stats are set, so the values below are written after
        // anything that first frame does to the actor.
        app.Frame();
        actor->health.Multiplier(1.0f);
        actor->health.Attribute(maxHealth);
        actor->SetHP(maxHealth);
        actor->Unshield();
        return actor;
    }

    // Shortens InsertBuff to a timed buff with automatic stacking and no rooms. Tests read an
    // empty result as a refusal, and a single entry as the buff having been accepted.
    static std::vector<BuffPtr> Give(MonsterController* actor, BuffType kind, int32_t stack,
                                     float duration = 10.0f, MonsterController* origin = nullptr,
                                     bool force = false) {
        return actor->InsertBuff(kind, RemoveType::Duration, StackType::Auto, duration, 0, stack, true, force,
                                 origin);
    }

    // Looks at direct children only and skips those already being destroyed, so an effect released
    // a moment ago counts as gone without waiting for a frame.
    static int EffectsNamed(engine::Transform* point, const std::string& name) {
        int n = 0;
        for (int i = 0; i < point->childCount(); ++i) {
            engine::GameObject* const child = point->GetChild(i)->gameObject();
            if (child->name == name + "(Clone)" && !child->IsDestroying()) ++n;
        }
        return n;
    }
    static int RootEffects(MonsterController* actor, const std::string& name) {
        return EffectsNamed(actor->Monster()->rootEffect.get(), name);
    }
};

// --- the plain zone kinds ---

struct Check {
    // Label printed when the check fails, because several checks can share one row.
    const char* what;
    Read read;
    // Cold at stack 5 has mul 0.5 and add 0, which is half the speed. Mul 1 with add 0 demands no
    // change, as for attack speed under FastMove.
    float mul;  // expected = before x mul + add
    float add;
};

// One row is a full cycle: give the kind at this stack, run the checks, remove it, then expect the
// earlier values again.
struct ZoneCase {
    BuffType kind;
    int32_t stack;
    std::vector<Check> checks;
    const char* effect;  // on the root, or null when on the body
};

// The flag is captured by value, so the returned reader stays valid after this call has ended.
Read Speed(bool attack) {
    return [attack](MonsterController& a) { return attack ? a.attackSpeed.Attribute() : a.moveSpeed.Attribute(); };
}
const Read kControlable = [](MonsterController& a) { return Flag(a.controlable.Attribute()); };
const Read kIgnoreForce = [](MonsterController& a) { return Flag(a.ignoreForce.Attribute()); };
const Read kDamageResist = [](MonsterController& a) { return a.damageResist.Attribute(); };
// A partial overlap reads as 0: the masked value must equal the whole set, not merely be nonzero.
const Read kImmueControl = [](MonsterController& a) {
    return Flag((a.immueBuffMaskBit.Attribute() & kControlSet) == kControlSet);
};
const Read kImmueDebuff = [](MonsterController& a) {
    return Flag((a.immueBuffMaskBit.Attribute() & kDebuffSet) == kDebuffSet);
};

TEST_F(BuffKindsTest, ZoneKindsSetTheirStatsByStackAndGiveThemBack) {
    // Rows with the same kind pin the scaling and the limits. Cold takes a tenth of the speed per
    // stack, so 2 gives 0.8 and 5 gives 0.5. Burn adds 0.1 resist at stack 1 and 0.3 at stack 5,
    // and asking for 9 still gives 0.3.
    const std::vector<ZoneCase> cases{
        {BuffType::Cold, 5, {{"attack", Speed(true), 0.5f, 0}, {"move", Speed(false), 0.5f, 0}}, "Cold"},
        {BuffType::Cold, 2, {{"attack", Speed(true), 0.8f, 0}}, "Cold"},
        {BuffType::Frozen, 1, {{"controlable", kControlable, 0, 0}}, "Frozen"},
        {BuffType::Dizzy, 1, {{"controlable", kControlable, 0, 0}, {"ignoreForce", kIgnoreForce, 0, 1}}, "Dizzy"},
        {BuffType::Burn, 1,
         {{"resist", kDamageResist, 1, 0.1f},
          {"shieldAutoRecover", [](MonsterController& a) { return Flag(a.shieldAutoRecover.Attribute()); }, 0, 0}},
         "Burn"},
        {BuffType::Burn, 9, {{"resist, clamped to 5", kDamageResist, 1, 0.3f}}, "Burn"},
        {BuffType::Palsy, 1, {{"attackable", [](MonsterController& a) { return Flag(a.attackable.Attribute()); }, 0, 0}},
         "Palsy"},
        {BuffType::Sleep, 1, {{"controlable", kControlable, 0, 0}}, "Sleep"},
        {BuffType::Penetrate, 1,
         {{"bulletIgnoreWall", [](MonsterController& a) { return Flag(a.bulletIgnoreWall.Attribute()); }, 0, 1}},
         nullptr},
        {BuffType::Harden, 3, {{"resist", kDamageResist, 1, -0.3f}}, "Harden"},
        {BuffType::Inspired, 2, {{"damage x", [](MonsterController& a) { return a.damage.Multiplier(); }, 1.2f, 0}},
         "Inspired"},
        {BuffType::Rage, 1,
         {{"shield x", [](MonsterController& a) { return a.shield.Multiplier(); }, 1.1f, 0},
          {"immune to control", kImmueControl, 0, 1},
          {"ignoreForce", kIgnoreForce, 0, 1},
          {"ignoreInterrupt", [](MonsterController& a) { return Flag(a.ignoreInterrupt.Attribute()); }, 0, 1}},
         nullptr},
        {BuffType::FastMove, 3, {{"move", Speed(false), 1.3f, 0}, {"attack", Speed(true), 1, 0}}, "FastMove"},
        {BuffType::QuickAttack, 1,
         {{"attack", Speed(true), 1.2f, 0},
          {"bulletRecover", [](MonsterController& a) { return a.bulletRecover.Attribute(); }, 1, -0.05f}},
         "QuickAttack"},
        {BuffType::QuickAttack, 5,
         {{"attack", Speed(true), 1.6f, 0},
          {"bulletRecover", [](MonsterController& a) { return a.bulletRecover.Attribute(); }, 1, -0.25f}},
         "QuickAttack"},
        {BuffType::Stealth, 1, {{"stealth", [](MonsterController& a) { return Flag(a.stealth.Attribute()); }, 0, 1}},
         nullptr},
        {BuffType::Purify, 1, {{"immune to debuffs", kImmueDebuff, 0, 1}}, "Soft"},
        {BuffType::Durance, 1,
         {{"moveable", [](MonsterController& a) { return Flag(a.moveable.Attribute()); }, 0, 0},
          {"faceable", [](MonsterController& a) { return Flag(a.faceable.Attribute()); }, 0, 0}},
         "Durance"},
        {BuffType::Invulnerable, 1,
         {{"ignoreDamage", [](MonsterController& a) { return Flag(a.ignoreDamage.Attribute()); }, 0, 1},
          {"immune to debuffs", kImmueDebuff, 0, 1}},
         nullptr},
        {BuffType::DifficultyUp, 2, {{"difficultyUp", [](MonsterController& a) { return a.difficultyUp.Attribute(); }, 1, -40}},
         "FrequencyUp"},
        {BuffType::FrequencyUp, 4, {{"frequencyUp", [](MonsterController& a) { return a.frequencyUp.Attribute(); }, 1, -80}},
         "FrequencyUp"},
        {BuffType::Disturbed, 1, {{"disturbed", [](MonsterController& a) { return Flag(a.disturbed.Attribute()); }, 0, 1}},
         "Disturbed"},
    };
    MonsterController* const actor = Make();
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << Bits(c.kind) << " stack " << c.stack);
        std::vector<float> before;
        // Baselines are taken again for each row, just before the buff goes in, as the expected
        // values are relative to them.
        for (const Check& check : c.checks) before.push_back(check.read(*actor));
        // An assertion rather than an expectation: if the buff was refused, the checks that follow
        // would compare meaningless values.
        ASSERT_EQ(Give(actor, c.kind, c.stack).size(), 1u);
        for (size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_NEAR(c.checks[i].read(*actor), before[i] * c.checks[i].mul + c.checks[i].add, 1e-4f)
                << c.checks[i].what;
        if (c.effect) {
            EXPECT_EQ(RootEffects(actor, c.effect), 1) << c.effect;
        }
        ASSERT_TRUE(actor->RemoveBuff(c.kind));
        // Without this the cold left by the Frozen row would still slow the actor when later rows
        // take their baselines, as no time passes in the loop. The result is ignored because other
        // rows leave no cold behind.
        actor->RemoveBuff(Bits(BuffType::Cold), false);  // a thawed freeze leaves a cold
        for (size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_NEAR(c.checks[i].read(*actor), before[i], 1e-4f) << c.checks[i].what << " after removal";
        // No frame runs between the removal and this count, so the effect has to be released by
        // the removal itself.
        if (c.effect) {
            EXPECT_EQ(RootEffects(actor, c.effect), 0) << c.effect << " after removal";
        }
    }
}

TEST_F(BuffKindsTest, StackingRecomputesTheZones) {
    MonsterController* const actor = Make();
    const float base = actor->attackSpeed.Attribute();
    Give(actor, BuffType::Cold, 2);
    // The stacks add up to 4 and the speed is worked out afresh from the base: 1 - 0.4 = 0.6.
    // Multiplying the two buffs together would give 0.8 x 0.8 = 0.64 and fail.
    Give(actor, BuffType::Cold, 2);
    EXPECT_NEAR(actor->attackSpeed.Attribute(), base * 0.6f, 1e-4f);
    // 4 + 3 would be 7, which the cap brings down to 5, so the factor stops at 0.5.
    Give(actor, BuffType::Cold, 3);
    EXPECT_NEAR(actor->attackSpeed.Attribute(), base * 0.5f, 1e-4f) << "capped at 5";

    const float resist = actor->damageResist.Attribute();
    Give(actor, BuffType::Harden, 1);
    Give(actor, BuffType::Harden, 4);  // Override takes the new stack
    // The second Harden replaces the first, so resist drops by 0.4 and not by the 0.5 that a
    // summed stack of 5 would give.
    EXPECT_NEAR(actor->damageResist.Attribute(), resist - 0.4f, 1e-4f);
}

// --- the kinds with behaviour ---

TEST_F(BuffKindsTest, FrozenThawsIntoAForcedColdOnlyWhenSomeoneCausedIt) {
    MonsterController* const cause = Make(Stand::Harm);
    // Both passes make the carrier immune to Cold during the freeze. Only the origin differs, so
    // it alone decides whether the cold from the thaw gets past that immunity.
    for (const bool withOrigin : {true, false}) {
        SCOPED_TRACE(withOrigin ? "with origin" : "without origin");
        MonsterController* const actor = Make();
        const float base = actor->attackSpeed.Attribute();
        const auto immune = actor->immueBuffMaskBit.GetModifyZone();
        ASSERT_EQ(Give(actor, BuffType::Frozen, 1, 0.5f, withOrigin ? cause : nullptr).size(), 1u);
        // Set after the freeze is in place, so it bears on the cold that the thaw tries to insert.
        // The test writes to a zone of its own, apart from those of the buffs.
        immune->Attribute(Bits(BuffType::Cold));
        // Just past the freeze's 0.5 s, so it ends by its own timer here rather than by
        // RemoveBuff.
        app.RunFor(0.6f);
        EXPECT_EQ(actor->buffs.Find(BuffType::Frozen), nullptr);
        Buff* const cold = actor->buffs.Find(BuffType::Cold);
        if (!withOrigin) {
            EXPECT_EQ(cold, nullptr) << "an unforced cold is refused";
            continue;
        }
        ASSERT_NE(cold, nullptr);
        EXPECT_EQ(cold->stack, 5);
        // The cold has already run for about a tenth of a second, yet duration still reads 3: it
        // holds the full length, not the time left.
        EXPECT_FLOAT_EQ(cold->duration, 3.0f);
        EXPECT_NEAR(actor->attackSpeed.Attribute(), base * 0.5f, 1e-4f);
        // Outlasts the 3 s cold, after which the speed must be back at the base taken before the
        // freeze.
        app.RunFor(3.1f);
        EXPECT_EQ(actor->buffs.Find(BuffType::Cold), nullptr);
        EXPECT_NEAR(actor->attackSpeed.Attribute(), base, 1e-4f);
    }
}

TEST_F(BuffKindsTest, FrozenWithoutOriginStillChillsACarrierThatAcceptsCold) {
    MonsterController* const actor = Make();
    Give(actor, BuffType::Frozen, 1);
    // Removal by hand thaws the freeze just as running out does. No immunity is set here, so even
    // an unforced cold is accepted.
    actor->RemoveBuff(BuffType::Frozen);
    Buff* const cold = actor->buffs.Find(BuffType::Cold);
    ASSERT_NE(cold, nullptr);
    EXPECT_EQ(cold->stack, 5);
}

TEST_F(BuffKindsTest, SleepWakesWithRageOnTheFirstDirectHitOnly) {
    MonsterController* const actor = Make();
    MonsterController* const attacker = Make(Stand::Harm);
    Give(actor, BuffType::Sleep, 1);
    MonsterController::DamageArgs poison(attacker, 1);
    // Both hits in this test deal 1 damage, so the indirect flag alone accounts for the different
    // outcome.
    poison.indirect = true;
    actor->Damage(poison);
    EXPECT_NE(actor->GetBuff(BuffType::Sleep), nullptr) << "an indirect hit lets it sleep";
    EXPECT_EQ(actor->GetBuff(BuffType::Rage), nullptr);

    actor->Damage(MonsterController::DamageArgs(attacker, 1));
    EXPECT_EQ(actor->buffs.Find(BuffType::Sleep), nullptr);
    Buff* const rage = actor->GetBuff(BuffType::Rage);
    ASSERT_NE(rage, nullptr);
    EXPECT_FLOAT_EQ(rage->duration, 3.0f);
    EXPECT_TRUE(actor->controlable.Attribute());
    // The count is read with Rage already running, so the Sleep listener is gone and Rage has
    // added none of its own to onDamaged.
    EXPECT_EQ(actor->onDamaged.Count(), 0u) << "the listener goes with the buff";

    // Rage refuses control for its lifetime, then lets it in again.
    EXPECT_TRUE(Give(actor, BuffType::Dizzy, 1).empty());
    // Rage lasts 3 s, so this wait takes the actor past it and the same Dizzy is accepted.
    app.RunFor(3.1f);
    EXPECT_EQ(actor->GetBuff(BuffType::Rage), nullptr);
    EXPECT_EQ(Give(actor, BuffType::Dizzy, 1).size(), 1u);
}

TEST_F(BuffKindsTest, RageShedsControlAndGainsShieldFromCausedDamage) {
    MonsterController* const actor = Make();
    // The target takes 307 damage in all over the test. With 1000 health it survives, so every hit
    // is really dealt.
    MonsterController* const target = Make(Stand::Harm, 1000);
    Give(actor, BuffType::Dizzy, 1);
    Give(actor, BuffType::Cold, 1);
    Give(actor, BuffType::Burn, 1);
    // Comes last, since the point is what Rage does to buffs that are already held.
    Give(actor, BuffType::Rage, 2);
    EXPECT_EQ(actor->GetBuff(BuffType::Dizzy), nullptr);
    EXPECT_EQ(actor->GetBuff(BuffType::Cold), nullptr);
    EXPECT_NE(actor->GetBuff(BuffType::Burn), nullptr) << "Burn is no control effect";

    // Without a shield nothing is gained.
    target->Damage(MonsterController::DamageArgs(actor, 100));
    EXPECT_EQ(actor->SD, 0);

    actor->shield.Attribute(200);
    actor->Shield(false);
    // Emptied after the shield is enabled, so that whatever SD holds later comes from the damage
    // caused.
    actor->SD = 0;
    target->Damage(MonsterController::DamageArgs(actor, 100));
    EXPECT_EQ(actor->SD, 14) << "floor(2 x 100 x 7 / 100)";
    // Each hit is rounded down by itself: 2 x 7 x 7 / 100 is 0.98, and that remainder is dropped
    // rather than saved for the next hit.
    target->Damage(MonsterController::DamageArgs(actor, 7));
    EXPECT_EQ(actor->SD, 14) << "floor(2 x 7 x 7 / 100) is nothing";

    actor->RemoveBuff(BuffType::Rage);
    target->Damage(MonsterController::DamageArgs(actor, 100));
    EXPECT_EQ(actor->SD, 14) << "the listener goes with the buff";
    // Every control bit must be clear, not just some of them, since no other buff here grants such
    // an immunity.
    EXPECT_EQ(actor->immueBuffMaskBit.Attribute() & kControlSet, 0);
}

// A tree that holds a target.
std::shared_ptr<const engine::bt::BehaviorTreeAsset> TargetTree() {
    // The root only idles, so the tree does not steer the actor. Tests install it before
    // SetTarget, and the Purify test confirms through GetTarget that the target was stored.
    return engine::bt::BehaviorTreeAsset::FromJson(
        {{"variables", {{{"name", "TargetMonster"}, {"type", "SharedMonsterController"}}}}, {"root", {{"class", "Idle"}}}},
        "Test/Target");
}

TEST_F(BuffKindsTest, PurifyAtStackTwoReflectsRefusedDebuffsToTheTarget) {
    // Stack 1 repeats the same steps as a contrast: the debuffs are still shed and refused, but
    // nothing reaches the target.
    for (const int32_t stack : {2, 1}) {
        SCOPED_TRACE(::testing::Message() << "stack " << stack);
        MonsterController* const actor = Make();
        MonsterController* const target = Make(Stand::Harm);
        actor->SetBehavior(TargetTree());
        actor->SetTarget(target, false);
        ASSERT_EQ(actor->GetTarget(), target);
        // Given before Purify, so that shedding a held debuff is tested apart from refusing a new
        // one.
        Give(actor, BuffType::Poison, 1);
        actor->InsertBuff(BuffType::Purify, RemoveType::Duration, StackType::Auto, 10.0f, 0, stack, true, false,
                          nullptr);
        EXPECT_EQ(actor->GetBuff(BuffType::Poison), nullptr) << "held debuffs are shed";
        EXPECT_EQ(RootEffects(actor, stack == 2 ? "SoftEx" : "Soft"), 1);

        // The removal type, duration, rooms and stack all differ from what Give would pass, so a
        // reflection that lost any of them would show up in the checks below.
        EXPECT_TRUE(actor->InsertBuff(BuffType::Palsy, RemoveType::Rooms, StackType::Auto, 4.0f, 2, 3, true,
                                      false, nullptr)
                        .empty());
        EXPECT_EQ(actor->GetBuff(BuffType::Palsy), nullptr);
        Buff* const reflected = target->GetBuff(BuffType::Palsy);
        if (stack != 2) {
            EXPECT_EQ(reflected, nullptr);
            continue;
        }
        ASSERT_NE(reflected, nullptr);
        EXPECT_EQ(reflected->removeType, RemoveType::Rooms);
        EXPECT_FLOAT_EQ(reflected->duration, 4.0f);
        EXPECT_EQ(reflected->rooms, 2);
        EXPECT_EQ(reflected->stack, 3);

        actor->RemoveBuff(BuffType::Purify);
        EXPECT_EQ(actor->onImmueBuff.Count(), 0u);
        EXPECT_EQ(Give(actor, BuffType::Palsy, 1).size(), 1u) << "the immunity goes with the buff";
    }
}

TEST_F(BuffKindsTest, TwoReflectingCarriersAimedAtEachOtherStop) {
    MonsterController* const a = Make();
    MonsterController* const b = Make(Stand::Harm);
    a->SetBehavior(TargetTree());
    b->SetBehavior(TargetTree());
    a->SetTarget(b, false);
    b->SetTarget(a, false);
    for (MonsterController* side : {a, b})
        side->InsertBuff(BuffType::Purify, RemoveType::Duration, StackType::Auto, 10.0f, 0, 2, true, false, nullptr);
    // Side a refuses the Dizzy and reflects it to b, which refuses it too and is aimed back at a.
    // The exchange has to stop there; if it kept bouncing, this call would not return.
    EXPECT_TRUE(Give(a, BuffType::Dizzy, 1).empty());
    EXPECT_EQ(a->GetBuff(BuffType::Dizzy), nullptr);
    EXPECT_EQ(b->GetBuff(BuffType::Dizzy), nullptr);
}

TEST_F(BuffKindsTest, BlowIntoAWallStunsHurtsAndEnds) {
    MonsterController* const actor = Make(Stand::Help, 100);
    // The push has to be under way before Blow is given, because Blow lasts only as long as the
    // forced movement does.
    actor->ApplyForce(engine::Vector3(500.0f, 0.0f, 0.0f), true, false, true);
    const auto made = actor->InsertBuff(BuffType::Blow, RemoveType::Duration, StackType::Auto, 10.0f, 0, 1, true,
                                        false, nullptr);
    ASSERT_EQ(made.size(), 1u);
    // The call asked for Duration with 10 s, but the buff sets its own removal type.
    EXPECT_EQ(made[0]->removeType, RemoveType::StopForceMoving) << "whatever was asked";
    EXPECT_FALSE(actor->controlable.Attribute());

    // The wall is simulated by raising the event directly, so the test needs neither scenery nor a
    // collision.
    actor->onTouchWall.Invoke(actor->Monster());
    EXPECT_EQ(actor->buffs.Find(BuffType::Blow), nullptr);
    Buff* const dizzy = actor->GetBuff(BuffType::Dizzy);
    ASSERT_NE(dizzy, nullptr);
    EXPECT_FLOAT_EQ(dizzy->duration, 2.0f);
    // The actor began with 100 HP, so the wall costs it 30.
    EXPECT_EQ(actor->HP, 70);
    EXPECT_FALSE(actor->forceMoving);
    EXPECT_EQ(actor->onTouchWall.Count(), 0u);
    // With no listener left, a second touch must not cost another 30 HP.
    actor->onTouchWall.Invoke(actor->Monster());
    EXPECT_EQ(actor->HP, 70) << "one wall, one hit";
}

TEST_F(BuffKindsTest, BlowWithoutAWallEndsWhenThePushStops) {
    MonsterController* const actor = Make(Stand::Help, 100);
    actor->ApplyForce(engine::Vector3(500.0f, 0.0f, 0.0f), true, false, true);
    actor->InsertBuff(BuffType::Blow, RemoveType::Duration, StackType::Auto, 10.0f, 0, 1, true, false, nullptr);
    app.Frame();
    EXPECT_NE(actor->buffs.Find(BuffType::Blow), nullptr) << "still pushed";
    // The bound of 600 frames keeps a push that never stops from hanging the test; the check after
    // the loop then fails instead.
    for (int i = 0; i < 600 && actor->buffs.Find(BuffType::Blow); ++i) app.Frame();
    EXPECT_EQ(actor->buffs.Find(BuffType::Blow), nullptr);
    // No Dizzy and full HP show that the stun and the damage belong to the wall, not to the end of
    // Blow.
    EXPECT_EQ(actor->GetBuff(BuffType::Dizzy), nullptr);
    EXPECT_EQ(actor->HP, 100);
    EXPECT_TRUE(actor->controlable.Attribute());
}

TEST_F(BuffKindsTest, PoisonTicksAsIndirectHitsFromItsOrigin) {
    auto* const player = Make<testing::PlayerLike>(Stand::Help, 25);
    EXPECT_EQ(PoisonBuff::TickDamage(player), 3) << "ceil(25 x 0.1)";
    Give(player, BuffType::Poison, 1, 2.5f);
    EXPECT_EQ(RootEffects(player, "Poison"), 1);
    // Runs slightly past each full second so that the tick has surely happened: 25 - 3 = 22, then
    // 19. The third tick would fall at 3 s, after the buff has ended at 2.5 s.
    app.RunFor(1.05f);
    EXPECT_EQ(player->HP, 22);
    app.RunFor(1.0f);
    EXPECT_EQ(player->HP, 19);
    app.RunFor(1.0f);
    EXPECT_EQ(player->HP, 19) << "ended at 2.5 s";
    EXPECT_EQ(player->buffs.Find(BuffType::Poison), nullptr);

    MonsterController* const monster = Make(Stand::Harm, 95);
    // The multiplier is divided out again, so doubling it does not strengthen the poison. The tick
    // is 95 x 0.1 = 9.5, rounded down to 9, whereas the player's 2.5 was rounded up to 3.
    monster->health.Multiplier(2.0f);
    EXPECT_EQ(PoisonBuff::TickDamage(monster), 9) << "floor(190 / 2 x 0.1)";
}

TEST_F(BuffKindsTest, PoisonDoesNotCreditItsCarrierOrWakeIt) {
    MonsterController* const actor = Make();
    int caused = 0;
    actor->onCauseDamage.Add([&](Monster*, Monster*, const MonsterController::DamageResult&) { ++caused; });
    Give(actor, BuffType::Sleep, 1);
    // The carrier is its own origin here, the case in which a tick could wrongly count as damage
    // it caused.
    Give(actor, BuffType::Poison, 1, 1.5f, actor);
    app.RunFor(1.05f);
    // One tick of 100 x 0.1 = 10 has landed, so the two checks below are not passing merely
    // because nothing happened.
    EXPECT_EQ(actor->HP, 90);
    EXPECT_EQ(caused, 0);
    EXPECT_NE(actor->GetBuff(BuffType::Sleep), nullptr);
}

TEST_F(BuffKindsTest, RecoverHealsAFiftiethOfMaximumHealthAStackEachSecond) {
    MonsterController* const actor = Make(Stand::Help, 100);
    actor->SetHP(50);
    // A fiftieth of 100 is 2, times 3 stacks is 6 a second: 50, 56, 62. The buff ends at 2.5 s,
    // before a third heal.
    ASSERT_EQ(Give(actor, BuffType::Recover, 3, 2.5f).size(), 1u);
    EXPECT_EQ(RootEffects(actor, "Recover"), 1);
    app.RunFor(1.05f);
    EXPECT_EQ(actor->HP, 56);
    app.RunFor(1.0f);
    EXPECT_EQ(actor->HP, 62);
    app.RunFor(1.0f);
    EXPECT_EQ(actor->HP, 62);
    EXPECT_EQ(RootEffects(actor, "Recover"), 0);

    // The heal counts the stack beyond the usual five.
    MonsterController* const big = Make(Stand::Help, 100);
    big->SetHP(50);
    // 7 stacks heal 14, giving 64. A stack capped at five would heal 10 and stop at 60.
    Give(big, BuffType::Recover, 7, 1.5f);
    app.RunFor(1.05f);
    EXPECT_EQ(big->HP, 64);
}

TEST_F(BuffKindsTest, FrequencyUpKeepsItsSignAndShowsIt) {
    MonsterController* const actor = Make();
    Give(actor, BuffType::Dizzy, 1);
    Give(actor, BuffType::FrequencyUp, -3);
    EXPECT_EQ(actor->GetBuff(BuffType::Dizzy), nullptr) << "control effects are shaken off";
    // Each stack takes 20 from a base of 100, so a negative stack raises the value: 100 + 3 x 20 =
    // 160.
    EXPECT_FLOAT_EQ(actor->frequencyUp.Attribute(), 160.0f);
    EXPECT_EQ(RootEffects(actor, "DifficultyUp"), 1);
    EXPECT_EQ(RootEffects(actor, "FrequencyUp"), 0);

    // Stacks are added with their sign: -3 + 5 = 2, hence 100 - 40 = 60. As the sign flips, the
    // effect must be swapped as well.
    Give(actor, BuffType::FrequencyUp, 5);
    EXPECT_EQ(actor->GetBuff(BuffType::FrequencyUp)->stack, 2);
    EXPECT_FLOAT_EQ(actor->frequencyUp.Attribute(), 60.0f);
    EXPECT_EQ(RootEffects(actor, "DifficultyUp"), 0);
    EXPECT_EQ(RootEffects(actor, "FrequencyUp"), 1);

    // 2 - 9 is -7, held at -5, which gives 100 + 5 x 20 = 200.
    Give(actor, BuffType::FrequencyUp, -9);
    EXPECT_EQ(actor->GetBuff(BuffType::FrequencyUp)->stack, -5) << "clamped to -5";
    EXPECT_FLOAT_EQ(actor->frequencyUp.Attribute(), 200.0f);
}

TEST_F(BuffKindsTest, DisturbedReversesTheCurrentMoveAtOnce) {
    MonsterController* const actor = Make();
    // Moves before the buff arrives, so the next check shows the direction being turned round
    // without a new Move call.
    actor->Move(engine::Vector3(1.0f, 0.0f, 0.0f));
    Give(actor, BuffType::Disturbed, 1);
    EXPECT_EQ(actor->GetMoveDir(), engine::Vector3(-1.0f, 0.0f, 0.0f));
    actor->Move(engine::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor->GetMoveDir(), engine::Vector3(0.0f, -1.0f, 0.0f));
    actor->RemoveBuff(BuffType::Disturbed);
    // A new move is given after the removal; the test makes no claim about the direction held in
    // between.
    actor->Move(engine::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor->GetMoveDir(), engine::Vector3(0.0f, 1.0f, 0.0f));
}

TEST_F(BuffKindsTest, InvulnerableShedsAndRefusesDebuffs) {
    MonsterController* const actor = Make();
    Give(actor, BuffType::Poison, 1);
    Give(actor, BuffType::Inspired, 1);
    Give(actor, BuffType::Invulnerable, 1);
    EXPECT_EQ(actor->GetBuff(BuffType::Poison), nullptr);
    EXPECT_NE(actor->GetBuff(BuffType::Inspired), nullptr) << "buffs stay";
    EXPECT_TRUE(Give(actor, BuffType::Burn, 1).empty());
    // The hit has no attacker and deals 40, and HP must stay at 100.
    actor->Damage(MonsterController::DamageArgs(nullptr, 40));
    EXPECT_EQ(actor->HP, 100);
}

TEST_F(BuffKindsTest, BurnTellsItsSetterEachSecond) {
    class Setter : public MonsterController {
    public:
        // Records every target passed in, so both the number of calls and the burning actor can be
        // checked.
        void OnBurnHit(MonsterController* target) override { hits.push_back(target); }
        std::vector<MonsterController*> hits;
    };
    MonsterController* const actor = Make();
    auto* const setter = Make<Setter>(Stand::Harm);
    Give(actor, BuffType::Burn, 1, 2.5f, setter);
    // Covers the whole 2.5 s burn, which has room for two full seconds and therefore two calls.
    app.RunFor(2.6f);
    EXPECT_EQ(setter->hits, (std::vector<MonsterController*>{actor, actor}));
}

TEST_F(BuffKindsTest, StealthEndsWhenTheHidingBreaks) {
    MonsterController* const actor = Make();
    Give(actor, BuffType::Stealth, 1);
    // A frame is run with the hiding in force to show that the buff holds while inStealthing is
    // true.
    actor->inStealthing.Attribute(true);
    app.Frame();
    EXPECT_NE(actor->GetBuff(BuffType::Stealth), nullptr);
    actor->inStealthing.Attribute(false);
    // GetBuff treats the buff as gone as soon as it is marked. The list itself is checked with
    // Find only after the next frame, when the buff has been dropped and the stealth stat given
    // back.
    EXPECT_EQ(actor->GetBuff(BuffType::Stealth), nullptr) << "marked at once";
    app.Frame();
    EXPECT_EQ(actor->buffs.Find(BuffType::Stealth), nullptr);
    EXPECT_FALSE(actor->stealth.Attribute());
}

TEST_F(BuffKindsTest, PestilenceChargesOnAttackAndBacksFireOnAMiss) {
    MonsterController* const actor = Make(Stand::Help, 100);
    const auto made = actor->InsertBuff(BuffType::Pestilence, RemoveType::Duration, StackType::Auto, 1.0f, 0, 1,
                                        true, false, nullptr);
    ASSERT_EQ(made.size(), 1u);
    // An unchecked cast, valid only because the kind inserted just above is Pestilence.
    auto* const plague = static_cast<PestilenceBuff*>(made[0].get());
    EXPECT_EQ(plague->removeType, RemoveType::Never);
    // Longer than the 1 s that was asked for, so a buff that still followed its duration would be
    // gone by now.
    app.RunFor(1.5f);
    ASSERT_NE(actor->GetBuff(BuffType::Pestilence), nullptr) << "never wears off";

    plague->OnShootMissed();
    EXPECT_NE(actor->GetBuff(BuffType::Pestilence), nullptr) << "a miss while idle does nothing";
    // Charges the buff. Hits and misses have an effect only from here on, as the miss just before
    // shows.
    plague->OnPlayShoot();
    ASSERT_TRUE(plague->Charged());
    plague->OnPlayShoot();  // a second attack start changes nothing
    engine::GameObject* cloud = nullptr;
    engine::Transform* const root = actor->Monster()->rootEffect.get();
    // Finds the cloud by its clone name, since its scale and height have to be read from the
    // object itself.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->GetChild(i)->gameObject()->name == "Pestilence(Clone)") cloud = root->GetChild(i)->gameObject();
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->transform()->localScale(), engine::Vector3(2.5f, 2.5f, 2.5f));
    EXPECT_FLOAT_EQ(cloud->transform()->localPosition().y, 10.0f);

    // A miss while charged turns on the carrier: the buff ends, the carrier is poisoned for 5 s,
    // and the burst effect takes the place of the cloud.
    plague->OnShootMissed();
    EXPECT_EQ(actor->buffs.Find(BuffType::Pestilence), nullptr);
    Buff* const poison = actor->GetBuff(BuffType::Poison);
    ASSERT_NE(poison, nullptr);
    EXPECT_FLOAT_EQ(poison->duration, 5.0f);
    EXPECT_EQ(RootEffects(actor, "Pestilence@爆发"), 1);
    EXPECT_EQ(RootEffects(actor, "Pestilence"), 0);
}

TEST_F(BuffKindsTest, PestilenceLeavesOnAHitAndLandsOnTheTarget) {
    // The pass without the flight must come first, because the template added in the other pass
    // stays in run->effects for the rest of the test.
    for (const bool flies : {false, true}) {
        SCOPED_TRACE(flies);
        if (flies) {
            // Unlike the fixture's templates, this one carries a component, CurveEffect, which
            // makes it a flight and not just a named object.
            auto flight = engine::Template::FromText(
                R"({"$type": "Template", "name": "Pestilence@传染", "components": [{"$type": "CurveEffect"}]})",
                "Pestilence@传染");
            run->effects.push_back({"Pestilence@传染", TemplateRef(flight)});
        }
        MonsterController* const actor = Make();
        MonsterController* const target = Make(Stand::Harm);
        // Sets the two actors apart, so the flight has a distance to cover.
        target->transform()->SetPosition(engine::Vector3(40, 0, 0));
        const auto made = actor->InsertBuff(BuffType::Pestilence, RemoveType::Never, StackType::Auto, 0.0f, 0, 1,
                                            true, false, nullptr);
        auto* const plague = static_cast<PestilenceBuff*>(made[0].get());
        plague->OnShootSucess(target);
        EXPECT_NE(actor->GetBuff(BuffType::Pestilence), nullptr) << "a hit while idle does nothing";
        plague->OnPlayShoot();
        plague->OnShootSucess(target);
        // The carrier loses the buff at the moment of the hit, whether or not there is a flight to
        // carry it on.
        EXPECT_EQ(actor->buffs.Find(BuffType::Pestilence), nullptr);
        EXPECT_EQ(actor->GetBuff(BuffType::Poison), nullptr);
        EXPECT_EQ(target->GetBuff(BuffType::Pestilence), nullptr) << "it lands when its flight ends";
        // Allows enough time for the flight to end and deliver the buff.
        app.RunFor(3.0f);
        EXPECT_EQ(target->GetBuff(BuffType::Pestilence) != nullptr, flies)
            << "without the flight nothing spreads";
    }
}

} // namespace
} // namespace game
