/*
 * Exercises the buffs an actor holds, from insertion to removal. InsertBuff expands a mask or
 * group into single kinds and, kind by kind, refuses, creates or restacks; held buffs then age and
 * tick as frames run or when UpdateBuffs is called, and leave by expiry, mark, removal or stash.
 * RestoreBuff puts a ready-made buff straight in, which is how the CountingBuff family gets inside
 * to record its hooks. Timed tests depend on the order insert, run frames, check, and pick check
 * times a little to either side of the expected moment.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/actors/Buff.h"
#include "game/actors/Buffs.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using BuffType = MonsterController::BuffType;
using RemoveType = Buff::RemoveType;
using StackType = Buff::StackType;
using Stand = MonsterController::Stand;

// The overloads keep the casts short where a call takes a raw mask or a message prints a kind.
constexpr int32_t Bits(BuffType t) { return static_cast<int32_t>(t); }
constexpr int32_t Bits(RemoveType t) { return static_cast<int32_t>(t); }

// A kind that counts its hooks; put into an actor through RestoreBuff, as a
// stashed buff comes back.
class CountingBuff : public Buff {
public:
    // The interval between ticks is set after the base is built; the tests pass -1 for a buff that
    // must not tick with time.
    CountingBuff(RemoveType removeType, float duration, int32_t rooms, float every)
        : Buff(nullptr, removeType, duration, rooms, 1, nullptr) {
        interval = every;
    }
    // The hooks replace those of the kind it stands in for, so a CountingBuff restored as Rage or
    // Purify only counts and sheds nothing.
    void OnInsert(Monster*) override { ++inserts; }
    void OnRemove(Monster*) override { ++removes; }
    void OnUpdate(Monster*) override { ++ticks; }
    int inserts = 0;
    int removes = 0;
    int ticks = 0;
};

// Keeps the order of the list, so callers can compare the order of insertion as well as the kinds.
std::vector<BuffType> KindsOf(const std::vector<BuffPtr>& buffs) {
    std::vector<BuffType> kinds;
    for (const BuffPtr& b : buffs) kinds.push_back(b->type);
    return kinds;
}

using testing::HeldKinds;

// The actor scene with the named effects the buffs play; actors of the
// first sample species.
class BuffContainerTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        // Goes first, since the loop below adds to the fixture's run.
        ActorFixture::SetUp();
        for (const char* name : {"ImmueBuff", "Cold", "Durance"}) {
            // The template's name matters: its instances are later found as that name plus
            // "(Clone)".
            auto effect = engine::Template::FromText(
                std::string(R"({"$type": "Template", "name": ")") + name + R"("})", name);
            run->effects.push_back({name, TemplateRef(effect)});
        }
    }

    // Hides the fixture's Spawn, fixing the species to 1. It also makes sure there is a root
    // effect point, which EffectsNamed reads without a null check.
    MonsterController* Spawn(Stand stand, float contrlProtection = 0.0f) {
        MonsterController* const actor = ActorFixture::Spawn(1, stand);
        Monster* const model = actor->Monster();
        if (!model->rootEffect) {
            engine::GameObject* const root = engine::GameObject::Create("Root", actor->transform());
            model->rootEffect = root->transform();
        }
        // Set after spawning and before any buff goes in, because the protection scales a duration
        // at insertion.
        actor->contrlProtection = contrlProtection;
        app.Frame();
        return actor;
    }

    // Effects of a name now under the actor's root effect point.
    static int EffectsNamed(MonsterController* actor, const std::string& name) {
        engine::Transform* const root = actor->Monster()->rootEffect.get();
        int n = 0;
        for (int i = 0; i < root->childCount(); ++i) {
            engine::GameObject* const child = root->GetChild(i)->gameObject();
            // A child already marked for destruction can still hang under the root, so it is left
            // out; otherwise an effect that has just ended would be counted.
            if (child->name == name + "(Clone)" && !child->IsDestroying()) ++n;
        }
        return n;
    }

};

// --- expansion of groups and masks ---

TEST_F(BuffContainerTest, EveryGroupAndOldMaskExpandsToItsSingleKinds) {
    using B = BuffType;
    struct Case {
        BuffType mask;
        // The mask with groups and old sums resolved to bits, or the input itself where nothing is
        // to be resolved.
        int32_t single;
        std::vector<BuffType> kinds;
    };
    // In the order of the factory table, not of the bit values: QuickAttack (65536) comes before
    // Stealth (8192).
    const std::vector<BuffType> buffSet{B::Penetrate, B::Harden,      B::Inspired,    B::Rage,
                                        B::FastMove,  B::QuickAttack, B::Stealth,     B::Purify,
                                        B::DifficultyUp, B::FrequencyUp, B::Recover,  B::Invulnerable};
    const std::vector<BuffType> debuffSet{B::Cold,  B::Frozen,   B::Dizzy,     B::Burn,     B::Palsy,
                                          B::Poison, B::Sleep,   B::Durance,   B::Disturbed, B::Pestilence};
    // The old control mask is 32943. Its expansion drops Blow (8) and adds Disturbed (2097152),
    // giving 2130087, the same as the group Contrl.
    const std::vector<BuffType> contrlSet{B::Cold,  B::Frozen,  B::Dizzy,    B::Palsy,
                                          B::Sleep, B::Durance, B::Disturbed};
    // Every kind but Blow, in the table's order.
    const std::vector<BuffType> allSet{
        B::Cold,     B::Frozen,    B::Dizzy,   B::Burn,         B::Palsy,       B::Poison,
        B::Sleep,    B::Penetrate, B::Harden,  B::Inspired,     B::Rage,        B::FastMove,
        B::QuickAttack, B::Stealth, B::Purify, B::Durance,      B::DifficultyUp, B::FrequencyUp,
        B::Recover,  B::Invulnerable, B::Disturbed, B::Pestilence};
    const std::vector<Case> cases{
        {B::All, 8388599, allSet},
        {B::AllDeprecated, 8388599, allSet},
        {B::Buff, 2064128,
         {B::Penetrate, B::Harden, B::Inspired, B::Rage, B::FastMove, B::QuickAttack, B::Stealth,
          B::Purify, B::DifficultyUp, B::FrequencyUp, B::Recover, B::Invulnerable}},
        {B::BuffDeprecated, 2064128, buffSet},
        {B::Debuff, 6324471, debuffSet},
        {B::DebuffDeprecated, 6324471, debuffSet},
        {B::Contrl, 2130087, contrlSet},
        {B::ContrlDeprecated, 2130087, contrlSet},
        {B::Guard, 18944, {B::Harden, B::Rage, B::Purify}},
        {B::GuardDeprecated, 18944, {B::Harden, B::Rage, B::Purify}},
        {B::Risk, 1040, {B::Burn, B::Inspired}},
        {B::RiskDeprecated, 1040, {B::Burn, B::Inspired}},
        {B::Crazy, 1116160, {B::Rage, B::QuickAttack, B::FrequencyUp}},
        {B::CrazyDeprecated, 1116160, {B::Rage, B::QuickAttack, B::FrequencyUp}},
        {B::Sniping, 525568, {B::Penetrate, B::Inspired, B::DifficultyUp}},
        {B::SnipingDeprecated, 525568, {B::Penetrate, B::Inspired, B::DifficultyUp}},
        {B::Angry, 1572864, {B::DifficultyUp, B::FrequencyUp}},
        {B::AngryDeprecated, 1572864, {B::DifficultyUp, B::FrequencyUp}},
        {B::SpeedUp, 69632, {B::FastMove, B::QuickAttack}},
        {B::SpeedUpDeprecated, 69632, {B::FastMove, B::QuickAttack}},
        {B::DisturbedForce, 2168320, {B::Harden, B::Inspired, B::FastMove, B::QuickAttack, B::Disturbed}},
        // Plain bit sets stand as they are, negative ones by their bits.
        {static_cast<B>(5), 5, {B::Cold, B::Dizzy}},
        {static_cast<B>(8), 8, {B::Blow}},
        {B::None, 0, {}},
        {static_cast<B>(-12), -12,
         {B::Dizzy, B::Burn, B::Palsy, B::Poison, B::Sleep, B::Penetrate, B::Harden, B::Inspired,
          B::Rage, B::FastMove, B::QuickAttack, B::Stealth, B::Purify, B::Durance, B::DifficultyUp,
          B::FrequencyUp, B::Recover, B::Invulnerable, B::Disturbed, B::Pestilence}},
    };
    MonsterController* const actor = Spawn(Stand::Help);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << Bits(c.mask));
        // All 23 kinds would be 8388607; without Blow that is 8388599. A value that is neither a
        // group nor an old mask passes unchanged: -12 has the bits 1, 2 and 8 clear, so its kinds
        // lack Cold, Frozen and Blow.
        EXPECT_EQ(Bits(MonsterController::ParseBuffIntoSingle(c.mask)), c.single);
        std::vector<BuffType> parsed;
        for (const BuffMap::Entry& e : MonsterController::ParseBuffMask(Bits(c.mask))) parsed.push_back(e.kind);
        EXPECT_EQ(parsed, c.kinds);

        // The actor takes exactly those kinds, in that order; kinds that shed
        // and refuse a whole group would keep others out, so those masks are
        // left to the kinds' own tests.
        const bool sheds = std::any_of(c.kinds.begin(), c.kinds.end(), [](BuffType k) {
            return k == BuffType::Rage || k == BuffType::Purify || k == BuffType::Invulnerable ||
                   k == BuffType::DifficultyUp || k == BuffType::FrequencyUp;
        });
        if (sheds) continue;
        // One actor serves all cases, so the previous case's buffs must go first or they would be
        // restacked instead of created.
        actor->RemoveAllBuffs();
        const auto made = actor->InsertBuff(Bits(c.mask), RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
        EXPECT_EQ(KindsOf(made), c.kinds);
        // Checked against the container as well as the result, so a buff that is reported but not
        // held, or held but not reported, shows up.
        EXPECT_EQ(HeldKinds(*actor), c.kinds);
    }
}

TEST_F(BuffContainerTest, TheFactoryTableVisitsTheKindsInItsFixedOrder) {
    using B = BuffType;
    // Largely the order of the bits, but QuickAttack stands before Stealth and Purify, and Durance
    // after them. The order decides which kind of a mask goes in first, and so which can refuse a
    // later one.
    const std::vector<BuffType> order{
        B::Cold,     B::Frozen,   B::Dizzy,       B::Blow,        B::Burn,    B::Palsy,
        B::Poison,   B::Sleep,    B::Penetrate,   B::Harden,      B::Inspired, B::Rage,
        B::FastMove, B::QuickAttack, B::Stealth,  B::Purify,      B::Durance, B::DifficultyUp,
        B::FrequencyUp, B::Recover, B::Invulnerable, B::Disturbed, B::Pestilence};
    std::vector<BuffType> table;
    for (const BuffMap::Entry& e : BuffMap::Entries()) {
        table.push_back(e.kind);
        // An entry without a creator could not be inserted, so each one must have it.
        EXPECT_NE(e.create, nullptr);
    }
    EXPECT_EQ(table, order);
    // Groups have no entry of their own; they must be expanded before a lookup.
    EXPECT_EQ(BuffMap::Find(B::Contrl), nullptr);
}

TEST_F(BuffContainerTest, OnlyTheKindsThatActOnTheirCauserKeepIt) {
    MonsterController* const actor = Spawn(Stand::Harm);
    MonsterController* const causer = Spawn(Stand::Help);
    actor->InsertBuff(BuffType::All, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1, false, false, causer);
    // Blow needs its own call, since the expansion of All leaves it out.
    actor->InsertBuff(BuffType::Blow, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1, false, false, causer);
    for (const auto& [kind, buff] : actor->buffs) {
        // Kinds outside this list must drop the causer even though it was passed in.
        const bool keeps = kind == BuffType::Frozen || kind == BuffType::Blow || kind == BuffType::Burn ||
                           kind == BuffType::Poison;
        SCOPED_TRACE(::testing::Message() << "kind " << Bits(kind));
        EXPECT_EQ(buff->origin.get(), keeps ? causer : nullptr);
        // source is the holder whatever the kind, not the one who caused the buff.
        EXPECT_EQ(buff->source.get(), actor);
        EXPECT_EQ(buff->type, kind);
    }
}

// --- insertion rules ---

TEST_F(BuffContainerTest, BlowWaitsOutDizzyAndDuranceAndStealthAnAlwaysStealthedActor) {
    MonsterController* const actor = Spawn(Stand::Harm);
    actor->InsertBuff(BuffType::Durance, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    // Durance takes away both moving and turning, and its removal below gives moving back.
    EXPECT_FALSE(actor->moveable.Attribute());
    EXPECT_FALSE(actor->faceable.Attribute());
    // A refused insertion shows as an empty result.
    EXPECT_TRUE(actor->InsertBuff(BuffType::Blow, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1).empty());
    actor->RemoveBuff(BuffType::Durance);
    EXPECT_TRUE(actor->moveable.Attribute());
    // Dizzy comes before Blow in one mask, so the same insertion refuses it.
    const auto made = actor->InsertBuff(Bits(BuffType::Dizzy) | Bits(BuffType::Blow), RemoveType::Duration,
                                        StackType::Auto, 5.0f, 0, 1);
    EXPECT_EQ(KindsOf(made), std::vector<BuffType>{BuffType::Dizzy});

    // The stealth comes from the attribute and not from a buff, so the container stays empty of it
    // while InBuff still answers true.
    auto zone = actor->alwaysStealth.GetModifyZone();
    zone->Attribute(true);
    EXPECT_TRUE(actor->InsertBuff(BuffType::Stealth, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1).empty());
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Stealth));
    // ...yet it reads as stealthed.
    EXPECT_TRUE(actor->InBuff(BuffType::Stealth));
    // A query for All includes Stealth, so the attribute alone satisfies it.
    EXPECT_TRUE(actor->InBuff(BuffType::All));
    zone->Clear();
}

// The last two flags of InsertBuff used here are absolute and force. Force gets a buff into a dead
// actor, but marks it as not detonatable, so a detonating removal passes it by.
TEST_F(BuffContainerTest, ADeadActorTakesOnlyForcedBuffsWhichDetonationsLeave) {
    MonsterController* const actor = Spawn(Stand::Harm);
    actor->InsertBuff(BuffType::Harden, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    actor->SetHP(0);
    EXPECT_TRUE(actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1).empty());
    // InBuff and GetBuff answer as if nothing were held once health is 0, although Harden is still
    // in the container.
    EXPECT_FALSE(actor->InBuff(BuffType::Harden));
    EXPECT_EQ(actor->GetBuff(BuffType::Harden), nullptr);
    // No health test for the list.
    EXPECT_EQ(actor->GetBuffs(BuffType::Harden).size(), 1u);

    const auto forced = actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1,
                                          false, true);
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_FALSE(forced[0]->detonatable);
    // Health must be back before the Dizzy goes in, because that insertion is not forced.
    actor->SetHP(actor->health.Attribute());
    actor->InsertBuff(BuffType::Dizzy, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);

    // The true asks for detonatable buffs only, so Dizzy goes and the forced Cold stays. That
    // Harden stays too shows the group being expanded: read as plain bits, -3 would include
    // Harden's 512.
    EXPECT_TRUE(actor->RemoveBuff(Bits(BuffType::Debuff), true));
    EXPECT_EQ(HeldKinds(*actor), (std::vector<BuffType>{BuffType::Cold, BuffType::Harden}));
    // Nothing detonatable is left among the debuffs, so the call reports that it removed none.
    EXPECT_FALSE(actor->RemoveBuff(Bits(BuffType::Debuff), true));
    // Removing all debuffs ignores the detonation flag and takes the forced Cold.
    EXPECT_TRUE(actor->RemoveAllDebuff());
    EXPECT_EQ(HeldKinds(*actor), std::vector<BuffType>{BuffType::Harden});
}

TEST_F(BuffContainerTest, ImmunityRefusesWithTheEventAndOneEffectPerCall) {
    MonsterController* const actor = Spawn(Stand::Harm);
    auto immune = actor->immueBuffMaskBit.GetModifyZone();
    // 1 + 4 + 128, three of the seven kinds that Contrl expands to.
    immune->Attribute(Bits(BuffType::Cold) | Bits(BuffType::Dizzy) | Bits(BuffType::Sleep));

    std::vector<MonsterController::ImmueBuffEventArgs> refused;
    std::vector<Monster*> models;
    actor->onImmueBuff.Add([&](Monster* m, const MonsterController::ImmueBuffEventArgs& args) {
        models.push_back(m);
        refused.push_back(args);
    });

    // Duration, rooms and stack are all different, so swapped fields in the event would show.
    const auto made = actor->InsertBuff(BuffType::Contrl, RemoveType::Rooms, StackType::Auto, 2.0f, 3, 4);
    EXPECT_EQ(KindsOf(made),
              (std::vector<BuffType>{BuffType::Frozen, BuffType::Palsy, BuffType::Durance, BuffType::Disturbed}));
    // Refusals come in table order, and each raises its own event while the other four kinds still
    // go in.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].buff, BuffType::Cold);
    EXPECT_EQ(refused[1].buff, BuffType::Dizzy);
    EXPECT_EQ(refused[2].buff, BuffType::Sleep);
    for (const auto& args : refused) {
        EXPECT_EQ(args.removeType, RemoveType::Rooms);
        EXPECT_FLOAT_EQ(args.duration, 2.0f);  // as asked, before any scaling
        EXPECT_EQ(args.rooms, 3);
        EXPECT_EQ(args.stack, 4);
    }
    EXPECT_EQ(models, std::vector<Monster*>(3, actor->Monster()));
    // Three refusals in one call share one effect.
    EXPECT_EQ(EffectsNamed(actor, "ImmueBuff"), 1);

    // A second call shows its own effect; an insertion with nothing refused shows none.
    actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 2.0f, 0, 1);
    // No frame has run since the first call, so its effect is still there and the count adds up to
    // 2.
    EXPECT_EQ(EffectsNamed(actor, "ImmueBuff"), 2);
    actor->InsertBuff(BuffType::Harden, RemoveType::Duration, StackType::Auto, 2.0f, 0, 1);
    EXPECT_EQ(EffectsNamed(actor, "ImmueBuff"), 2);
    // Three from Contrl and one from the single Cold; Harden is not in the immune mask.
    EXPECT_EQ(refused.size(), 4u);

    // Force passes immunity, silently.
    EXPECT_EQ(actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 2.0f, 0, 1, false, true)
                  .size(),
              1u);
    EXPECT_EQ(refused.size(), 4u);
    EXPECT_EQ(EffectsNamed(actor, "ImmueBuff"), 2);
    immune->Clear();
}

TEST_F(BuffContainerTest, HarmActorsHoldAllButTheColdKindsLongerByTheirProtection) {
    struct Case {
        Stand stand;
        float protection;
        bool absolute;
        BuffType kind;
        float expected;
    };
    const std::vector<Case> cases{
        {Stand::Harm, 500.0f, false, BuffType::Dizzy, 3.0f},
        {Stand::Harm, 500.0f, false, BuffType::Cold, 2.0f},
        {Stand::Harm, 500.0f, false, BuffType::Frozen, 2.0f},
        {Stand::Harm, 500.0f, false, BuffType::Harden, 3.0f},
        {Stand::Harm, 500.0f, true, BuffType::Dizzy, 2.0f},
        {Stand::Harm, 500.0f, true, BuffType::Cold, 2.0f},
        {Stand::Help, 500.0f, false, BuffType::Dizzy, 2.0f},
        {Stand::Help, 500.0f, false, BuffType::Cold, 2.0f},
        {Stand::Neutral, 500.0f, false, BuffType::Dizzy, 2.0f},
        {Stand::Harm, -250.0f, false, BuffType::Dizzy, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stand " << static_cast<int>(c.stand) << " kind " << Bits(c.kind)
                                        << " absolute " << c.absolute);
        MonsterController* const actor = Spawn(c.stand, c.protection);
        const auto made = actor->InsertBuff(c.kind, RemoveType::Duration, StackType::Auto, 2.0f, 0, 1, c.absolute);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(made.size(), 1u);
        // The scaled length is stored in the buff at insertion, so no frame has to run for this
        // check.
        EXPECT_FLOAT_EQ(made[0]->duration, c.expected);
        engine::Destroy(actor->gameObject());
    }
}

TEST_F(BuffContainerTest, ALengthenedDizzyEndsOverRealFramesAfterItsScaledDuration) {
    MonsterController* const harm = Spawn(Stand::Harm, 500.0f);
    harm->InsertBuff(BuffType::Dizzy, RemoveType::Duration, StackType::Auto, 2.0f, 0, 1);
    harm->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 2.0f, 0, 1);
    // The Dizzy is stretched from 2 s to 3 s and the Cold is not, so the checks fall at 2.1 s, 2.9
    // s and 3.1 s.
    app.RunFor(2.1f);
    EXPECT_TRUE(harm->InBuff(BuffType::Dizzy));
    EXPECT_FALSE(harm->buffs.ContainsKey(BuffType::Cold));
    app.RunFor(0.8f);
    EXPECT_TRUE(harm->InBuff(BuffType::Dizzy));
    app.RunFor(0.2f);
    EXPECT_FALSE(harm->buffs.ContainsKey(BuffType::Dizzy));
    EXPECT_FALSE(harm->inDebuff.Attribute());
}

// --- stacking: rule x remove type x mark ---

TEST_F(BuffContainerTest, StackingTable) {
    constexpr RemoveType D = RemoveType::Duration;
    constexpr RemoveType R = RemoveType::Rooms;
    constexpr RemoveType N = RemoveType::Never;
    struct Case {
        const char* name;
        BuffType kind;  // Penetrate's own rule is Auto (a plain buff), Cold's is Stack
        RemoveType heldRemove;
        int32_t heldStack;
        // A marked buff is waiting to leave, and the second insertion brings it back instead of
        // making another.
        bool marked;
        RemoveType newRemove;
        StackType rule;
        int32_t newStack;
        // expected
        bool reported;
        // Stack and Override clamp to 1 through 5 for this kind: 4 + 3 = 7 becomes 5 and -4
        // becomes 1. A revived buff takes its stack as given, so 9 stays 9.
        int32_t stack;
        // Continue adds the lengths, 4 + 6 = 10, and the rooms, 2 + 3 = 5, and keeps the age. The
        // rows that restart show 6 and 3 with the age back at zero.
        float duration;
        int32_t rooms;
        bool restarted;
        // Changes only when a marked buff is revived; the marked cases go from D to R and from N
        // to D.
        RemoveType removeType;
    };
    // Held: duration 4, rooms 2, aged half a second. New: duration 6, rooms 3.
    const std::vector<Case> cases{
        {"stack, same remove type: summed and clamped", BuffType::Penetrate, D, 4, false, D, StackType::Stack, 3, false, 5, 6.0f, 3, true, D},
        {"stack, other remove type: nothing", BuffType::Penetrate, D, 4, false, R, StackType::Stack, 3, false, 4, 4.0f, 2, false, D},
        {"stronger, weaker: nothing", BuffType::Penetrate, D, 3, false, D, StackType::Stronger, 2, false, 3, 4.0f, 2, false, D},
        {"stronger, equal: overrides", BuffType::Penetrate, D, 3, false, D, StackType::Stronger, 3, true, 3, 6.0f, 3, true, D},
        {"stronger, other remove type: reported, nothing", BuffType::Penetrate, D, 3, false, R, StackType::Stronger, 4, true, 3, 4.0f, 2, false, D},
        {"override, shared bit: clamped", BuffType::Penetrate, D, 2, false, D, StackType::Override, 7, true, 5, 6.0f, 3, true, D},
        {"override, low stack clamped up", BuffType::Penetrate, D, 2, false, D, StackType::Override, -4, true, 1, 6.0f, 3, true, D},
        {"override, no shared bit: reported, nothing", BuffType::Penetrate, D, 2, false, R, StackType::Override, 4, true, 2, 4.0f, 2, false, D},
        {"continue, same remove type: lengthened", BuffType::Penetrate, D, 2, false, D, StackType::Continue, 4, false, 2, 10.0f, 5, false, D},
        {"continue, other remove type: nothing", BuffType::Penetrate, D, 2, false, R, StackType::Continue, 4, false, 2, 4.0f, 2, false, D},
        {"ignore", BuffType::Penetrate, D, 2, false, D, StackType::Ignore, 4, false, 2, 4.0f, 2, false, D},
        {"never held ignores even override", BuffType::Penetrate, N, 2, false, N, StackType::Override, 4, false, 2, 4.0f, 2, false, N},
        {"auto, plain buff has no rule: nothing", BuffType::Penetrate, D, 2, false, D, StackType::Auto, 4, false, 2, 4.0f, 2, false, D},
        {"auto uses the kind's own stack rule", BuffType::Cold, D, 2, false, D, StackType::Auto, 2, false, 4, 6.0f, 3, true, D},
        {"marked is revived as new, unclamped", BuffType::Penetrate, D, 2, true, R, StackType::Ignore, 9, true, 9, 6.0f, 3, true, R},
        {"marked never is revived", BuffType::Penetrate, N, 2, true, D, StackType::Auto, 1, true, 1, 6.0f, 3, true, D},
    };
    MonsterController* const actor = Spawn(Stand::Help);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor->RemoveAllBuffs();
        const auto first = actor->InsertBuff(c.kind, c.heldRemove, StackType::Auto, 4.0f, 2, c.heldStack);
        ASSERT_EQ(first.size(), 1u);
        const BuffPtr held = first[0];
        // A non-zero age is needed to tell a restarted timer from one left alone.
        held->elapsed = 0.5f;
        if (c.marked) held->MarkAsRemove();

        const auto again = actor->InsertBuff(c.kind, c.newRemove, c.rule, 6.0f, 3, c.newStack);
        // A report does not prove a change: two cases with another remove type return the buff and
        // leave it as it was.
        EXPECT_EQ(again.size(), c.reported ? 1u : 0u);
        if (c.reported && !again.empty()) {
            // The same object comes back, so pointers to a held buff stay good across restacking.
            EXPECT_EQ(again[0], held);
        }
        ASSERT_EQ(actor->buffs.Find(c.kind), held.get());
        EXPECT_EQ(held->stack, c.stack);
        EXPECT_FLOAT_EQ(held->duration, c.duration);
        EXPECT_EQ(held->rooms, c.rooms);
        EXPECT_FLOAT_EQ(held->elapsed, c.restarted ? 0.0f : 0.5f);
        EXPECT_EQ(held->removeType, c.removeType);
        // Revival has to clear the mark, or the next update would remove the buff again.
        EXPECT_FALSE(held->ToRemove());
    }
}

TEST_F(BuffContainerTest, ColdSlowsByATenthAStackAndRestacksItsZones) {
    MonsterController* const actor = Spawn(Stand::Help);
    const float move = actor->moveSpeed.Attribute();
    const float attack = actor->attackSpeed.Attribute();
    actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 5.0f, 0, 2);
    // Two stacks take off two tenths, 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(actor->moveSpeed.BuffMultiplier(), 0.8f);
    EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), move * 0.8f);
    actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 5.0f, 0, 4);
    // 2 + 4 = 6 is clamped to 5, so half the speed is left.
    EXPECT_EQ(actor->buffs.Find(BuffType::Cold)->stack, 5);
    // The new factor replaces the old one. Multiplied together they would give 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(actor->moveSpeed.BuffMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(actor->attackSpeed.BuffMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(actor->attackSpeed.Attribute(), attack * 0.5f);
    // Restacking keeps the one effect instead of adding another.
    EXPECT_EQ(EffectsNamed(actor, "Cold"), 1);

    app.RunFor(5.1f);
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Cold));
    // The removal has to take its factors out of both speeds, giving the exact values from before
    // the first Cold.
    EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), move);
    EXPECT_FLOAT_EQ(actor->attackSpeed.Attribute(), attack);
    EXPECT_EQ(EffectsNamed(actor, "Cold"), 0);
}

// --- lookups and the change notification ---

TEST_F(BuffContainerTest, MarkedBuffsReadAsAbsentAndEndAtTheNextUpdateOfAnyKind) {
    MonsterController* const actor = Spawn(Stand::Help);
    // With Never and a duration of 0 neither buff runs out by itself, so what leaves below leaves
    // because of its mark.
    actor->InsertBuff(BuffType::Harden, RemoveType::Never, StackType::Auto, 0.0f, 0, 1);
    actor->InsertBuff(BuffType::Cold, RemoveType::Never, StackType::Auto, 0.0f, 0, 1);
    Buff* const harden = actor->buffs.Find(BuffType::Harden);
    EXPECT_EQ(actor->GetBuff(BuffType::Buff), harden);
    harden->MarkAsRemove();
    EXPECT_FALSE(actor->InBuff(BuffType::Harden));
    // The mark hides Harden from GetBuff at once, and the Cold does not answer to this group.
    EXPECT_EQ(actor->GetBuff(BuffType::Buff), nullptr);
    EXPECT_TRUE(actor->GetBuffs(BuffType::All) == std::vector<Buff*>{actor->buffs.Find(BuffType::Cold)});
    // Unexpanded: -3 is every bit but Frozen's, so it finds the Cold.
    EXPECT_TRUE(actor->InBuff(BuffType::Debuff));
    EXPECT_TRUE(actor->InBuff(static_cast<BuffType>(-1)));
    // ContainsKey looks at the container itself and still finds the marked buff, unlike InBuff.
    EXPECT_TRUE(actor->buffs.ContainsKey(BuffType::Harden));

    // Neither buff has this remove type; the update still clears out the marked one.
    actor->UpdateBuffs(RemoveType::FinishDefend);
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Harden));
    EXPECT_TRUE(actor->buffs.ContainsKey(BuffType::Cold));  // Never: no update ends it
}

TEST_F(BuffContainerTest, InDebuffIsAnyHeldKindButFrozen) {
    MonsterController* const actor = Spawn(Stand::Help);
    EXPECT_FALSE(actor->inDebuff.Attribute());
    actor->InsertBuff(BuffType::Frozen, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    // The flag reads the group's -3 as bits, all but 2, so Frozen alone leaves it false while
    // Harden, a helpful kind, sets it.
    EXPECT_FALSE(actor->inDebuff.Attribute());
    actor->InsertBuff(BuffType::Harden, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    EXPECT_TRUE(actor->inDebuff.Attribute());
    // Marked ones count until they leave.
    actor->buffs.Find(BuffType::Harden)->MarkAsRemove();
    // Marking changes nothing by itself, so the flag is recomputed by hand to show that a marked
    // buff still counts.
    actor->OnBuffChanges();
    EXPECT_TRUE(actor->inDebuff.Attribute());
    // The frame's update removes the marked Harden, which leaves Frozen alone and the flag false.
    app.Frame();
    EXPECT_FALSE(actor->inDebuff.Attribute());
    EXPECT_TRUE(actor->RemoveBuff(BuffType::Frozen));
    EXPECT_TRUE(actor->InBuff(BuffType::Cold)) << "a thaw leaves the cold behind";
    EXPECT_TRUE(actor->inDebuff.Attribute());
    // Already gone, so nothing is removed and the Cold from the thaw is not touched.
    EXPECT_FALSE(actor->RemoveBuff(BuffType::Frozen));
    EXPECT_TRUE(actor->RemoveBuff(BuffType::Cold));
    EXPECT_FALSE(actor->inDebuff.Attribute());
}

// --- updates ---

TEST_F(BuffContainerTest, PeriodicTicksFollowTheIntervalOverRealFrames) {
    MonsterController* const actor = Spawn(Stand::Help);
    // Ticks fall at 0.5, 1.0 and 1.5 s and the end at 1.6 s. The checks stand at 0.45, 0.55, 1.05
    // and 1.65 s.
    auto timed = std::make_shared<CountingBuff>(RemoveType::Duration, 1.6f, 0, 0.5f);
    // Ticks run for every held buff, whatever ends it.
    auto roomy = std::make_shared<CountingBuff>(RemoveType::Rooms, 0.0f, 5, 0.5f);
    // A negative interval: it ages with the others but must never tick.
    auto still = std::make_shared<CountingBuff>(RemoveType::Duration, 10.0f, 0, -1.0f);
    actor->RestoreBuff(BuffType::Poison, timed);
    actor->RestoreBuff(BuffType::Recover, roomy);
    actor->RestoreBuff(BuffType::Burn, still);
    EXPECT_EQ(timed->inserts, 1);
    EXPECT_EQ(timed->type, BuffType::Poison);

    app.RunFor(0.45f);
    EXPECT_EQ(timed->ticks, 0);
    app.RunFor(0.1f);
    EXPECT_EQ(timed->ticks, 1);
    app.RunFor(0.5f);
    EXPECT_EQ(timed->ticks, 2);
    EXPECT_EQ(roomy->ticks, 2);
    app.RunFor(0.6f);  // 1.65 s: the third tick, then the end
    EXPECT_EQ(timed->ticks, 3);
    EXPECT_EQ(timed->removes, 1);
    // The third tick and the end fall into the same stretch, so a buff must not lose a due tick to
    // its expiry.
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Poison));
    app.RunFor(0.5f);
    EXPECT_EQ(timed->ticks, 3);
    EXPECT_EQ(roomy->ticks, 4);
    // Ticking by time must not count down the rooms; 2.15 s have passed and four ticks were made.
    EXPECT_EQ(roomy->rooms, 5);
    EXPECT_EQ(still->ticks, 0);

    // A pending teleport pauses the timed buffs.
    actor->waitForGo = 1.0f;
    const float elapsed = still->elapsed;
    app.RunFor(0.5f);
    EXPECT_FLOAT_EQ(still->elapsed, elapsed);
    EXPECT_EQ(roomy->ticks, 4);
}

TEST_F(BuffContainerTest, ManyBuffsAgeAndTickAlikeWhileOthersComeAndGo) {
    MonsterController* const actor = Spawn(Stand::Help);
    const std::vector<BuffType> kinds{BuffType::Cold,     BuffType::Dizzy,    BuffType::Burn,
                                      BuffType::Palsy,    BuffType::Poison,   BuffType::Sleep,
                                      BuffType::Harden,   BuffType::Inspired, BuffType::Rage,
                                      BuffType::FastMove, BuffType::Recover,  BuffType::Disturbed};
    std::vector<std::shared_ptr<CountingBuff>> held;
    for (const BuffType kind : kinds) {
        // Restored and not inserted, so kinds that would refuse or shed one another can be held
        // side by side.
        held.push_back(std::make_shared<CountingBuff>(RemoveType::Duration, 100.0f, 0, 0.25f));
        actor->RestoreBuff(kind, held.back());
    }
    app.RunFor(0.6f);
    for (const auto& buff : held) {
        EXPECT_EQ(buff->ticks, 2);
        // They went in before the same frames, so their ages must match however many are held.
        EXPECT_FLOAT_EQ(buff->elapsed, held[0]->elapsed);
    }

    // Out go the first, a middle and the last; a newcomer starts from zero.
    for (const size_t gone : {size_t{0}, size_t{5}, size_t{11}}) actor->RemoveBuff(kinds[gone]);
    // Taken after the removals: a buff that is out must keep this age through the next half
    // second.
    const float leftAt = held[5]->elapsed;
    // Ticks once at 0.25 s and ends at 0.3 s, both inside the half second run below.
    auto late = std::make_shared<CountingBuff>(RemoveType::Duration, 0.3f, 0, 0.25f);
    actor->RestoreBuff(BuffType::Penetrate, late);
    app.RunFor(0.5f);
    for (size_t i = 0; i < held.size(); ++i) {
        const bool gone = i == 0 || i == 5 || i == 11;
        SCOPED_TRACE(::testing::Message() << "buff " << i);
        // At 1.1 s the remaining buffs have ticked at 0.25, 0.5, 0.75 and 1.0 s; the removed ones
        // stay at the two ticks they had after 0.6 s.
        EXPECT_EQ(held[i]->ticks, gone ? 2 : 4);
        EXPECT_FLOAT_EQ(held[i]->elapsed, gone ? leftAt : held[1]->elapsed);
    }
    EXPECT_EQ(late->ticks, 1);
    EXPECT_EQ(late->removes, 1);
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Penetrate));
    // Twelve less the three removed; the newcomer has already ended.
    EXPECT_EQ(HeldKinds(*actor).size(), 9u);
}

// The test's own shared pointer keeps the buff alive after its holder is destroyed. Its timers
// must then still read the last values and take writes.
TEST_F(BuffContainerTest, ABuffOutlivingItsHolderKeepsItsTimers) {
    MonsterController* const actor = Spawn(Stand::Help);
    auto kept = std::make_shared<CountingBuff>(RemoveType::Duration, 100.0f, 0, -1.0f);
    actor->RestoreBuff(BuffType::Poison, kept);
    app.RunFor(0.3f);
    const float aged = kept->elapsed;
    EXPECT_GT(aged, 0.2f);
    engine::DestroyImmediate(actor->gameObject());
    app.Frame();
    EXPECT_FLOAT_EQ(kept->elapsed, aged);
    // Writing is tried as well as reading, so the age must not depend on anything that went away
    // with the actor.
    kept->elapsed += 1.0f;
    EXPECT_FLOAT_EQ(kept->elapsed, aged + 1.0f);
    EXPECT_FLOAT_EQ(kept->duration, 100.0f);
}

// A tick that takes out a buff later in the walk: the walk still holds that
// one (it advances with the others, and goes only after the walk), as a list
// of the held buffs taken when the walk begins would.
class TakingBuff : public CountingBuff {
public:
    // The short interval makes the tick fall within the first frame.
    TakingBuff(MonsterController* holder, BuffType victim)
        : CountingBuff(RemoveType::Duration, 100.0f, 0, 0.01f), holder(holder), victim(victim) {}
    void OnUpdate(Monster* m) override {
        CountingBuff::OnUpdate(m);
        // Runs inside the actor's own walk over its buffs. armed limits it to the first tick, so
        // later frames leave the container alone.
        if (armed) holder->RemoveBuff(victim);
        armed = false;
    }
    // Not owned; the actor outlives the walk in which this is used.
    MonsterController* holder;
    BuffType victim;
    bool armed = true;
};
class GoneBuff : public CountingBuff {
public:
    explicit GoneBuff(float* last) : CountingBuff(RemoveType::Duration, 100.0f, 0, -1.0f), last(last) {}
    // Writes the final age as the buff is freed, the one moment after the walk when it can still
    // be read. The float must outlive the buff.
    ~GoneBuff() override { *last = elapsed; }
    float* last;
};

TEST_F(BuffContainerTest, ABuffTakenOutByAnEarlierTickIsStillWalkedThatFrame) {
    MonsterController* const actor = Spawn(Stand::Help);
    // Negative, so a buff that was never freed can't pass for one that did not age.
    float last = -1.0f;
    auto taking = std::make_shared<TakingBuff>(actor, BuffType::Burn);
    actor->RestoreBuff(BuffType::Poison, taking);
    // No pointer is kept here, so the buff is freed as soon as the actor lets go of it.
    actor->RestoreBuff(BuffType::Burn, std::make_shared<GoneBuff>(&last));
    app.Frame();
    EXPECT_EQ(taking->ticks, 1);
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Burn));
    EXPECT_GT(taking->elapsed, 0.0f);
    // Equal ages mean the removed buff still took its step of this frame; skipped or freed at
    // once, it would have ended with 0.
    EXPECT_FLOAT_EQ(last, taking->elapsed);  // freed after its own step of the walk
}

// Its first tick runs a room count-down inside the frame's walk.
class NestingBuff : public CountingBuff {
public:
    explicit NestingBuff(MonsterController* holder)
        : CountingBuff(RemoveType::Duration, 100.0f, 0, 0.01f), holder(holder) {}
    void OnUpdate(Monster* m) override {
        CountingBuff::OnUpdate(m);
        // Starts a second walk from within the first. Without armed, each later tick would take
        // off another room.
        if (armed) holder->UpdateBuffs(RemoveType::Rooms);
        armed = false;
    }
    MonsterController* holder;
    bool armed = true;
};

// The inner walk counts rooms while the outer one moves the timers, and both go over the same
// three buffs. The inner one must not cut short or replace the list the outer one is working
// through.
TEST_F(BuffContainerTest, AWalkInsideAWalkHoldsItsOwnBuffsAndTheOuterOneWalksOn) {
    MonsterController* const actor = Spawn(Stand::Help);
    auto nesting = std::make_shared<NestingBuff>(actor);
    // Two rooms, so the inner count-down leaves one and the buff stays held.
    auto counted = std::make_shared<CountingBuff>(RemoveType::Rooms, 0.0f, 2, -1.0f);
    auto after = std::make_shared<CountingBuff>(RemoveType::Duration, 100.0f, 0, -1.0f);
    actor->RestoreBuff(BuffType::Poison, nesting);
    actor->RestoreBuff(BuffType::Burn, counted);
    actor->RestoreBuff(BuffType::Sleep, after);
    app.Frame();
    EXPECT_EQ(nesting->ticks, 1);
    EXPECT_EQ(counted->ticks, 1);  // the inner count-down
    EXPECT_EQ(counted->rooms, 1);
    // The outer walk went on over the buffs it held: all three timers moved.
    EXPECT_GT(nesting->elapsed, 0.0f);
    EXPECT_FLOAT_EQ(counted->elapsed, nesting->elapsed);
    // No buff may be skipped or moved twice, either of which would make the ages differ.
    EXPECT_FLOAT_EQ(after->elapsed, nesting->elapsed);
    EXPECT_EQ(HeldKinds(*actor), (std::vector<BuffType>{BuffType::Burn, BuffType::Poison, BuffType::Sleep}));
    // Later frames walk the same three again.
    app.Frame();
    EXPECT_FLOAT_EQ(after->elapsed, nesting->elapsed);
    // The nested count-down does not run again, and a frame by itself gives a rooms buff with a
    // negative interval no tick.
    EXPECT_EQ(counted->ticks, 1);
}

TEST_F(BuffContainerTest, ARoomsBuffEndsAtAFightClearAfterOneTick) {
    MonsterController* const actor = Spawn(Stand::Harm);
    // With a negative interval, any tick these two get comes from a room count-down and not from
    // time.
    auto oneRoom = std::make_shared<CountingBuff>(RemoveType::Rooms, 0.0f, 1, -1.0f);
    auto twoRooms = std::make_shared<CountingBuff>(RemoveType::Rooms, 0.0f, 2, -1.0f);
    actor->RestoreBuff(BuffType::Harden, oneRoom);
    actor->RestoreBuff(BuffType::Rage, twoRooms);
    actor->InsertBuff(BuffType::Dizzy, RemoveType::UntilOutOfFight, StackType::Auto, 0.0f, 0, 1);
    actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 60.0f, 0, 1);

    // Rooms buffs last through any time in the fight.
    app.RunFor(3.0f);
    EXPECT_EQ(HeldKinds(*actor),
              (std::vector<BuffType>{BuffType::Cold, BuffType::Dizzy, BuffType::Harden, BuffType::Rage}));
    EXPECT_EQ(oneRoom->ticks, 0);

    // The clear: rooms first, then what lasts until the fight is over.
    actor->UpdateBuffs(RemoveType::Rooms);
    // Each call handles one remove type, so the Dizzy needs this second one. The Cold, held by
    // duration, is untouched by both.
    actor->UpdateBuffs(RemoveType::UntilOutOfFight);
    // The tick comes even in the count-down that ends the buff, so its last room still counts.
    EXPECT_EQ(oneRoom->ticks, 1);
    EXPECT_EQ(oneRoom->removes, 1);
    EXPECT_EQ(twoRooms->ticks, 1);
    // 2 - 1 = 1, so this one lasts until the next clear.
    EXPECT_EQ(twoRooms->rooms, 1);
    EXPECT_EQ(HeldKinds(*actor), (std::vector<BuffType>{BuffType::Cold, BuffType::Rage}));

    app.RunFor(1.0f);
    // The second count-down takes the last room, whatever time has passed in between.
    actor->UpdateBuffs(RemoveType::Rooms);
    EXPECT_EQ(twoRooms->removes, 1);
    EXPECT_EQ(HeldKinds(*actor), std::vector<BuffType>{BuffType::Cold});
}

// Blow goes in first, because Dizzy or Durance would refuse it. The removal has to name the ended
// kinds themselves: passing their sum on as a mask would turn it into today's control group.
TEST_F(BuffContainerTest, ExpiredBuffsGoByTheirOwnKindsNotAsAMaskValue) {
    // Together the seven ending kinds spell the old control mask, whose
    // expansion would drop Blow and take the unexpired Disturbed.
    MonsterController* const actor = Spawn(Stand::Help);
    // One by one: the old mask itself would expand on insertion too.
    for (const BuffType kind : {BuffType::Blow, BuffType::Cold, BuffType::Frozen, BuffType::Dizzy,
                                BuffType::Palsy, BuffType::Sleep, BuffType::Durance})
        actor->InsertBuff(kind, RemoveType::Duration, StackType::Auto, 1.0f, 0, 1);
    int32_t ending = 0;
    for (const auto& [kind, buff] : actor->buffs) ending |= Bits(kind);
    // 1 + 2 + 4 + 8 + 32 + 128 + 32768 = 32943. Fatal, since without this sum the test would not
    // meet the case it is for.
    ASSERT_EQ(ending, Bits(BuffType::ContrlDeprecated));
    actor->InsertBuff(BuffType::Disturbed, RemoveType::Duration, StackType::Auto, 10.0f, 0, 1);
    EXPECT_EQ(HeldKinds(*actor).size(), 8u);
    app.RunFor(1.1f);
    // Only the unexpired Disturbed stays, and the fresh Cold a thaw leaves.
    EXPECT_EQ(HeldKinds(*actor), (std::vector<BuffType>{BuffType::Cold, BuffType::Disturbed}));
    // The Cold inserted above had a stack of 1 and has run out; a stack of 5 shows this one comes
    // from the thaw.
    EXPECT_EQ(actor->GetBuff(BuffType::Cold)->stack, 5);
}

// The buff has no time of its own here: it depends on forceMoving, so the push must be under way
// before the buff is inserted.
TEST_F(BuffContainerTest, ForcedMovementBuffsEndOnceTheActorStopsBeingPushed) {
    MonsterController* const actor = Spawn(Stand::Help);
    ASSERT_TRUE(actor->ApplyForce(engine::Vector3(3000.0f, 0.0f, 0.0f), true, false, true));
    actor->InsertBuff(BuffType::Harden, RemoveType::StopForceMoving, StackType::Auto, 0.0f, 0, 1);
    app.RunFor(0.05f);
    ASSERT_TRUE(actor->forceMoving) << "the push carries the body";
    EXPECT_TRUE(actor->InBuff(BuffType::Harden));
    // The body's drag slows it; below a speed of 10 the push is over.
    ASSERT_TRUE(app.RunUntil([&] { return !actor->forceMoving; }, 600));
    // One more frame lets the buffs' update see that the push has ended.
    app.Frame();
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Harden));
}

// --- stash and restore ---

TEST_F(BuffContainerTest, AStashedBuffKeepsItsStateAndAppliesAnewWhenRestored) {
    MonsterController* const actor = Spawn(Stand::Help);
    const float move = actor->moveSpeed.Attribute();
    // A stack of 5 halves the speed, which makes both the stash and the restore easy to see in
    // moveSpeed.
    actor->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 3.0f, 0, 5);
    actor->InsertBuff(BuffType::Harden, RemoveType::Duration, StackType::Auto, 3.0f, 0, 1);
    app.RunFor(1.0f);

    // Stashing takes Cold out as a removal does, with its slowdown and effect, but hands the buff
    // back. Harden is no debuff and stays.
    const auto stashed = actor->StashBuffs(BuffType::Debuff);
    ASSERT_EQ(KindsOf(stashed), std::vector<BuffType>{BuffType::Cold});
    EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), move);
    EXPECT_EQ(EffectsNamed(actor, "Cold"), 0);
    // About 1 s of the 3 s is used up, which leaves 2 s for after the restore.
    const float aged = stashed[0]->elapsed;
    EXPECT_GT(aged, 0.9f);

    // Out of the container it does not age.
    app.RunFor(1.0f);
    // Clears the Harden that was not stashed, so the flag checked next can't come from it.
    actor->RemoveAllBuffs();
    EXPECT_FALSE(actor->inDebuff.Attribute());

    actor->RestoreBuff(BuffType::Cold, stashed[0]);
    // A restore does not restart the timer, unlike an insertion that restacks.
    EXPECT_FLOAT_EQ(stashed[0]->elapsed, aged);
    EXPECT_EQ(stashed[0]->stack, 5);
    // Applied once and in full: 5 stacks leave half of the speed.
    EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), move * 0.5f);
    EXPECT_EQ(EffectsNamed(actor, "Cold"), 1);
    // The restore refreshes the debuff flag.
    EXPECT_TRUE(actor->inDebuff.Attribute());

    // The rest of its time, then it ends.
    app.RunFor(2.1f);
    // 2.1 s is just past the 2 s that were left. A restarted timer would still have 0.9 s to go.
    EXPECT_FALSE(actor->buffs.ContainsKey(BuffType::Cold));
    EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), move);
}

TEST_F(BuffContainerTest, RestoreReplacesTheHeldKindAndRefusesAMarkedBuff) {
    MonsterController* const actor = Spawn(Stand::Help);
    auto first = std::make_shared<CountingBuff>(RemoveType::Never, 0.0f, 0, -1.0f);
    auto second = std::make_shared<CountingBuff>(RemoveType::Never, 0.0f, 0, -1.0f);
    actor->RestoreBuff(BuffType::Purify, first);
    actor->RestoreBuff(BuffType::Purify, second);
    // One kind has one place, so the held buff is removed properly, hook included, before the new
    // one takes it.
    EXPECT_EQ(first->removes, 1);
    EXPECT_EQ(actor->buffs.Find(BuffType::Purify), second.get());

    auto marked = std::make_shared<CountingBuff>(RemoveType::Never, 0.0f, 0, -1.0f);
    marked->MarkAsRemove();
    actor->RestoreBuff(BuffType::Purify, marked);
    // Refused before its hook runs, and before the held buff is touched, as the next line shows.
    EXPECT_EQ(marked->inserts, 0);
    EXPECT_EQ(second->removes, 0);
    EXPECT_EQ(actor->buffs.Find(BuffType::Purify), second.get());
    // Null is ignored and does not count as clearing the kind.
    actor->RestoreBuff(BuffType::Purify, nullptr);
    EXPECT_EQ(actor->buffs.Find(BuffType::Purify), second.get());

    // Removing a buff the container does not hold is refused.
    EXPECT_FALSE(actor->RemoveBuff(first.get()));
    // Matching is by object, not by kind: first was refused above although it too was restored as
    // Purify.
    EXPECT_TRUE(actor->RemoveBuff(second.get()));
    EXPECT_TRUE(actor->buffs.empty());
}

// One plain and one marked buff, so the sweep must not skip what lookups treat as absent, and each
// gets its removal hook once.
TEST_F(BuffContainerTest, RemoveAllBuffsTakesMarkedOnesAndRunsEachRemoval) {
    MonsterController* const actor = Spawn(Stand::Help);
    auto a = std::make_shared<CountingBuff>(RemoveType::Never, 0.0f, 0, -1.0f);
    auto b = std::make_shared<CountingBuff>(RemoveType::Duration, 5.0f, 0, -1.0f);
    actor->RestoreBuff(BuffType::Sleep, a);
    actor->RestoreBuff(BuffType::Inspired, b);
    b->MarkAsRemove();
    actor->RemoveAllBuffs();
    EXPECT_EQ(a->removes, 1);
    EXPECT_EQ(b->removes, 1);
    EXPECT_TRUE(actor->buffs.empty());
    EXPECT_FALSE(actor->inDebuff.Attribute());
}

TEST_F(BuffContainerTest, RemoveAllControlLeavesTheOtherKinds) {
    MonsterController* const actor = Spawn(Stand::Help);
    // Every kind but those that shed and refuse whole groups.
    const int32_t control = Bits(MonsterController::ParseBuffIntoSingle(BuffType::Contrl));
    for (const BuffMap::Entry& e : BuffMap::Entries()) {
        // Frozen is left out because removing it adds a Cold, which would upset the comparison of
        // what is left.
        if (e.kind == BuffType::Rage || e.kind == BuffType::Purify || e.kind == BuffType::Invulnerable ||
            e.kind == BuffType::DifficultyUp || e.kind == BuffType::FrequencyUp || e.kind == BuffType::Frozen)
            continue;
        // Blow is refused here, since Dizzy comes before it in the table; what counts below is
        // what is really held.
        actor->InsertBuff(e.kind, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    }
    // Taken from the actor before the removal, so the expectation follows what was accepted
    // instead of a fixed list.
    std::vector<BuffType> others;
    for (const BuffType kind : HeldKinds(*actor))
        if ((Bits(kind) & control) == 0) others.push_back(kind);
    ASSERT_LT(others.size(), HeldKinds(*actor).size()) << "some control is held";
    EXPECT_TRUE(actor->RemoveAllControl());
    EXPECT_EQ(HeldKinds(*actor), others);
    // With no control kind left, the call reports that nothing was removed.
    EXPECT_FALSE(actor->RemoveAllControl());

    // A thaw is the exception: removing Frozen leaves a Cold behind.
    actor->InsertBuff(BuffType::Frozen, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    EXPECT_TRUE(actor->RemoveAllControl());
    EXPECT_TRUE(actor->InBuff(BuffType::Cold));
}

TEST_F(BuffContainerTest, TheTreeHearsOneExitPerRemovingCall) {
    // The exits are counted per call, not per buff: a removal of five kinds or an update that ends
    // two sends one, and a call that removes nothing sends none.
    MonsterController* const actor = Spawn(Stand::Harm);
    auto* const tree = actor->gameObject()->AddComponent<engine::bt::BehaviorTree>();
    actor->behavior = tree;
    int exits = 0;
    tree->RegisterEvent("OnExitBuff", [&] { ++exits; });

    actor->InsertBuff(BuffType::Contrl, RemoveType::Duration, StackType::Auto, 0.5f, 0, 1);
    // Restacking what is held is no exit, and it starts the half second again.
    actor->InsertBuff(BuffType::Contrl, RemoveType::Duration, StackType::Stack, 0.5f, 0, 1);
    EXPECT_EQ(exits, 0);
    const int32_t contrl = Bits(MonsterController::ParseBuffIntoSingle(BuffType::Contrl));
    // Leaves out Frozen and Disturbed so that they can run out together later. The other five go
    // in one call.
    EXPECT_TRUE(actor->RemoveBuff(contrl & ~Bits(BuffType::Disturbed) & ~Bits(BuffType::Frozen), false));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(actor->RemoveBuff(BuffType::Cold));
    EXPECT_EQ(exits, 1);
    app.RunFor(0.6f);  // Frozen and Disturbed run out in one update; the thaw leaves a Cold
    EXPECT_EQ(HeldKinds(*actor), std::vector<BuffType>{BuffType::Cold});
    EXPECT_EQ(exits, 2);
    // Takes the Cold left by the thaw and tells the tree nothing.
    actor->RemoveAllBuffs();
    EXPECT_EQ(exits, 2);

    // A stash goes buff by buff; a restore and a removal of all stay quiet.
    actor->InsertBuff(BuffType::Guard, RemoveType::Duration, StackType::Auto, 5.0f, 0, 1);
    const auto stashed = actor->StashBuffs(BuffType::Guard);
    EXPECT_EQ(stashed.size(), 3u);
    // Guard is Harden, Rage and Purify, so the stash adds three exits to the two before.
    EXPECT_EQ(exits, 5);
    // Each buff still knows its kind after the stash, which is what puts it back in its place.
    for (const BuffPtr& buff : stashed) actor->RestoreBuff(buff->type, buff);
    actor->RemoveAllBuffs();
    EXPECT_EQ(exits, 5);
}

} // namespace
} // namespace game
