/*
 * Checks the actor's core behaviour against a small running game made of an application, a run
 * controller, a room and a camera. Most tests spawn one or more actors in the room, change a stat,
 * a flag or a time stamp, and then either read the result at once or advance frames until the
 * actor's frame step has reacted. Stats are changed through modifier zones, so several tests check
 * that a withdrawn zone restores the earlier value. The timing tests measure in game time and
 * allow a frame or two of tolerance. The last group turns to the run controller and the room that
 * the actors depend on.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/io/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Voxel.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using When = Ability::When;
using testing::TriggerRecorder;

constexpr int kSlime = 1;
constexpr int kBat = 2;
// The timing tests assume that app.Frame() advances the clock by this step; it converts seconds to
// frames and sets the tolerances.
constexpr float kFrame = 1.0f / 60.0f;

// Adds nothing to the fixture; it only gives the unparameterised tests a suite of their own.
class ActorCoreTest : public testing::ActorFixture {};

// --- rank ---

struct RankCase {
    // The rank to spawn with; the remaining fields are the values expected right after spawning.
    Type type;
    int32_t health;
    int32_t damage;
    float attackSpeed;
    float moveSpeed;
    float contrlProtection;
};

// Combines the actor fixture with a rank parameter, so each rank runs in its own freshly built
// game.
class ActorRankTest : public testing::ActorFixture, public ::testing::WithParamInterface<RankCase> {};

TEST_P(ActorRankTest, RankSeedsStatsAndStartsAtFullHealth) {
    const RankCase& c = GetParam();
    // Two species on two sides are held to the same numbers, so the rank alone must decide these
    // stats.
    for (const auto& [species, stand] : {std::pair{kSlime, Stand::Help}, std::pair{kBat, Stand::Harm}}) {
        MonsterController* actor = Spawn(species, stand, c.type);
        ASSERT_TRUE(actor);
        EXPECT_EQ(actor->health.Attribute(), c.health);
        // Health points start at the maximum that results after the rank is applied, for example
        // 200 for an elite and not the 100 it had before.
        EXPECT_EQ(actor->HP, c.health);
        EXPECT_EQ(actor->damage.Attribute(), c.damage);
        EXPECT_FLOAT_EQ(actor->attackSpeed.Attribute(), c.attackSpeed);
        EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), c.moveSpeed);
        EXPECT_FLOAT_EQ(actor->contrlProtection, c.contrlProtection);
        EXPECT_EQ(actor->PP, 0.0f);
        EXPECT_TRUE(actor->killByBombOnly);
        EXPECT_TRUE(actor->inFullHealth.Attribute());
        EXPECT_EQ(actor->stand, stand);
    }
}

// Sample ranks: health 100, damage 10, attack speed 1, move speed 5 at creation.
INSTANTIATE_TEST_SUITE_P(SampleRanks, ActorRankTest,
                         ::testing::Values(RankCase{Type::Default, 100, 10, 1.0f, 50.0f, 0.0f},
                                           RankCase{Type::Baby, 60, 6, 1.0f, 50.0f, 0.0f},
                                           RankCase{Type::Wild, 100, 10, 1.0f, 50.0f, 0.0f},
                                           RankCase{Type::Elite, 200, 15, 1.1f, 55.0f, 1.0f},
                                           RankCase{Type::Boss, 1000, 20, 1.2f, 60.0f, 3.0f}),
                         [](const ::testing::TestParamInfo<RankCase>& info) {
                             // The names become part of the test names, which googletest requires
                             // to be unique and made of letters and digits.
                             return std::string(EnumTraits<Type>::Name(info.param.type));
                         });

// The bonus is read from the curve when the actor spawns, so the floor and the mode are written to
// the save before each Spawn.
TEST_F(ActorCoreTest, DropBonusFollowsTheLevelCurveAtTheRunsFloor) {
    const auto& curve = GameSetting::instance()->levelSetting.dropBulletCurve;
    run->save->totalFloor = 10;
    MonsterController* deep = Spawn(kSlime, Stand::Harm);
    EXPECT_FLOAT_EQ(deep->dropBulletBonus.Attribute(), curve.Evaluate(10.0f));
    run->save->mode = 0;  // the tutorial reads its own level setting
    run->save->totalFloor = 1;
    MonsterController* guided = Spawn(kSlime, Stand::Harm);
    EXPECT_FLOAT_EQ(guided->dropBulletBonus.Attribute(),
                    GameSetting::instance()->guideLevelSetting.dropBulletCurve.Evaluate(1.0f));
}

TEST_F(ActorCoreTest, DisablingDropsPendingActions) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    // The zone handle is dropped at once, yet the flag stays on: the attribute itself holds the
    // zone until it is cleared.
    actor->pending.GetModifyZone()->Attribute(true);
    actor->doingShot = true;
    ASSERT_TRUE(actor->pending.Attribute());
    actor->SetEnabled(false);
    EXPECT_FALSE(actor->pending.Attribute());
    // Disabling has to remove the zones and not merely switch them off, or an action given up here
    // would still be pending when the actor is enabled again.
    EXPECT_TRUE(actor->pending.Zones().empty());
    EXPECT_FALSE(actor->doingShot);
}

TEST_F(ActorCoreTest, BeforeTheRankHealthPointsAreUnset) {
    // Built by hand instead of through Spawn, so no rank has been applied yet.
    engine::GameObject* body = engine::GameObject::Create("Bare", room->transform());
    auto* actor = body->AddComponent<MonsterController>();
    // The value -1 tells "not set yet" apart from 0, which means dead. The maximum already has its
    // default of 100.
    EXPECT_EQ(actor->HP, -1);
    EXPECT_EQ(actor->health.Attribute(), 100);
    EXPECT_FLOAT_EQ(actor->bulletRecover.Attribute(), GameSetting::instance()->bulletRecoverInterval);
    EXPECT_TRUE(actor->audio);
}

// --- health ---

TEST_F(ActorCoreTest, HealthIsRescaledWhenTheMaximumMoves) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    auto mod = actor->NewModifier();
    // Points keep their share of the maximum: 33 of 100 becomes 49 of 150, and going back gives 33
    // again, so this modifier costs the actor nothing when it comes and goes.
    actor->SetHP(33);
    mod->health->Attribute(50);  // 100 -> 150: 49.5 rounds down
    EXPECT_EQ(actor->health.Attribute(), 150);
    EXPECT_EQ(actor->HP, 49);
    mod->health->Attribute(0);  // 150 -> 100: 32.67 rounds up
    EXPECT_EQ(actor->HP, 33);
}

// With a maximum of 100, low health begins at 40, since 41 is not low yet, and a dead actor counts
// as low as well. Full means exactly the maximum.
TEST_F(ActorCoreTest, LowAndFullHealthFollowThePoints) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    auto recorder = AddRecorder(actor);
    struct Step {
        int32_t hp;
        bool low;
        bool full;
    };
    // The order matters for the trigger count: low health is entered at 40, kept at 0 and left at
    // 100, so the recorder hears it once.
    for (const Step s : {Step{100, false, true}, Step{99, false, false}, Step{41, false, false},
                         Step{40, true, false}, Step{0, true, false}, Step{100, false, true}}) {
        actor->SetHP(s.hp);
        EXPECT_EQ(actor->inLowHealth.Attribute(), s.low) << s.hp;
        EXPECT_EQ(actor->inFullHealth.Attribute(), s.full) << s.hp;
    }
    // Entering low health fired once per entry.
    EXPECT_EQ(recorder->Count(When::OnLowHealth), 1);

    auto mod = actor->NewModifier();
    // The flat -98 is added to the maximum of 100.
    mod->health->Attribute(-98);  // a maximum of 2 is always low
    actor->SetHP(2);
    EXPECT_EQ(actor->health.Attribute(), 2);
    EXPECT_TRUE(actor->inLowHealth.Attribute());
    // At such a small maximum both flags can be on together, so neither may be taken as the
    // opposite of the other.
    EXPECT_TRUE(actor->inFullHealth.Attribute());
}

// SetHP returns the change that really happened after clamping to the range from 0 to the maximum.
// At 100 points a request for 150 returns 0, a request for -5 returns -100, and 30 from there
// returns 30.
TEST_F(ActorCoreTest, SetHPClampsAndAnswersTheChange) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    EXPECT_EQ(actor->SetHP(150), 0);
    EXPECT_EQ(actor->HP, 100);
    EXPECT_EQ(actor->SetHP(-5), -100);
    EXPECT_EQ(actor->HP, 0);
    EXPECT_EQ(actor->SetHP(30), 30);
    EXPECT_EQ(actor->SetHP(30), 0);
    actor->health.Attribute(0);  // the maximum never falls below 1
    EXPECT_EQ(actor->health.Attribute(), 1);
    // Clamped to the raised minimum of the maximum, so the points end at 1.
    actor->SetHP(5);
    EXPECT_EQ(actor->HP, 1);
}

// --- sides and targets ---

TEST_F(ActorCoreTest, OnlyHelpAndHarmAreOpposite) {
    // One actor for each side, because the relation has to be tested in both directions and with
    // neutral on either end.
    MonsterController* help = Spawn(kSlime, Stand::Help);
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    MonsterController* neutral = Spawn(kSlime, Stand::Neutral);
    EXPECT_TRUE(help->IsOpposite(harm));
    EXPECT_TRUE(harm->IsOpposite(help));
    EXPECT_FALSE(help->IsOpposite(help));
    EXPECT_FALSE(help->IsOpposite(neutral));
    EXPECT_FALSE(neutral->IsOpposite(harm));
    // Null is an accepted argument, so callers may pass a missing target without checking first.
    EXPECT_FALSE(help->IsOpposite(nullptr));
}

// The second argument chooses between wanting an opposite actor and wanting one that is not
// opposite. The third lets a target pass although its model ignores bullets, but it does not help
// against stealth, death or null.
TEST_F(ActorCoreTest, TargetValidity) {
    MonsterController* help = Spawn(kSlime, Stand::Help);
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    MonsterController* neutral = Spawn(kSlime, Stand::Neutral);
    EXPECT_TRUE(help->IsValidTarget(harm, true, false));
    EXPECT_FALSE(help->IsValidTarget(harm, false, false));
    EXPECT_FALSE(help->IsValidTarget(neutral, true, false));
    EXPECT_TRUE(help->IsValidTarget(neutral, false, false));
    EXPECT_FALSE(help->IsValidTarget(nullptr, true, true));

    harm->Monster()->ignoreBullet.Attribute(true);
    EXPECT_FALSE(help->IsValidTarget(harm, true, false));
    EXPECT_TRUE(help->IsValidTarget(harm, true, true));
    // Each obstacle is removed again before the next is set, so every refusal has a single cause.
    harm->Monster()->ignoreBullet.Attribute(false);

    harm->stealth.Attribute(true);
    EXPECT_FALSE(help->IsValidTarget(harm, true, true));
    harm->stealth.Attribute(false);

    harm->SetHP(0);
    EXPECT_FALSE(help->IsValidTarget(harm, true, true));
}

// The stats the frame reads keep their cells in the actor's first lines.
TEST_F(ActorCoreTest, FrameStatsKeepTheirCellsInTheHotBlock) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    MonsterController::HotStats& hot = actor->hotStats;
    // Pairs the cell a stat really uses with the hot block's member of the same name. A new frame
    // stat needs its own pair here, or a cell kept elsewhere would go unnoticed.
    const std::vector<std::pair<const void*, const void*>> cells = {
        {&actor->controlable.HotCell(), &hot.controlable},
        {&actor->moveable.HotCell(), &hot.moveable},
        {&actor->faceable.HotCell(), &hot.faceable},
        {&actor->attackable.HotCell(), &hot.attackable},
        {&actor->disturbed.HotCell(), &hot.disturbed},
        {&actor->stealth.HotCell(), &hot.stealth},
        {&actor->inNoAct.HotCell(), &hot.inNoAct},
        {&actor->inNoAtk.HotCell(), &hot.inNoAtk},
        {&actor->inNoAtkOrBeAtk.HotCell(), &hot.inNoAtkOrBeAtk},
        {&actor->inNoMov.HotCell(), &hot.inNoMov},
        {&actor->inCtAtk.HotCell(), &hot.inCtAtk},
        {&actor->inLuckBullet.HotCell(), &hot.inLuckBullet},
        {&actor->moveSpeed.HotCell(), &hot.moveSpeed},
        {&actor->speedDec.HotCell(), &hot.speedDec},
    };
    // Only the index is printed on failure; it counts the pairs above from 0.
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].first, cells[i].second) << i;
    // Ahead of the stat objects and the links.
    EXPECT_LT(static_cast<const void*>(&hot), static_cast<const void*>(&actor->room));
    // The public reads go through the same cells.
    EXPECT_TRUE(actor->controlable.Attribute());
    // Reading the stat leaves the computed value in the cell and clears its dirty mark, so the
    // frame finds a current value there.
    EXPECT_TRUE(hot.controlable.cache);
    EXPECT_TRUE(hot.controlable.attribute);
    EXPECT_FALSE(hot.controlable.dirty);
    EXPECT_FLOAT_EQ(actor->moveSpeed.Attribute(), hot.moveSpeed.cache);
    EXPECT_FALSE(hot.moveSpeed.dirty);
}

// The frame's reads through the hot block follow zones and nested factors.
TEST_F(ActorCoreTest, FrameReadsFollowTheirStatsZones) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    MonsterController* foe = Spawn(kBat, Stand::Harm);
    // Expectations below are multiples of this speed, so they do not depend on the rank's numbers.
    const float speed = actor->GetMoveSpeed();
    ASSERT_GT(speed, 0.0f);

    const auto slow = actor->moveSpeed.GetBuffMultiplierModifyZone();
    // A buff zone holds an offset from 1, while the multiplier zone below holds the factor itself:
    // (1 - 0.5) * 0.5 leaves a quarter of the speed.
    slow->Attribute(-0.5f);
    EXPECT_FLOAT_EQ(actor->GetMoveSpeed(), speed * 0.5f);
    const auto rank = actor->moveSpeed.GetMultiplierModifyZone();
    rank->Attribute(0.5f);
    EXPECT_FLOAT_EQ(actor->GetMoveSpeed(), speed * 0.25f);
    // Clearing one zone must not disturb the other, and with both gone the exact starting speed
    // returns.
    rank->Clear();
    slow->Clear();
    EXPECT_FLOAT_EQ(actor->GetMoveSpeed(), speed);
    const auto dec = actor->speedDec.GetModifyZone();
    // The decrease is given in percent, so 50 halves the speed.
    dec->Attribute(50.0f);
    EXPECT_FLOAT_EQ(actor->GetMoveSpeed(), speed * 0.5f);
    // Switching the zone off suspends its value without withdrawing the zone.
    dec->Enable(false);
    EXPECT_FLOAT_EQ(actor->GetMoveSpeed(), speed);

    const auto confused = actor->disturbed.GetModifyZone();
    confused->Attribute(true);
    // A disturbed actor walks against its input: (1, 0, 0) comes out as (-1, 0, 0). Once the zone
    // is cleared the direction passes through unchanged.
    actor->Move(engine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(actor->GetMoveDir(), engine::Vector3(-1.0f, 0.0f, 0.0f));
    confused->Clear();
    actor->Move(engine::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor->GetMoveDir(), engine::Vector3(0.0f, 1.0f, 0.0f));

    // Makes sure the foe is a valid target first, so that the refusals below can only come from
    // its stealth.
    ASSERT_TRUE(actor->IsValidTarget(foe, true, true));
    const auto hidden = foe->stealth.GetModifyZone();
    hidden->Attribute(true);
    EXPECT_FALSE(actor->IsValidTarget(foe, true, true));
    actor->stealth.ClearAllModifyZones();  // another stat's clearing changes nothing here
    EXPECT_FALSE(actor->IsValidTarget(foe, true, true));
    foe->stealth.ClearAllModifyZones();
    EXPECT_TRUE(actor->IsValidTarget(foe, true, true));
}

// Surrendering leads from harm to neutral and challenging from neutral to harm. A call from the
// wrong side returns false and leaves the side as it was.
TEST_F(ActorCoreTest, ChallengeAndSurrenderOnlyFromTheirSides) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    MonsterController* neutral = Spawn(kSlime, Stand::Neutral);
    EXPECT_FALSE(harm->Challenge());
    EXPECT_FALSE(neutral->Surrend());
    EXPECT_EQ(harm->stand, Stand::Harm);
    EXPECT_EQ(neutral->stand, Stand::Neutral);

    int surrendered = 0;
    // The handler refers to locals of this test, so it is usable only while the test body runs.
    harm->onSurrend.Add([&](Monster* m) {
        ++surrendered;
        EXPECT_EQ(m, harm->Monster());
    });
    // Lowered first so that the refill to full health on surrender can be seen.
    harm->SetHP(10);
    EXPECT_TRUE(harm->Surrend());
    EXPECT_EQ(harm->stand, Stand::Neutral);
    EXPECT_EQ(harm->HP, harm->health.Attribute());
    EXPECT_EQ(surrendered, 1);

    EXPECT_TRUE(neutral->Challenge());
    EXPECT_EQ(neutral->stand, Stand::Harm);
}

TEST_F(ActorCoreTest, SideChangeEndsStealth) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    // Only a request: the next frame turns it into the stealth flag and the announced state, so a
    // frame has to run before the side changes.
    actor->stealthing = true;
    app.Frame();
    ASSERT_TRUE(actor->inStealthing.Attribute());
    // Ends the request, the flag and the announced state in the same call; no frame runs before
    // the checks.
    actor->SetStand(Stand::Help, false);
    EXPECT_FALSE(actor->stealthing);
    EXPECT_FALSE(actor->stealth.Attribute());
    EXPECT_FALSE(actor->inStealthing.Attribute());
}

// --- permissions ---

struct PermissionCase {
    const char* name;
    // Changes the actor, the run or the shot just before the three questions are asked. The actor
    // it receives is ready for everything, so the change is the only obstacle.
    std::function<void(MonsterController*, GameManager*, Monster::ShotInfo&)> setup;
    bool canAct;
    bool canMove;
    bool canAttack;
};

// Gives each permission case a new actor and a new run, so switches such as noMove cannot carry
// over to the next case.
class ActorPermissionTest : public testing::ActorFixture, public ::testing::WithParamInterface<PermissionCase> {};

// The answers build on each other: an actor that cannot act can neither move nor attack. Moving
// and attacking then have conditions of their own, and a forced shot skips the chain.
TEST_P(ActorPermissionTest, ActMoveAttackChain) {
    const PermissionCase& c = GetParam();
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    Monster::ShotInfo info;
    info.shooter = actor;
    info.monster = actor;
    c.setup(actor, run, info);
    EXPECT_EQ(actor->CanAct(), c.canAct);
    EXPECT_EQ(actor->CanMove(), c.canMove);
    EXPECT_EQ(actor->CanAttack(&info), c.canAttack);
}

using Zone = DynamicAttribute<bool>::ZonePtr;

// A case whose name starts with Player makes the actor the run's player by storing it in
// run->player, because the ammunition rules and the exemptions apply to that one actor.
INSTANTIATE_TEST_SUITE_P(
    Chain, ActorPermissionTest,
    ::testing::Values(
        PermissionCase{"Ready", [](auto*, auto*, auto&) {}, true, true, true},
        PermissionCase{"Inactive", [](auto* a, auto*, auto&) { a->gameObject()->SetActive(false); }, false, false,
                       false},
        PermissionCase{"Unbound", [](auto* a, auto*, auto&) { a->Monster(nullptr); }, false, false, false},
        PermissionCase{"Disabled", [](auto* a, auto*, auto&) { a->SetEnabled(false); }, false, false, false},
        PermissionCase{"Dead", [](auto* a, auto*, auto&) { a->SetHP(0); }, false, false, false},
        PermissionCase{"Uncontrolled",
                       [](auto* a, auto*, auto&) { a->controlable.GetModifyZone()->Attribute(false); }, false,
                       false, false},
        PermissionCase{"Immobile", [](auto* a, auto*, auto&) { a->moveable.GetModifyZone()->Attribute(false); },
                       true, false, true},
        PermissionCase{"NoMoveSwitch", [](auto*, auto* r, auto&) { r->noMove = true; }, true, false, true},
        PermissionCase{"NoMoveSwitchSparesThePlayer",
                       [](auto* a, auto* r, auto&) {
                           r->noMove = true;
                           // Being the run's player lifts the noMove switch, which stopped the
                           // same actor in the case before.
                           r->player = a;
                       },
                       true, true, true},
        PermissionCase{"Unattackable",
                       [](auto* a, auto*, auto&) { a->attackable.GetModifyZone()->Attribute(false); }, true, true,
                       false},
        PermissionCase{"NoAttackSwitch", [](auto*, auto* r, auto&) { r->noAttack = true; }, true, true, false},
        PermissionCase{"NoAttackSwitchSparesThePlayer",
                       [](auto* a, auto* r, auto&) {
                           r->noAttack = true;
                           // The noAttack switch spares the player in the same way as noMove does.
                           r->player = a;
                       },
                       true, true, true},
        PermissionCase{"PlayerBulletDisabled",
                       [](auto* a, auto* r, auto&) {
                           r->player = a;
                           r->save->disablePlayerBullet = true;
                       },
                       true, true, false},
        PermissionCase{"PlayerOwesAndPaysStored",
                       [](auto* a, auto* r, auto& i) {
                           r->player = a;
                           // A debt of one bullet blocks a shot only if it also spends stored ones
                           // through plus; the next case has the same debt without plus and may
                           // attack.
                           a->exceedBullets = 1;
                           i.plus = 1;
                       },
                       true, true, false},
        PermissionCase{"PlayerOwesButPaysNoStored",
                       [](auto* a, auto* r, auto&) {
                           r->player = a;
                           a->exceedBullets = 1;
                       },
                       true, true, true},
        PermissionCase{"PlayerShortOfLoaded",
                       [](auto* a, auto* r, auto& i) {
                           r->player = a;
                           i.cost = 2;
                           // One loaded bullet does not cover a cost of 2, while exactly 2 in the
                           // following case do, so the load may be used up completely.
                           a->bullets.resize(1);
                       },
                       true, true, false},
        PermissionCase{"PlayerLoadedEnough",
                       [](auto* a, auto* r, auto& i) {
                           r->player = a;
                           i.cost = 2;
                           a->bullets.resize(2);
                       },
                       true, true, true},
        PermissionCase{"MonsterIgnoresItsLoad", [](auto*, auto*, auto& i) { i.cost = 2; }, true, true, true},
        PermissionCase{"ForcedShotOfTheDead",
                       [](auto* a, auto*, auto& i) {
                           // The dead actor still cannot act or move; force opens the attack
                           // alone.
                           a->SetHP(0);
                           i.force = true;
                       },
                       false, false, true}),
    [](const ::testing::TestParamInfo<PermissionCase>& info) { return std::string(info.param.name); });

TEST_F(ActorCoreTest, FullBulletAgainstCapacity) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    const int32_t capacity = actor->bulletNumber.Attribute();
    // Guards the subtraction below: with a capacity of 0, the cast of -1 to size_t would ask for
    // an enormous vector.
    ASSERT_GT(capacity, 0);
    actor->bullets.resize(static_cast<size_t>(capacity - 1));
    EXPECT_FALSE(actor->FullBullet());
    actor->bullets.resize(static_cast<size_t>(capacity));
    EXPECT_TRUE(actor->FullBullet());
}

// --- modifiers and body ---

TEST_F(ActorCoreTest, ModifierReboundWithdrawsEveryZone) {
    MonsterController* a = Spawn(kSlime, Stand::Help);
    MonsterController* b = Spawn(kBat, Stand::Harm);
    // Sums the zones of 13 lists: six flat values, four multipliers of those values, and the
    // multipliers of attack speed, move speed and body size.
    const auto zonesOf = [](MonsterController* m) {
        return m->health.Zones().size() + m->damage.Zones().size() + m->shield.Zones().size() +
               m->bullet.Zones().size() + m->shieldRecover.Zones().size() + m->bulletRecover.Zones().size() +
               m->health.multiplier.Zones().size() + m->damage.multiplier.Zones().size() +
               m->shield.multiplier.Zones().size() + m->bullet.multiplier.Zones().size() +
               m->attackSpeed.attMultiplier.Zones().size() + m->moveSpeed.attMultiplier.Zones().size() +
               m->bodySize.multiplier.Zones().size();
    };
    // Counted before the modifier exists, because spawning may already have left zones of its own.
    const size_t aBefore = zonesOf(a);
    const size_t bBefore = zonesOf(b);

    auto mod = a->NewModifier();
    EXPECT_EQ(mod->Monster(), a);
    // The total rises by 13, as many as the lists that zonesOf counts. A stat added to the
    // modifier needs its list there and a new number here.
    EXPECT_EQ(zonesOf(a), aBefore + 13);
    mod->health->Attribute(50);
    // Multipliers do not share one scale. Damage takes the factor itself, 10 * 2 = 20, as does
    // body size, but move speed takes an offset from 1, so 0.5 turns 50 into 75.
    mod->damageMultiplier->Attribute(2.0f);
    // Damage is brought up to date explicitly after its multiplier changes, here and again after
    // the rebinding.
    a->damage.Sync();
    mod->moveSpeedMultiplier->Attribute(0.5f);
    mod->bodySizeMultiplier->Attribute(1.5f);
    EXPECT_EQ(a->health.Attribute(), 150);
    EXPECT_EQ(a->damage.Attribute(), 20);
    EXPECT_FLOAT_EQ(a->moveSpeed.Attribute(), 75.0f);
    EXPECT_FLOAT_EQ(a->bodySize.Attribute(), 1.5f);

    // Moving the modifier takes its zones away from the first actor and makes new ones on the
    // second. The amounts do not travel along: the second actor keeps 100 health and a speed of
    // 50.
    mod->Monster(b);
    a->damage.Sync();
    EXPECT_EQ(zonesOf(a), aBefore);
    EXPECT_EQ(a->health.Attribute(), 100);
    EXPECT_EQ(a->damage.Attribute(), 10);
    EXPECT_FLOAT_EQ(a->moveSpeed.Attribute(), 50.0f);
    EXPECT_FLOAT_EQ(a->bodySize.Attribute(), 1.0f);
    // Fresh zones on the new actor, at their neutral values.
    EXPECT_EQ(zonesOf(b), bBefore + 13);
    EXPECT_EQ(b->health.Attribute(), 100);
    EXPECT_FLOAT_EQ(b->moveSpeed.Attribute(), 50.0f);

    // Clearing withdraws the zones and also unbinds the modifier, which then has no actor.
    mod->Clear();
    EXPECT_EQ(zonesOf(b), bBefore);
    EXPECT_EQ(mod->Monster(), nullptr);
}

// A facing step turns from the model's present rotation toward the present
// direction: repeated steps settle as worked out each time, and a rotation
// set in between, a new direction or a new fraction is worked from anew.
TEST_F(ActorCoreTest, FacingStepsTurnFromThePresentRotation) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, Type::Default, {0, 0, 0});
    // The whole test turns this object, so a model without one must stop it here.
    ASSERT_TRUE(actor->Monster()->rotateObject);
    engine::Transform* rotate = actor->Monster()->rotateObject->transform();
    struct Step {
        const char* what;
        engine::Vector2 dir;
        float t;
        int repeats;
        float setYaw;  // NaN: the rotation is left as the last step left it
    };
    // NaN marks "leave it alone", because any ordinary number, 0 included, is a yaw that a step
    // might want to set.
    const float keep = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Step> steps = {
        {"first turn", {1.0f, 0.0f}, 0.15f, 1, keep},
        {"settling", {1.0f, 0.0f}, 0.15f, 300, keep},
        {"turned by hand", {1.0f, 0.0f}, 0.15f, 3, 33.0f},
        {"new direction", {0.0f, -1.0f}, 0.15f, 200, keep},
        {"whole step", {0.0f, -1.0f}, 1.0f, 2, keep},
        {"back by hand, whole step", {0.0f, -1.0f}, 1.0f, 2, -90.0f},
        {"negative zero", {-0.0f, -1.0f}, 0.15f, 2, keep},
    };
    for (const Step& step : steps) {
        // Needs isnan, since NaN compares unequal even to itself.
        if (!std::isnan(step.setYaw)) rotate->SetLocalRotation(engine::Quaternion::Euler(0.0f, step.setYaw, 0.0f));
        actor->Face(step.dir, true, false);
        for (int i = 0; i < step.repeats; ++i) {
            // Angle measured from the y axis and turned by half a circle: (1, 0) gives 90 - 180 =
            // -90, and (0, -1) gives 180 - 180 = 0. A negative zero in x makes atan2 return -180,
            // so that step aims at -360 and not at 0.
            const float yaw = std::atan2(step.dir.x, step.dir.y) * engine::Mathf::Rad2Deg - 180.0f;
            // Worked out before ApplyFace runs, because that call overwrites the rotation it
            // starts from.
            const engine::Quaternion want = engine::Quaternion::Normalize(engine::Quaternion::Slerp(
                rotate->localRotation(), engine::Quaternion::Euler(0.0f, yaw, 0.0f), step.t));
            actor->ApplyFace(step.t);
            const engine::Quaternion got = rotate->localRotation();
            // Compares the bytes without tolerance, so a remembered result must match a fresh
            // calculation exactly, down to the sign of a zero.
            ASSERT_TRUE(std::memcmp(&got, &want, sizeof got) == 0) << step.what << ", step " << i;
        }
    }
}

// The rank's scale of 1.3 and the actor's own size of 1.5 multiply to 1.95. With a summoner the
// expected factor is 0.8 in place of 1.5, giving 1.04, so the own size does not count for a
// summon.
TEST_F(ActorCoreTest, BodyScaleByRankAndSummoner) {
    MonsterController* player = Spawn(kSlime, Stand::Help);
    run->player = player;
    MonsterController* elite = Spawn(kBat, Stand::Help, Type::Elite);
    elite->bodySize.GetMultiplierModifyZone()->Attribute(1.5f);
    EXPECT_FLOAT_EQ(elite->BodySizeScale(), 1.3f * 1.5f);
    elite->Summoner(player);
    EXPECT_FLOAT_EQ(elite->BodySizeScale(), 1.3f * 0.8f);
    EXPECT_TRUE(elite->IsSummon());
    // The summon zones carry the settings' rates while a summoner is set.
    EXPECT_FLOAT_EQ(elite->damageResist.Attribute(), 1.0f + GameSetting::instance()->summonSetting.damageResist);
    // Removing the summoner has to take the summon rates with it, which returns the damage
    // resistance to exactly 1.
    elite->Summoner(nullptr);
    EXPECT_FLOAT_EQ(elite->damageResist.Attribute(), 1.0f);

    MonsterController* plain = Spawn(kBat, Stand::Harm);
    plain->bodySize.GetMultiplierModifyZone()->Attribute(3.0f);
    EXPECT_FLOAT_EQ(plain->BodySizeScale(), 2.0f);  // clamped

    // A rank without a body size keeps the attribute's size, never 0.
    GameSetting::instance()->monTypeSetting[static_cast<size_t>(Type::Elite)].bodySize = 0.0f;
    // The rank's 0 acts like a factor of 1, leaving the own size of 1.5, and 0.8 once there is a
    // summoner.
    EXPECT_FLOAT_EQ(elite->BodySizeScale(), 1.5f);
    elite->Summoner(player);
    EXPECT_FLOAT_EQ(elite->BodySizeScale(), 0.8f);
}

// Tag amounts are thousandths or plain counts depending on the tag: DamageResist 200 lowers the
// base to 1 - 0.2 = 0.8, BasicShoot 2 adds two shots to the usual one, and DropBulletDec 500 gives
// 0.5.
TEST_F(ActorCoreTest, AbilityTagsSetTheirBases) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    auto* ability = actor->gameObject()->AddComponent<Ability>();
    Hold(actor, ability);  // a bare tag carrier in a slot counts as a learned, enabled ability
    ability->setting = TaggedSetting({{"DamageResist", 200}, {"BasicShoot", 2}, {"DropBulletDec", 500}});
    // Called by hand because the setting is assigned after the ability was put in its slot.
    actor->OnAbilityTagChanges();
    EXPECT_FLOAT_EQ(actor->damageResist.Base(), 0.8f);
    EXPECT_EQ(actor->basicShootCount.Attribute(), 3);
    EXPECT_FLOAT_EQ(actor->dropBulletDec->Attribute(), 0.5f);
}

// --- frame step ---

// Frames until a flag turns on, recording each time it does.
std::vector<float> OnTimes(engine::Application& app, DynamicStatusAttribute& flag, float seconds,
                           bool expectPulse) {
    std::vector<float> times;
    // A flag that is already on at the call is not counted as turning on.
    bool previous = flag.Attribute();
    // Rounded instead of truncated, since the float division could land just below a whole number
    // and lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        app.Frame();
        const bool now = flag.Attribute();
        // For a pulsing flag, two frames in a row count as a failure. EXPECT is needed here
        // because googletest's fatal ASSERT macros cannot be used in a function that returns a
        // value.
        if (expectPulse) {
            EXPECT_FALSE(now && previous) << "on two frames in a row at " << engine::Time::time();
        }
        if (now && !previous) times.push_back(engine::Time::time());
        previous = now;
    }
    return times;
}

TEST_F(ActorCoreTest, StandingStillPulsesNoMovAndKeepsNoActOff) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    TriggerRecorder* recorder = AddRecorder(actor);
    app.Frame();
    // Stamps the last movement with the present time; the threshold counts from here.
    actor->Mov();
    const float t0 = engine::Time::time();
    const float threshold = GameSetting::instance()->globalNoMovTime;  // 2
    // With a threshold of 2 the window is 4.5 seconds, long enough for pulses near 2 and 4 but too
    // short for a third.
    const std::vector<float> on = OnTimes(app, actor->inNoMov, threshold * 2.0f + 0.5f, true);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_GE(on[0], t0 + threshold - 1e-4f);
    // The flag can only change in a frame step, so it may come up to one frame after the
    // threshold, but not before it.
    EXPECT_LT(on[0], t0 + threshold + kFrame + 1e-4f);
    // A pulse restarts the wait, so the distance between two pulses is the threshold again.
    EXPECT_NEAR(on[1] - on[0], threshold, kFrame + 1e-4f);
    EXPECT_EQ(recorder->Count(When::OnNoMovEnter), 2);
    // Each pulse resets the action stamp before the longer no-act threshold.
    EXPECT_FALSE(actor->inNoAct.Attribute());
    EXPECT_EQ(recorder->Count(When::OnNoActEnter), 0);
}

// Unlike standing still, this state does not restart its own stamp. Over 6 seconds with a
// threshold of 3 it turns on once and stays on, so a single trigger is heard.
TEST_F(ActorCoreTest, NoAtkStaysOnAndFiresOnce) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    TriggerRecorder* recorder = AddRecorder(actor);
    app.Frame();
    actor->Atk();
    const float t0 = engine::Time::time();
    const float threshold = GameSetting::instance()->globalNoAtkTime;  // 3
    // Passes false because staying on for many frames is the expected behaviour here.
    const std::vector<float> on = OnTimes(app, actor->inNoAtk, threshold * 2.0f, false);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_GE(on[0], t0 + threshold - 1e-4f);
    EXPECT_LT(on[0], t0 + threshold + kFrame + 1e-4f);
    EXPECT_TRUE(actor->inNoAtk.Attribute());
    EXPECT_EQ(recorder->Count(When::OnNoAtkEnter), 1);
}

TEST_F(ActorCoreTest, NoAtkOrBeAtkNeedsBothStampsOld) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    const float threshold = GameSetting::instance()->globalNoAtkOrBeAtkTime;  // 4
    // Attacking every second while last hit long ago: never on.
    for (int s = 0; s < 6; ++s) {
        // Six rounds of one second outlast the threshold of 4, so the old hit stamp alone would
        // have turned the flag on if one stamp were enough.
        actor->Atk();
        EXPECT_TRUE(OnTimes(app, actor->inNoAtkOrBeAtk, 1.0f, true).empty());
    }
    // Hit every second while the last attack ages: never on.
    for (int s = 0; s < 6; ++s) {
        // The same the other way round: now the attack stamp grows old while the hits keep the
        // other one fresh.
        actor->BeAtk();
        EXPECT_TRUE(OnTimes(app, actor->inNoAtkOrBeAtk, 1.0f, true).empty());
    }
    // Both old: on once the later stamp is a threshold old, then pulsing.
    const float last = actor->lastBeAtkTime;
    const std::vector<float> on = OnTimes(app, actor->inNoAtkOrBeAtk, threshold * 2.0f + 0.5f, true);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_GE(on[0], last + threshold - 1e-4f);
    EXPECT_NEAR(on[1] - on[0], threshold, kFrame + 1e-4f);
}

// The state needs a running shot sequence as well as an old stamp, so an idle actor does not count
// as attacking continuously.
TEST_F(ActorCoreTest, CtAtkOnlyWhileAShotSequenceRuns) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    TriggerRecorder* recorder = AddRecorder(actor);
    const float threshold = GameSetting::instance()->globalCtAtkTime;  // 1.5
    EXPECT_TRUE(OnTimes(app, actor->inCtAtk, threshold * 2.0f, true).empty());  // stamp 0 is old, no shots

    // Set by hand and never ended, so the sequence lasts through the whole window. At a threshold
    // of 1.5 that gives pulses near 1.5 and 3.0 within 3.5 seconds.
    actor->doingShot = true;
    actor->AtkBegin();
    const float t0 = engine::Time::time();
    const std::vector<float> on = OnTimes(app, actor->inCtAtk, threshold * 2.0f + 0.5f, true);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_GE(on[0], t0 + threshold - 1e-4f);
    EXPECT_LT(on[0], t0 + threshold + kFrame + 1e-4f);
    EXPECT_EQ(recorder->Count(When::OnCtAtkEnter), 2);
}

// The state is on when the actor owes bullets or has none stored. One owed bullet is enough
// despite 5 stored, and a negative store counts as empty.
TEST_F(ActorCoreTest, LuckBulletFromAmmunition) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    struct Case {
        int32_t exceed;
        int32_t stored;
        bool luck;
    };
    for (const Case c : {Case{1, 5, true}, Case{0, 0, true}, Case{0, 5, false}, Case{0, -1, true}}) {
        actor->exceedBullets = c.exceed;
        actor->storedBullets = c.stored;
        // The ammunition fields are plain numbers, so the flag follows them only when the frame
        // step looks at them.
        app.Frame();
        EXPECT_EQ(actor->inLuckBullet.Attribute(), c.luck) << c.exceed << "/" << c.stored;
    }
}

// Ending takes two frames: the countdown first clears stealthing, and the following frame step
// turns off the announced state and the stealth flag.
TEST_F(ActorCoreTest, StealthCountsDownAndExitsTheFrameAfter) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    actor->stealthing = true;
    actor->_stealthDuration = 3.0f;
    app.Frame();
    ASSERT_TRUE(actor->inStealthing.Attribute());
    const float entered = engine::Time::time();
    // The frame limit only keeps a countdown that never ends from hanging the test; 1000 frames
    // are well over the 3 seconds needed.
    ASSERT_TRUE(app.RunUntil([&] { return !actor->stealthing; }, 1000));
    EXPECT_NEAR(engine::Time::time() - entered, 3.0f, 2.0f * kFrame);
    EXPECT_TRUE(actor->inStealthing.Attribute());  // announced next frame
    app.Frame();
    EXPECT_FALSE(actor->inStealthing.Attribute());
    EXPECT_FALSE(actor->stealth.Attribute());
}

// The announced state follows the stealth stat, not the timer. A zone that still hides the actor
// keeps it announced after its own 0.5 seconds are over.
TEST_F(ActorCoreTest, StealthHeldByAZoneOutlastsItsTime) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    auto hold = actor->stealth.GetModifyZone();
    hold->Attribute(true);
    actor->stealthing = true;
    actor->_stealthDuration = 0.5f;
    app.RunFor(1.0f);
    EXPECT_FALSE(actor->stealthing);
    EXPECT_TRUE(actor->inStealthing.Attribute());
    // Releasing the zone makes the stat false at once, but leaving the announced state takes
    // another frame step.
    hold->Attribute(false);
    app.Frame();
    EXPECT_FALSE(actor->inStealthing.Attribute());
}

TEST_F(ActorCoreTest, LifetimeEndsTheActorAndPausesDuringATeleport) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    actor->duration = 2.0f;
    app.RunFor(1.0f);
    // Remembered exactly, because the pause must leave the remaining time untouched and the later
    // countdown is measured against it.
    const float left = actor->duration;
    EXPECT_NEAR(left, 1.0f, 2.0f * kFrame);

    // Longer than the 2 seconds run below, so the teleport stays pending throughout the pause.
    actor->waitForGo = 5.0f;  // a teleport is pending
    app.RunFor(2.0f);
    EXPECT_FLOAT_EQ(actor->duration, left);
    EXPECT_GT(actor->HP, 0);

    // A negative value means no teleport is pending, and the lifetime goes on from where it
    // stopped.
    actor->waitForGo = -1.0f;
    const float resumed = engine::Time::time();
    // Running out of lifetime ends the actor through its health points, which drop to 0.
    ASSERT_TRUE(app.RunUntil([&] { return actor->HP <= 0; }, 1000));
    EXPECT_NEAR(engine::Time::time() - resumed, left, 2.0f * kFrame);
}

TEST_F(ActorCoreTest, AnAbilitysCooldownEndsOnceInTheFrameStep) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    auto setting = TaggedSetting({});
    // Has the registered recorder class created as the ability, so the OnAvaliable triggers can be
    // counted on the ability itself.
    setting->custom = "TriggerRecorder";
    setting->effects.front()->cooldown = 2.0f;
    ASSERT_TRUE(actor->LearnCertainAbility(setting, false, std::numeric_limits<int32_t>::max(), true,
                                           MonsterController::LearnTrigger::All));
    auto* ability = dynamic_cast<TriggerRecorder*>(actor->abilities.back()->ability.get());
    ASSERT_NE(ability, nullptr);
    ability->source = actor;
    // Restarts the 2 second cooldown from a known moment: after 1.9 seconds it still runs, after
    // 2.1 it has ended.
    ability->SetLastused(engine::Time::time());
    app.RunFor(1.9f);
    EXPECT_EQ(ability->Count(When::OnAvaliable), 0);
    EXPECT_GE(ability->lastused, 0.0f);
    app.RunFor(0.2f);
    EXPECT_EQ(ability->Count(When::OnAvaliable), 1);
    EXPECT_FLOAT_EQ(ability->lastused, -1.0f);
    // Longer than a whole cooldown, so an ability that wrongly went on cooling would report a
    // second time.
    app.RunFor(3.0f);
    EXPECT_EQ(ability->Count(When::OnAvaliable), 1) << "once per cooldown";

    // A dead actor's cooldowns wait.
    ability->SetLastused(engine::Time::time());
    // Set directly on the field. The 3 seconds that follow exceed the cooldown, yet the count
    // stays at 1.
    actor->HP = 0;
    app.RunFor(3.0f);
    EXPECT_EQ(ability->Count(When::OnAvaliable), 1);
}

// Lets its slot go (the ability goes at once) before the slot is handed
// over: the hand-over then reads a slot the list no longer holds.
class ForgetfulActor : public MonsterController {
public:
    void OnAbilitySlotAvailable(const AbilitySlotPtr& slot, int32_t index) override {
        // Must come before the base call: from here on the list no longer has this slot at the
        // index, so the base call has to work from the slot it was passed and not look it up
        // again.
        ForgetAbility(index, false);
        MonsterController::OnAbilitySlotAvailable(slot, index);
        handed.push_back(index);
        // Records that the slot object itself survived while the ability in it was already gone.
        abilityGone.push_back(slot && !slot->ability);
    }
    std::vector<int32_t> handed;
    std::vector<bool> abilityGone;
};

TEST_F(ActorCoreTest, AHandOverThatLetsItsSlotGoReadsTheSlotItWasGiven) {
    auto* actor = SpawnAs<ForgetfulActor>(kSlime, Stand::Help);
    ASSERT_TRUE(actor);
    // Both abilities get the same start time, so their cooldowns end together and both slots
    // become due in the same frame.
    const float now = engine::Time::time();
    for (int i = 0; i < 2; ++i) {
        auto setting = TaggedSetting({});
        setting->custom = "TriggerRecorder";
        setting->effects.front()->cooldown = 1.0f;
        ASSERT_TRUE(actor->LearnCertainAbility(setting, false, std::numeric_limits<int32_t>::max(), true,
                                               MonsterController::LearnTrigger::All));
        Ability* ability = actor->abilities.back()->ability.get();
        ASSERT_NE(ability, nullptr);
        ability->SetLastused(now);
    }
    // The index of the first of the two, counted from the end so that abilities the actor may
    // already have do not matter.
    const auto first = static_cast<int32_t>(actor->abilities.size()) - 2;
    app.RunFor(1.2f);
    // Both came back in the frame step, the second one frame later in the
    // place the first left; each hand-over read its own slot, ability gone.
    EXPECT_EQ(actor->handed, (std::vector<int32_t>{first, first}));
    EXPECT_EQ(actor->abilityGone, (std::vector<bool>{true, true}));
    EXPECT_EQ(static_cast<int32_t>(actor->abilities.size()), first);
}

// The actor is disabled for 4 seconds, more than the 3 that inNoAtk needs, yet its flags stand
// still. The stamp keeps ageing meanwhile, so a single frame after enabling is enough to turn the
// flag on.
TEST_F(ActorCoreTest, DisabledActorKeepsItsFlags) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    app.Frame();
    actor->SetEnabled(false);
    app.RunFor(4.0f);
    EXPECT_FALSE(actor->inNoAtk.Attribute());
    actor->SetEnabled(true);
    app.Frame();
    EXPECT_TRUE(actor->inNoAtk.Attribute());
}

// --- binding, body and display ---

TEST_F(ActorCoreTest, BindingTakesTheSpeciesActions) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    Monster* model = actor->Monster();
    // The link has to exist in both directions: the actor knows its model and the model its
    // controller.
    EXPECT_EQ(model->Controller(), actor);
    // Binding fills the actor's damage factor, bullet capacity and defence cost from the species'
    // own attack and defend actions.
    EXPECT_FLOAT_EQ(actor->dmgf, model->attackAction().damage);
    EXPECT_EQ(actor->bulletNumber.Attribute(), model->attackAction().number);
    EXPECT_EQ(actor->defendBullet.Attribute(), model->defendAction.cost);

    actor->stealthing = true;
    app.Frame();
    actor->Monster(model);  // the same model: nothing happens
    EXPECT_TRUE(actor->stealth.Attribute());
    actor->Monster(nullptr);  // none ends the stealth first
    EXPECT_FALSE(actor->stealth.Attribute());
    EXPECT_EQ(actor->Monster(), nullptr);
}

TEST_F(ActorCoreTest, ConstraintsAndFixedBody) {
    MonsterController* actor = Spawn(kBat, Stand::Harm);
    Monster* model = actor->Monster();
    // Unbound first, because the actor picks up the model's rigid body while binding; one added to
    // a bound model would not reach rigidBody this way.
    actor->Monster(nullptr);
    model->gameObject()->AddComponent<engine::Rigidbody>();
    actor->Monster(model);
    engine::Rigidbody* body = actor->rigidBody.get();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);

    // Something to lose: setting constraints must also drop a force that is still waiting, or it
    // would push the body after it was held.
    actor->pendingForce = engine::Vector3(1, 0, 0);
    actor->SetHorientalConstraints();
    EXPECT_EQ(static_cast<int>(body->constraints()), 122);
    EXPECT_TRUE(actor->HasConstraints());
    EXPECT_EQ(actor->pendingForce, engine::Vector3());
    // Replaces the horizontal set instead of adding to it, as the exact value shows.
    actor->SetVerticalConstraints();
    EXPECT_EQ(static_cast<int>(body->constraints()), 124);
    actor->ClearConstraints();
    EXPECT_FALSE(actor->HasConstraints());

    // Fixing the body also changes its collision detection mode, and releasing it has to bring the
    // earlier mode back.
    actor->SetFixed(true);
    EXPECT_TRUE(actor->GetFixed());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousSpeculative);
    actor->SetFixed(false);
    EXPECT_FALSE(actor->GetFixed());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);
}

TEST_F(ActorCoreTest, TextTriggerGoesToTheShownHeadBar) {
    MonsterController* actor = Spawn(kSlime, Stand::Neutral);
    actor->ShowTextTrigger("+5");  // no head bar: nothing
    auto* follower = actor->gameObject()->AddComponent<FollowedHeadBar>();
    actor->Monster()->headBar = follower;
    actor->ShowTextTrigger("+5");  // a follower without its bar: nothing

    engine::GameObject* screen = engine::GameObject::Create("GameUI");
    // The head bar is created under the top node of this interface, so that node has to exist
    // before CreateUI is called.
    auto* ui = screen->AddComponent<GameUI>();
    ui->top = engine::GameObject::Create("Top", screen->transform())->transform();
    // Already a child of the top node, so finding the bar at index 0 below shows that new bars are
    // placed first and not appended.
    engine::GameObject::Create("Other", ui->top.get());
    follower->bar = TemplateRef(engine::Template::FromText(
        R"({"$type": "Template", "name": "Bar", "components": [{"$type": "HeadBar"}]})", "Bar"));
    HeadBar* bar = follower->CreateUI();
    ASSERT_TRUE(bar);
    EXPECT_EQ(follower->CreateUI(), nullptr);  // one bar at a time
    EXPECT_EQ(ui->top->GetChild(0), bar->transform());
    bar->textTrigger = TemplateRef(engine::Template::FromText(
        R"({"$type": "Template", "name": "Pop", "children": [{"name": "Label", "components": [{"$type": "Text"}]}]})",
        "Pop"));
    actor->ShowTextTrigger("+5");
    // The text is made from the bar's own template, as a child of the bar and 50 units below its
    // origin.
    ASSERT_EQ(bar->transform()->childCount(), 1);
    engine::Transform* pop = bar->transform()->GetChild(0);
    EXPECT_EQ(pop->localPosition(), engine::Vector3(0.0f, -50.0f, 0.0f));
    EXPECT_EQ(pop->gameObject()->GetComponentInChildren<engine::Text>(true)->text(), "+5");
    // Destroying the bar also clears the follower's link to it.
    follower->DestroyUI();
    EXPECT_FALSE(follower->ui);
}

TEST_F(ActorCoreTest, DestroyedVoxelIsReportedUpTheSummoners) {
    MonsterController* summoner = Spawn(kSlime, Stand::Harm);
    MonsterController* summon = Spawn(kBat, Stand::Harm);
    // This link is the path the report travels upward.
    summon->Summoner(summoner);
    std::vector<std::string> heard;
    for (MonsterController* actor : {summoner, summon}) {
        auto* tree = actor->gameObject()->AddComponent<engine::bt::BehaviorTree>();
        actor->behavior = tree;
        // Takes the actor by value, since the loop variable is gone when the event fires, and the
        // list by reference because it lives as long as the test.
        tree->RegisterEvent("OnDestroyWall", [&heard, actor](const engine::bt::BoxedValue&) {
            heard.push_back(actor->gameObject()->name + ":wall");
        });
        tree->RegisterEvent("OnDestroySolidWall", [&heard, actor](const engine::bt::BoxedValue&) {
            heard.push_back(actor->gameObject()->name + ":solid");
        });
    }
    // Named after the handlers were registered; that works because they read the name when the
    // event arrives.
    summoner->gameObject()->name = "S";
    summon->gameObject()->name = "M";
    engine::GameObject* cell = engine::GameObject::Create("Cell", room->transform());
    auto* voxel = cell->AddComponent<Voxel>();
    summon->OnDestroyVoxel(voxel);
    // The actor that destroyed the voxel hears of it first, then its summoner.
    EXPECT_EQ(heard, (std::vector<std::string>{"M:wall", "S:wall"}));
    heard.clear();
    // At this quality the voxel counts as a solid wall too. Each actor then gets both events
    // before the report moves up, so the summoner's pair comes after the summon's.
    voxel->quality = 2;
    summon->OnDestroyVoxel(voxel);
    EXPECT_EQ(heard, (std::vector<std::string>{"M:wall", "M:solid", "S:wall", "S:solid"}));
}

TEST_F(ActorCoreTest, RandomTransformationKeepsTheActorsOwnObject) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, Type::Default, engine::Vector3(4, 2, 0));
    // A checked reference: it turns false if the object is destroyed, where a plain pointer would
    // give no sign.
    const engine::Ref<MonsterController> alive(actor);
    Monster* old = actor->Monster();
    // One species that carries its own model component.
    GameSetting::instance()->monsterMap = {TemplateRef(engine::Template::FromText(
        R"({"$type": "Template", "name": "Shape", "components": [{"$type": "Monster", "idx": 1}]})", "Shape"))};
    // The change draws its species from the floor's generator, so one is provided. With a single
    // species in the map any draw leads to it.
    run->randoms = {std::make_shared<engine::SeededRandom>(3)};
    actor->ChangeRandomMonster();
    Monster* replacement = actor->Monster();
    ASSERT_TRUE(replacement);
    EXPECT_NE(replacement, old);
    EXPECT_EQ(replacement->Controller(), actor);
    // The new model appears where the old one stood, although its template names no position.
    EXPECT_EQ(replacement->transform()->position(), engine::Vector3(4, 2, 0));
    EXPECT_TRUE(room->HasMonster(replacement));
    EXPECT_FALSE(room->HasMonster(old));
    // Lets a pending destruction take place. Had the actor's object been marked along with the old
    // model, it would be gone after this frame.
    app.Frame();
    EXPECT_TRUE(alive);  // the old model went, the actor's object stayed
    // The old model was a component of the actor's own object, so the component alone has to go
    // and the object with its controller must stay.
    EXPECT_EQ(actor->gameObject()->GetComponent<Monster>(), nullptr);
}

// --- the run controller ---

TEST_F(ActorCoreTest, CurrentRoomAndRandomOfTheFloor) {
    EXPECT_EQ(run->CurrentRoom(), room);
    // Coordinates outside the map give no room instead of an invalid access.
    run->curX = -1;
    run->curY = 0;
    EXPECT_EQ(run->CurrentRoom(), nullptr);

    // Floors count through the chosen levels: floor 2 of level 1 is element 1.
    run->randoms = {std::make_shared<engine::SeededRandom>(1), std::make_shared<engine::SeededRandom>(2)};
    run->save->curFloor = 2;
    run->save->curLevel = 1;
    EXPECT_EQ(run->GetCurrentRandom(), run->randoms[1]);
    // Seeded like the second element. If two draws in a row match, the controller hands out the
    // stored generator itself and not a restarted copy.
    engine::SeededRandom twin(2);
    EXPECT_EQ(run->GetCurrentRandom()->Next(1000), twin.Next(1000));
    EXPECT_EQ(run->GetCurrentRandom()->Next(1000), twin.Next(1000));  // the draws advance the floor's sequence
    // Past the level's floors: a generator of its own, kept.
    run->save->curFloor = 5;
    EXPECT_TRUE(run->GetCurrentRandom());
    EXPECT_NE(run->GetCurrentRandom(), run->randoms[1]);
    // Asking twice must give the same generator, or its sequence would start over with each call.
    EXPECT_EQ(run->GetCurrentRandom(), run->GetCurrentRandom());
}

TEST_F(ActorCoreTest, NamedEffectsPlayUnderTheEffectRoot) {
    const auto hit = engine::Template::FromText(
        R"({"$type": "Template", "name": "Hit", "transform": {"localPosition": {"x": 0, "y": 1, "z": 0}}})", "Hit");
    run->effects = {{"Hit", TemplateRef()}, {"Hit", TemplateRef(hit)}};  // the first with a template wins
    engine::GameObject* made = run->PlayEffect("Hit", engine::Vector3(2, 3, 0));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->transform()->parent(), run->effect.get());
    // The template's own offset is added to the requested position: (2, 3, 0) plus (0, 1, 0).
    EXPECT_EQ(made->transform()->localPosition(), engine::Vector3(2, 4, 0));
    // An unknown name is answered with null and no object.
    EXPECT_EQ(run->PlayEffect("Missing", engine::Vector3()), nullptr);

    // The second form takes the template and the parent directly, without a search by name, and
    // adds the offset in the same way.
    engine::GameObject* inRoom = run->PlayEffect(*hit, room->effect.get(), engine::Vector3(1, 0, 0));
    EXPECT_EQ(inRoom->transform()->parent(), room->effect.get());
    EXPECT_EQ(inRoom->transform()->localPosition(), engine::Vector3(1, 1, 0));
}

// The rocks stand at x = 0, 1 and 2, all within a radius of 2 around x = 1, and the far one at 20
// lies outside.
TEST_F(ActorCoreTest, QueryCircleStopsAtTheFirstYes) {
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* rock = engine::GameObject::Create("Rock", room->transform());
        rock->transform()->SetPosition(engine::Vector3(static_cast<float>(i), 0, 0));
        rock->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    }
    engine::GameObject* far = engine::GameObject::Create("Far", room->transform());
    far->transform()->SetPosition(engine::Vector3(20, 0, 0));
    far->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    // Runs one step so that the new colliders are in place before the query.
    app.Frame();

    int seen = 0;
    // A handler returns true to stop the search. The count never reaches 100 here, so all three
    // rocks are visited; the next query stops at its second.
    run->QueryCircle(1.0f, 0.0f, 2.0f, [&](engine::Collider*) { return ++seen == 100; });
    EXPECT_EQ(seen, 3);
    seen = 0;
    run->QueryCircle(1.0f, 0.0f, 2.0f, [&](engine::Collider*) { return ++seen == 2; });
    EXPECT_EQ(seen, 2);
    run->QueryCircle(1.0f, 0.0f, 2.0f, nullptr);  // no handler: nothing
}

TEST_F(ActorCoreTest, StandStillFreezesTimeForUnscaledSeconds) {
    const auto setting = GameSetting::instance();
    run->StandStill(0.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // A freeze below the minimum is dropped.
    const float weak = setting->minTimeStandStill / setting->globalHardStandStillFactor * 0.5f;
    run->StandStill(weak);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(run->timeStandStill, 0.0f);

    const float strength = 10.0f;
    const float freeze = setting->globalHardStandStillFactor * strength;
    // Checks that the settings allow this strength to freeze at all; a freeze below the minimum
    // would be dropped as above.
    ASSERT_GE(freeze, setting->minTimeStandStill);
    run->StandStill(strength);
    run->StandStill(strength * 0.5f);  // a weaker one keeps the longer freeze
    EXPECT_FLOAT_EQ(run->timeStandStill, freeze);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // The camera's animator is switched off during the freeze and has to be on again at the end.
    EXPECT_FALSE(camera->animator->enabled());
    // Two clocks are noted because they must part: scaled time stands still while unscaled time
    // runs on and ends the freeze.
    const float scaledBefore = engine::Time::time();
    const float start = engine::Time::unscaledTime();
    ASSERT_TRUE(app.RunUntil([] { return engine::Time::timeScale() > 0.0f; }, 1000));
    EXPECT_NEAR(engine::Time::unscaledTime() - start, freeze, 2.0f * kFrame);
    EXPECT_NEAR(engine::Time::time(), scaledBefore, 2.0f * kFrame);
    EXPECT_TRUE(camera->animator->enabled());
}

TEST_F(ActorCoreTest, RoomHoldsAndReleasesItsMonsters) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    EXPECT_TRUE(room->HasMonster(actor->Monster()));
    EXPECT_EQ(actor->room.get(), room);
    // Spawn has already put the monster into the room, so a second attempt is refused.
    EXPECT_FALSE(room->AddMonster(actor->Monster()));
    EXPECT_TRUE(room->RemoveMonster(actor->Monster()));
    EXPECT_FALSE(room->HasMonster(actor->Monster()));
    // Removal has to clear the actor's own link as well, or it would go on pointing at a room that
    // no longer lists it.
    EXPECT_EQ(actor->room.get(), nullptr);
    // A room that was never entered has nothing to wind down.
    EXPECT_TRUE(actor->gameObject()->activeSelf());
}

TEST_F(ActorCoreTest, NearestOppositeMonster) {
    MonsterController* help = Spawn(kSlime, Stand::Help, Type::Default, engine::Vector3(0, 0, 0));
    MonsterController* far = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(10, 0, 0));
    MonsterController* near = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(3, 0, 0));
    // Closest of all at distance 1, but neutral, so the search must pass over it and choose the
    // harmful one at distance 3.
    Spawn(kSlime, Stand::Neutral, Type::Default, engine::Vector3(1, 0, 0));
    EXPECT_EQ(room->GetNearestOppositeMonster(engine::Vector3(), help->Monster(), false), near->Monster());
    // Stealth hides the nearer one, and the search moves on to the one at distance 10.
    near->stealth.Attribute(true);
    EXPECT_EQ(room->GetNearestOppositeMonster(engine::Vector3(), help->Monster(), false), far->Monster());
    // With 50 as the last argument, even the visible one 10 units away is no answer.
    EXPECT_EQ(room->GetNearestOppositeMonster(engine::Vector3(), help->Monster(), false, 50.0f), nullptr);
}

} // namespace
} // namespace game
