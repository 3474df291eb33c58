/*
 * Checks the stat types, which combine a base value, modify zones handed to outside sources and,
 * for some, nested multipliers into one cached value. A write or zone change marks the stat dirty;
 * the next read or Sync recomputes, runs the updater, compares with the cache and fires (new, old)
 * on a difference, while autoSync does this inside the write. The tests go from single stats
 * through zone lifetime, float edge cases and listener dispatch to nested multipliers. The last
 * group repeats the checks on stats whose base, cache and dirty mark live in a cell placed outside
 * them.
 */
#include "game/common/DynamicAttribute.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/CaseName.h"

#include "game/settings/MonsterControllerTypes.h"

namespace game {
namespace {

// Records every (new, old) pair a stat fires.
template <class T>
struct Recorder {
    std::vector<std::pair<T, T>> calls;
    template <class Stat>
    explicit Recorder(Stat& stat) {
        // The listener captures this and is not removed, so a recorder must stay at its address
        // and the stat must not fire once the recorder is gone. The tests declare the recorder
        // after its stat for that reason.
        stat.onAttributeChanges.Add([this](T value, T old) { calls.emplace_back(value, old); });
    }
};

// A read is what settles the value here, so each event count is checked both before and after the
// read that should raise it.
TEST(DynamicAttributeTest, AndBoolReadsFalseUntilBaseSetThenFollowsZones) {
    DynamicAndBoolAttribute canMove;
    Recorder<bool> events(canMove);
    EXPECT_FALSE(canMove.Attribute());
    EXPECT_TRUE(events.calls.empty());  // false against the zero cache: no change

    canMove.Attribute(true);
    EXPECT_TRUE(events.calls.empty());  // lazy: nothing until read
    EXPECT_TRUE(canMove.Attribute());
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(true, false));

    const auto zone = canMove.GetModifyZone();
    EXPECT_TRUE(zone->Attribute());  // neutral for AND
    EXPECT_TRUE(canMove.Attribute());
    // One false zone is enough to pull the AND down, but the stat only learns of it at the next
    // read, so the count stays at 1 until then.
    zone->Attribute(false);
    EXPECT_EQ(events.calls.size(), 1u);
    EXPECT_FALSE(canMove.Attribute());
    ASSERT_EQ(events.calls.size(), 2u);
    EXPECT_EQ(events.calls[1], std::make_pair(false, true));

    // A disabled zone drops out of the combination instead of counting as false, which brings the
    // base value true back.
    zone->Enable(false);
    EXPECT_TRUE(canMove.Attribute());
    ASSERT_EQ(events.calls.size(), 3u);
    EXPECT_EQ(events.calls[2], std::make_pair(true, false));
}

// With autoSync on, the zone's write must recompute the stat and fire before it returns, with no
// read in between.
TEST(DynamicAttributeTest, AndBoolUnderAutoSyncFiresInsideZoneWrite) {
    DynamicAndBoolAttribute canAttack;
    canAttack.autoSync = true;
    canAttack.Attribute(true);
    // Attached after the base was written, so the change from false to true is not recorded and
    // the list starts empty.
    Recorder<bool> events(canAttack);
    const auto zone = canAttack.GetModifyZone();
    EXPECT_TRUE(events.calls.empty());
    zone->Attribute(false);
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(false, true));
    // Cache is checked instead of Attribute because a read could bring the value up to date itself
    // and hide a write that did not sync.
    EXPECT_FALSE(canAttack.Cache());
}

// This type starts with autoSync on, so listeners hear a change inside the write itself.
TEST(DynamicAttributeTest, StatusFiresInsideTheWriteOnlyOnRealChange) {
    DynamicStatusAttribute inNoAct;
    EXPECT_TRUE(inNoAct.autoSync);
    bool seenInside = false;
    std::vector<std::pair<bool, bool>> calls;
    // The nested read shows that the cache is stored and the dirty mark dropped before listeners
    // run. Otherwise the read would sync again and fire a second event from inside the first.
    inNoAct.onAttributeChanges.Add([&](bool value, bool old) {
        calls.emplace_back(value, old);
        // A listener reads the stat it listens to: same value, no second event.
        seenInside = inNoAct.Attribute();
    });
    inNoAct.Attribute(true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(true, false));
    EXPECT_TRUE(seenInside);
    EXPECT_FALSE(inNoAct.Dirty());

    inNoAct.Attribute(true);
    EXPECT_EQ(calls.size(), 1u);

    // An OR zone raised by a source keeps the flag up after the base drops.
    const auto zone = inNoAct.GetModifyZone();
    // Base and zone are both true here, so dropping the base leaves false OR true, which is still
    // true and fires nothing. Only clearing the zone brings the result to false.
    zone->Attribute(true);
    inNoAct.Attribute(false);
    EXPECT_EQ(calls.size(), 1u);
    zone->Clear();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::make_pair(false, true));
}

// A base write is compared with the current base first, so writing 10 over 10 leaves the dirty
// mark down and the next read has nothing to recompute.
TEST(DynamicAttributeTest, SameBaseNeitherDirtiesNorFires) {
    DynamicIntAttribute hp;
    hp.Attribute(10);
    EXPECT_EQ(hp.Attribute(), 10);
    Recorder<int32_t> events(hp);
    hp.Attribute(10);
    EXPECT_FALSE(hp.Dirty());
    EXPECT_EQ(hp.Attribute(), 10);
    EXPECT_TRUE(events.calls.empty());
}

// Unlike the base, a zone does not compare a written value with its old one: writing 2 over 2
// dirties the stat. The read then computes 3 + 2 = 5 again, equal to the cache, so no event
// follows.
TEST(DynamicAttributeTest, RewritingAZoneDirtiesButFiresNothing) {
    DynamicFloatAttribute damage;
    damage.Attribute(3.0f);
    const auto zone = damage.GetModifyZone();
    zone->Attribute(2.0f);
    EXPECT_FLOAT_EQ(damage.Attribute(), 5.0f);
    Recorder<float> events(damage);
    zone->Attribute(2.0f);
    EXPECT_TRUE(damage.Dirty());
    EXPECT_FLOAT_EQ(damage.Attribute(), 5.0f);
    EXPECT_FALSE(damage.Dirty());
    EXPECT_TRUE(events.calls.empty());

    // Enable does compare with the current state, so repeating it costs no recomputation.
    zone->Enable(true);  // already enabled: nothing at all
    EXPECT_FALSE(damage.Dirty());
}

// The cache starts at 0 even for a multiplier whose neutral value is 1, so the first read of 1
// counts as a change and reports 0 as the old value.
TEST(DynamicAttributeTest, FreshStatFiresAgainstZeroOnFirstSync) {
    DynamicMultiplierAttribute factor;
    Recorder<float> events(factor);
    factor.Attribute(1.0f);
    EXPECT_FLOAT_EQ(factor.Attribute(), 1.0f);
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(1.0f, 0.0f));
}

// Follows a zone through every way of being removed. A cleared zone has a null owner, and that
// makes later clears and writes on it harmless to the stat.
TEST(DynamicAttributeTest, ClearingTwiceOrAfterClearAllChangesNothing) {
    DynamicIntAttribute attack;
    attack.Attribute(5);
    const auto a = attack.GetModifyZone();
    const auto b = attack.GetModifyZone();
    a->Attribute(3);
    b->Attribute(4);
    EXPECT_EQ(attack.Attribute(), 12);

    a->Clear();
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(attack.Attribute(), 9);
    // Both calls concern a zone that has already left the stat, once from the zone's side and once
    // from the stat's. Neither may dirty it, so the sum stays 5 + 4 = 9.
    a->Clear();
    attack.ClearModifyZone(a);
    EXPECT_FALSE(attack.Dirty());
    EXPECT_EQ(attack.Attribute(), 9);

    Recorder<int32_t> events(attack);
    // Removing the last zone takes the value from 9 to 5, which is the single event counted below.
    attack.ClearAllModifyZones();
    EXPECT_TRUE(attack.Zones().empty());
    EXPECT_EQ(b->Owner(), nullptr);
    EXPECT_EQ(attack.Attribute(), 5);
    ASSERT_EQ(events.calls.size(), 1u);

    // The sources keep ownerless zones; writing them changes only the zone.
    b->Attribute(100);
    // None of these calls reaches the stat, and the zone keeps its own 100 even after Clear.
    b->Enable(false);
    b->Clear();
    EXPECT_EQ(b->Attribute(), 100);
    EXPECT_FALSE(attack.Dirty());
    EXPECT_EQ(attack.Attribute(), 5);
    EXPECT_EQ(events.calls.size(), 1u);

    // Clearing an empty list still marks the stat dirty; the read fires nothing.
    attack.ClearAllModifyZones();
    EXPECT_TRUE(attack.Dirty());
    EXPECT_EQ(attack.Attribute(), 5);
    EXPECT_EQ(events.calls.size(), 1u);
}

// A stat clears only zones it owns: one from another stat, or a null pointer, is ignored, so the
// zone keeps its owner and its 7.
TEST(DynamicAttributeTest, ZoneOfAnotherStatIsNotCleared) {
    DynamicIntAttribute first;
    DynamicIntAttribute second;
    const auto zone = first.GetModifyZone();
    zone->Attribute(7);
    EXPECT_EQ(first.Attribute(), 7);
    second.ClearModifyZone(zone);
    second.ClearModifyZone(nullptr);
    EXPECT_EQ(zone->Owner(), &first);
    EXPECT_EQ(first.Attribute(), 7);
}

TEST(DynamicAttributeTest, DroppedZoneStaysInPlaceUntilCleared) {
    DynamicIntAttribute defence;
    // The returned pointer dies at the end of this statement, leaving the stat's list as the sole
    // owner of the zone. It must go on counting all the same.
    defence.GetModifyZone()->Attribute(4);  // the source forgot its zone
    EXPECT_EQ(defence.Attribute(), 4);
    ASSERT_EQ(defence.Zones().size(), 1u);
    // Clearing through the last reference (the stat's own list) is safe.
    defence.Zones()[0]->Clear();
    // Base 0 with no zones left. The zone's Clear removes the list entry that kept the zone alive,
    // so it has to finish its work without relying on that entry.
    EXPECT_EQ(defence.Attribute(), 0);
}

// Zones are shared and may outlive their stat. On destruction the stat must null the owner of its
// own zones and of those in its nested multiplier, or later calls on them would reach a dead
// object.
TEST(DynamicAttributeTest, StatDestroyedBeforeItsZonesLeavesThemOwnerless) {
    std::shared_ptr<DynamicFloatAttribute::ModifyZone> zone;
    std::shared_ptr<DynamicMultiplierAttribute::ModifyZone> rankZone;
    {
        DynamicFloatMultiplierAttribute size;
        size.Attribute(1.0f);
        zone = size.GetModifyZone();
        rankZone = size.GetMultiplierModifyZone();
        zone->Attribute(0.5f);
        rankZone->Attribute(2.0f);
        // The flat zone is added before the multiplier is applied: (1 + 0.5) x 2 = 3.
        EXPECT_FLOAT_EQ(size.Attribute(), 3.0f);
    }
    EXPECT_EQ(zone->Owner(), nullptr);
    EXPECT_EQ(rankZone->Owner(), nullptr);
    // With no owner left, these calls may change just the zone itself.
    zone->Attribute(9.0f);
    zone->Enable(false);
    zone->Clear();
    rankZone->Clear();
    EXPECT_FLOAT_EQ(zone->Attribute(), 9.0f);
}

// Zones start at 0, the neutral value for OR, so adding one sets no bit. 1 | 4 gives 5, and
// disabling the zone that holds 4 leaves 1.
TEST(DynamicAttributeTest, MaskBitOrsEnabledZones) {
    DynamicMaskBitAttribute immune;
    const auto one = immune.GetModifyZone();
    EXPECT_EQ(one->Attribute(), 0);
    const auto four = immune.GetModifyZone();
    one->Attribute(1);
    four->Attribute(4);
    EXPECT_EQ(immune.Attribute(), 5);
    four->Enable(false);
    EXPECT_EQ(immune.Attribute(), 1);
}

TEST(DynamicAttributeTest, MaskBitZoneDoesNotDirtyOnCreation) {
    DynamicMaskBitAttribute immune;
    // The read settles the stat first, so a dirty mark seen afterwards could only come from
    // creating the zone.
    EXPECT_EQ(immune.Attribute(), 0);
    const auto zone = immune.GetModifyZone();
    EXPECT_FALSE(immune.Dirty());
    EXPECT_EQ(zone->Owner(), &immune);
}

// A new zone starts at the neutral 1 and leaves the base as it was, while a zone at 0 wipes out a
// base of any size or sign in the list.
TEST(DynamicAttributeTest, MultiplierZeroZoneWins) {
    for (const float base : {1.0f, -3.5f, 1000.0f}) {
        DynamicMultiplierAttribute factor;
        factor.Attribute(base);
        const auto zone = factor.GetModifyZone();
        EXPECT_FLOAT_EQ(zone->Attribute(), 1.0f);
        EXPECT_FLOAT_EQ(factor.Attribute(), base);
        zone->Attribute(0.0f);
        // An exact comparison is fine here: a negative zero, which is what -3.5 x 0 gives, still
        // compares equal to 0.
        EXPECT_EQ(factor.Attribute(), 0.0f) << base;
    }
}

// The updater works on the combined value before it is cached, so listeners and later comparisons
// see only the clamped result.
TEST(DynamicAttributeTest, UpdaterClampsBeforeTheEventCompares) {
    DynamicIntAttribute bodyCount;
    bodyCount.updater = [](int32_t v) { return v < 1 ? 1 : v; };
    bodyCount.Attribute(5);
    EXPECT_EQ(bodyCount.Attribute(), 5);
    Recorder<int32_t> events(bodyCount);
    const auto zone = bodyCount.GetModifyZone();
    // 5 - 25 = -20 clamps to 1, and the event reports 1 rather than -20. With -30 below, the sum
    // is -25 but the clamped value is 1 again, so nothing fires.
    zone->Attribute(-25);
    EXPECT_EQ(bodyCount.Attribute(), 1);
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(1, 5));
    zone->Attribute(-30);  // still clamps to 1: no event
    EXPECT_EQ(bodyCount.Attribute(), 1);
    EXPECT_EQ(events.calls.size(), 1u);
}

// Each step rounds back to float: 16777216 + 1 gives 16777216, twice over. Adding the two zones
// together first, or summing in double, would give 16777218, so the order and the precision are
// both part of the result.
TEST(DynamicAttributeTest, FloatSumIsSinglePrecisionInListOrder) {
    DynamicFloatAttribute speed;
    speed.Attribute(16777216.0f);  // 2^24: adding 1 is lost in float
    const auto a = speed.GetModifyZone();
    const auto b = speed.GetModifyZone();
    a->Attribute(1.0f);
    b->Attribute(1.0f);
    EXPECT_EQ(speed.Attribute(), 16777216.0f);
}

// NaN never equals itself under ==, so a plain comparison would dirty the stat on each NaN write
// and fire on each recomputation. The stat treats two NaNs as the same value.
TEST(DynamicAttributeTest, FloatEqualityTreatsNaNAndSignedZeroAsSame) {
    DynamicFloatAttribute value;
    EXPECT_EQ(value.Attribute(), 0.0f);
    Recorder<float> events(value);
    value.Attribute(-0.0f);
    EXPECT_FALSE(value.Dirty());  // equals the base 0
    value.Attribute(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(value.Attribute()));
    ASSERT_EQ(events.calls.size(), 1u);
    value.Attribute(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(value.Dirty());
    const auto zone = value.GetModifyZone();  // NaN + 0 is NaN again: no event
    EXPECT_TRUE(std::isnan(value.Attribute()));
    EXPECT_EQ(events.calls.size(), 1u);
    zone->Clear();
}

// The first listener edits the list while it is being walked. A listener removed before its turn
// no longer runs, and one added during the dispatch is not called in that dispatch, hence 1 and 3
// without 2 or 4.
TEST(DynamicAttributeTest, ListenersRunInOrderAndSurviveChangesDuringDispatch) {
    DynamicIntAttribute coins;
    std::vector<int> order;
    // Captured by reference and assigned further down, after the first listener is added. That
    // works because the listener reads it only when the event fires.
    engine::Event<int32_t, int32_t>::Id second = 0;
    coins.onAttributeChanges.Add([&](int32_t, int32_t) {
        order.push_back(1);
        coins.onAttributeChanges.Remove(second);
        coins.onAttributeChanges.Add([&](int32_t, int32_t) { order.push_back(4); });
    });
    second = coins.onAttributeChanges.Add([&](int32_t, int32_t) { order.push_back(2); });
    coins.onAttributeChanges.Add([&](int32_t value, int32_t) {
        order.push_back(3);
        EXPECT_EQ(coins.Attribute(), value);  // reading inside the event fires nothing more
    });
    coins.Attribute(3);
    // The write above only marks the stat dirty; this read, whose result is dropped, is what fires
    // the event.
    coins.Attribute();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

// One row of the rounding table: the value expected when base is multiplied in float and then
// floored.
struct IntMultiplierCase {
    int32_t base;
    float multiplier;
    int32_t expected;
};

class IntMultiplierTest : public ::testing::TestWithParam<IntMultiplierCase> {};

// The product is floored, not truncated: 7 x 1.5 = 10.5 gives 10, and -3 x 1.5 = -4.5 gives -5.
// The base is turned into a float first, so 16777217, which float cannot hold, becomes 16777216
// even with a multiplier of 1.
TEST_P(IntMultiplierTest, FloorsTheSinglePrecisionProduct) {
    const auto& c = GetParam();
    DynamicIntMultiplierAttribute hp;
    hp.Attribute(c.base);
    hp.Multiplier(c.multiplier);
    EXPECT_EQ(hp.Attribute(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DynamicAttributeTest, IntMultiplierTest,
    ::testing::Values(IntMultiplierCase{7, 1.5f, 10}, IntMultiplierCase{-3, 1.5f, -5},
                      IntMultiplierCase{10, 1.0f, 10}, IntMultiplierCase{3, 0.1f, 0},
                      // 0.7f x 10 rounds to 7 in float; in double it is 6.99999988
                      IntMultiplierCase{10, 0.7f, 7},
                      IntMultiplierCase{16777217, 1.0f, 16777216}),
    [](const ::testing::TestParamInfo<IntMultiplierCase>& info) {
        // The name holds just the base and the expected value, and GoogleTest wants unique names,
        // so a new row that repeats both needs something more to tell it apart.
        return CaseName(std::to_string(info.param.base) + " gives " + std::to_string(info.param.expected));
    });

// autoSync on the int stat does not extend to its nested multiplier. A multiplier zone marks the
// int stat dirty, and the new value waits for a read or Sync.
TEST(DynamicAttributeTest, IntMultiplierZonesAreSeenAtNextReadNotAtOnce) {
    DynamicIntMultiplierAttribute hp;
    hp.autoSync = true;
    hp.Attribute(100);
    EXPECT_EQ(hp.Cache(), 100);
    Recorder<int32_t> events(hp);
    const auto rank = hp.GetMultiplierModifyZone();
    EXPECT_FLOAT_EQ(rank->Attribute(), 1.0f);
    rank->Attribute(1.5f);
    EXPECT_TRUE(events.calls.empty());  // the nested multiplier does not notify
    EXPECT_TRUE(hp.Dirty());
    // Sync recomputes as a read would: 100 x 1.5 = 150.
    hp.Sync();
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(150, 100));

    // Multiplier write syncs the int stat under autoSync.
    hp.Multiplier(2.0f);
    // The written 2 replaces the multiplier's base while the rank zone stays in force, so the
    // factor is 2 x 1.5 = 3 and the stat goes from 150 to 300.
    ASSERT_EQ(events.calls.size(), 2u);
    EXPECT_EQ(events.calls[1], std::make_pair(300, 150));
    EXPECT_FLOAT_EQ(hp.Multiplier(), 3.0f);
}

// Reading the multiplier settles the multiplier's own dirty mark. The int stat therefore needs a
// mark of its own, or it would go on returning the cached 10 instead of 10 x 2 = 20.
TEST(DynamicAttributeTest, ReadingTheMultiplierFirstDoesNotHideItsChange) {
    DynamicIntMultiplierAttribute hp;
    hp.Attribute(10);
    EXPECT_EQ(hp.Attribute(), 10);
    const auto rank = hp.GetMultiplierModifyZone();
    rank->Attribute(2.0f);
    EXPECT_FLOAT_EQ(hp.Multiplier(), 2.0f);
    EXPECT_EQ(hp.Attribute(), 20);
}

// With autoSync on at both levels, a zone write syncs the multiplier, and that change makes the
// outer stat sync and fire within the same call.
TEST(DynamicAttributeTest, FloatMultiplierListenerSyncsWhenBothAutoSync) {
    DynamicFloatMultiplierAttribute size;
    size.autoSync = true;
    size.multiplier.autoSync = true;
    size.Attribute(2.0f);
    Recorder<float> events(size);
    const auto rank = size.GetMultiplierModifyZone();
    EXPECT_TRUE(events.calls.empty());  // a neutral zone changes no value
    rank->Attribute(1.5f);
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(3.0f, 2.0f));

    size.Multiplier(2.0f);  // base 2, zone 1.5: 3 x 2
    ASSERT_EQ(events.calls.size(), 2u);
    EXPECT_EQ(events.calls[1], std::make_pair(6.0f, 3.0f));
    EXPECT_FLOAT_EQ(size.Attribute(), 6.0f);
    // The value was already settled inside the write, so reading it adds no event.
    EXPECT_EQ(events.calls.size(), 2u);
}

// The outer autoSync is not enough by itself: while the nested multiplier is lazy, its change
// reaches listeners only when the outer stat is read.
TEST(DynamicAttributeTest, FloatMultiplierWithoutNestedAutoSyncWaitsForRead) {
    DynamicFloatMultiplierAttribute size;
    size.autoSync = true;
    size.Attribute(2.0f);
    Recorder<float> events(size);
    size.Multiplier(3.0f);
    EXPECT_TRUE(events.calls.empty());
    EXPECT_FLOAT_EQ(size.Attribute(), 6.0f);
    ASSERT_FALSE(events.calls.empty());
    // Just the last event is compared, so the test does not fix how many the read may fire.
    EXPECT_EQ(events.calls.back(), std::make_pair(6.0f, 2.0f));
}

// The value is (base + zones) x multiplier x attribute factor x buff factor. Zones on the last two
// factors are added to a base of 1, so a new one starts at 0 and -0.5 means half speed: (2 + 1) x
// 1 x 1 x 0.5 = 1.5.
TEST(DynamicAttributeTest, SpeedCombinesBaseRankModifiersAndBuffs) {
    MonsterControllerTypes::DynamicSpeedAttribute moveSpeed;
    moveSpeed.Attribute(2.0f);
    const auto zone = moveSpeed.GetModifyZone();
    zone->Attribute(1.0f);
    moveSpeed.Multiplier(1.0f);
    const auto slow = moveSpeed.GetBuffMultiplierModifyZone();
    EXPECT_FLOAT_EQ(slow->Attribute(), 0.0f);
    slow->Attribute(-0.5f);
    EXPECT_FLOAT_EQ(moveSpeed.Attribute(), 1.5f);
    EXPECT_FLOAT_EQ(moveSpeed.AttMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(moveSpeed.BuffMultiplier(), 0.5f);

    const auto haste = moveSpeed.GetAttMultiplierModifyZone();
    haste->Attribute(0.2f);
    EXPECT_FLOAT_EQ(moveSpeed.Attribute(), 3.0f * 1.2f * 0.5f);
    slow->Clear();
    EXPECT_FLOAT_EQ(moveSpeed.Attribute(), 3.0f * 1.2f);
    // Replaces the base of the buff factor, whose zone has been cleared: 3 x 1.2 x 2 = 7.2.
    moveSpeed.BuffMultiplier(2.0f);
    EXPECT_FLOAT_EQ(moveSpeed.Attribute(), 3.0f * 1.2f * 2.0f);
    const auto rank = moveSpeed.GetMultiplierModifyZone();
    // Rank zones multiply instead of adding, so 0.5 halves the whole result to 3.6.
    rank->Attribute(0.5f);
    EXPECT_FLOAT_EQ(moveSpeed.Attribute(), 3.0f * 0.5f * 1.2f * 2.0f);
}

// The same trap as with the int multiplier: reading the factor, 1 - 0.3 = 0.7, must not use up the
// change before the speed itself has seen it.
TEST(DynamicAttributeTest, SpeedFactorReadFirstStillReachesTheStat) {
    MonsterControllerTypes::DynamicSpeedAttribute attackSpeed;
    attackSpeed.Attribute(1.0f);
    EXPECT_FLOAT_EQ(attackSpeed.Attribute(), 1.0f);
    const auto zone = attackSpeed.GetAttMultiplierModifyZone();
    zone->Attribute(-0.3f);
    EXPECT_FLOAT_EQ(attackSpeed.AttMultiplier(), 0.7f);
    EXPECT_TRUE(attackSpeed.Dirty());
    EXPECT_FLOAT_EQ(attackSpeed.Attribute(), 0.7f);
}

// --- stats kept in a cell their owner places ---

// One step of a stat's life, done alike to a stat with its own cell and to
// one placed in an outside cell.
struct PlacedStep {
    const char* name;
    // Receives the stat and the list of zones taken from it so far, so that a step can act on a
    // zone created by an earlier one.
    std::function<void(DynamicOrBoolAttribute&, std::vector<DynamicOrBoolAttribute::ZonePtr>&)> apply;
};

// The parameter is the autoSync setting given to both stats.
class PlacedCellTest : public ::testing::TestWithParam<bool> {};

// Every path that changes the value reaches the outside cell: reads through
// it give what the stat's own cell gives, and the events are the same.
TEST_P(PlacedCellTest, ReadsThroughThePlacedCellFollowEveryChange) {
    const bool autoSync = GetParam();
    // The steps build on each other and must keep their order. Cleared zones stay in the list, so
    // front is the first zone and back the newest. By the last step the base is already false;
    // writing true and then false makes real base changes, so that the new updater gets to run.
    const std::vector<PlacedStep> steps = {
        {"base on", [](auto& s, auto&) { s.Attribute(true); }},
        {"base off", [](auto& s, auto&) { s.Attribute(false); }},
        {"zone added", [](auto& s, auto& z) { z.push_back(s.GetModifyZone()); }},
        {"zone on", [](auto&, auto& z) { z.back()->Attribute(true); }},
        {"zone disabled", [](auto&, auto& z) { z.back()->Enable(false); }},
        {"zone enabled", [](auto&, auto& z) { z.back()->Enable(true); }},
        {"second zone", [](auto& s, auto& z) { z.push_back(s.GetModifyZone()); z.back()->Attribute(true); }},
        {"zone cleared", [](auto&, auto& z) { z.front()->Clear(); }},
        {"zone cleared by the stat", [](auto& s, auto& z) { s.ClearModifyZone(z.back()); }},
        {"zone again", [](auto& s, auto& z) { z.push_back(s.GetModifyZone()); z.back()->Attribute(true); }},
        {"all cleared", [](auto& s, auto&) { s.ClearAllModifyZones(); }},
        {"updater", [](auto& s, auto&) { s.updater = [](bool) { return true; }; s.Attribute(true); s.Attribute(false); }},
    };
    // Both stats go through the same steps, and the one with its own cell supplies the expected
    // results.
    DynamicOrBoolAttribute own;
    DynamicOrBoolAttribute placed;
    own.autoSync = autoSync;
    placed.autoSync = autoSync;
    DynamicOrBoolAttribute::Cell cell;
    // Set to the opposite of a fresh stat's state, so the checks after Place prove that both
    // fields were really copied over.
    cell.dirty = false;
    cell.cache = true;  // overwritten by the placing
    placed.Place(cell);
    EXPECT_EQ(&placed.HotCell(), &cell);
    EXPECT_TRUE(cell.dirty);
    EXPECT_FALSE(cell.cache);
    Recorder<bool> ownEvents(own);
    Recorder<bool> placedEvents(placed);
    // Each stat needs its own list, as a zone belongs to the one stat that made it.
    std::vector<DynamicOrBoolAttribute::ZonePtr> ownZones;
    std::vector<DynamicOrBoolAttribute::ZonePtr> placedZones;
    for (const PlacedStep& step : steps) {
        step.apply(own, ownZones);
        step.apply(placed, placedZones);
        EXPECT_EQ(placed.Dirty(), own.Dirty()) << step.name;
        EXPECT_EQ(DynamicOrBoolAttribute::Base(cell), own.Base()) << step.name;
        // Compared before the reads as well as after, so an event fired inside the write under
        // autoSync cannot be mistaken for one fired by the read.
        EXPECT_EQ(placedEvents.calls, ownEvents.calls) << step.name;
        EXPECT_EQ(placed.Read(cell), own.Attribute()) << step.name;
        EXPECT_EQ(placed.Attribute(), cell.cache) << step.name;
        EXPECT_FALSE(cell.dirty) << step.name;
        EXPECT_EQ(placedEvents.calls, ownEvents.calls) << step.name;
    }
    // Guards against a vacuous pass in which neither stat fired anything and the lists matched
    // because both were empty.
    EXPECT_FALSE(ownEvents.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Sync, PlacedCellTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Auto" : "OnRead"; });

// Place must carry over a change that is still pending. The cache holds 2, the base 3 and the
// dirty mark is up; losing the mark would leave reads at 2, and losing the cache would report a
// wrong old value.
TEST(DynamicAttributeTest, PlacingKeepsValueBaseAndMark) {
    DynamicFloatAttribute speed;
    speed.Attribute(2.0f);
    EXPECT_FLOAT_EQ(speed.Attribute(), 2.0f);
    speed.Attribute(3.0f);  // pending: the mark moves with it
    DynamicFloatAttribute::Cell cell;
    speed.Place(cell);
    EXPECT_TRUE(cell.dirty);
    EXPECT_FLOAT_EQ(cell.cache, 2.0f);
    // The cell's attribute field holds the base, not the combined value, which is why it already
    // reads 3 here.
    EXPECT_FLOAT_EQ(cell.attribute, 3.0f);
    Recorder<float> events(speed);
    EXPECT_FLOAT_EQ(speed.Read(cell), 3.0f);
    ASSERT_EQ(events.calls.size(), 1u);
    EXPECT_EQ(events.calls[0], std::make_pair(3.0f, 2.0f));
}

// Write through the cell follows the same rules as a base write on the stat: it syncs inside the
// call for this type and fires only when the combined value differs.
TEST(DynamicAttributeTest, WritingThroughTheCellFiresOnlyOnRealChange) {
    DynamicStatusAttribute flag;
    DynamicStatusAttribute::Cell cell;
    flag.Place(cell);
    Recorder<bool> events(flag);
    flag.Write(cell, false);
    EXPECT_TRUE(events.calls.empty());
    flag.Write(cell, true);
    ASSERT_EQ(events.calls.size(), 1u);  // inside the write
    EXPECT_EQ(events.calls[0], std::make_pair(true, false));
    EXPECT_FALSE(cell.dirty);
    EXPECT_TRUE(cell.cache);
    flag.Write(cell, true);
    EXPECT_EQ(events.calls.size(), 1u);
    const auto zone = flag.GetModifyZone();
    zone->Attribute(true);
    flag.Write(cell, false);  // a zone holds it on: no change
    EXPECT_EQ(events.calls.size(), 1u);
    EXPECT_TRUE(flag.Read(cell));
    // With the base already false, removing the zone is what lets the flag fall, and the cell is
    // updated at once.
    zone->Clear();
    ASSERT_EQ(events.calls.size(), 2u);
    EXPECT_EQ(events.calls[1], std::make_pair(false, true));
    EXPECT_FALSE(cell.cache);
}

// A stat placed after it nested others hears their changes in its new cell.
TEST(DynamicAttributeTest, PlacedIntMultiplierHearsItsMultiplier) {
    DynamicIntMultiplierAttribute hp;
    hp.Attribute(10);
    DynamicIntMultiplierAttribute::Cell cell;
    hp.Place(cell);
    EXPECT_EQ(hp.Read(cell), 10);
    const auto rank = hp.GetMultiplierModifyZone();
    rank->Attribute(2.0f);
    EXPECT_TRUE(cell.dirty);
    EXPECT_EQ(hp.Read(cell), 20);
    // Replaces the multiplier's base and keeps the rank zone: 10 x 1.5 x 2 = 30. autoSync is off,
    // so the cell is only marked until the read.
    hp.Multiplier(1.5f);
    EXPECT_TRUE(cell.dirty);
    EXPECT_EQ(hp.Read(cell), 30);
}

TEST(DynamicAttributeTest, PlacedSpeedHearsEveryFactor) {
    using Speed = MonsterControllerTypes::DynamicSpeedAttribute;
    Speed speed;
    speed.Attribute(2.0f);
    Speed::Cell cell;
    speed.Place(cell);
    EXPECT_FLOAT_EQ(speed.Read(cell), 2.0f);
    struct Factor {
        const char* name;
        // A pointer to member lets one loop drive all three getters, which works only while they
        // share this return type.
        Speed::ZonePtr (Speed::*zone)();
        float value;
        float expected;
    };
    const std::vector<Factor> factors = {
        {"rank", &Speed::GetMultiplierModifyZone, 0.5f, 1.0f},
        {"modifiers", &Speed::GetAttMultiplierModifyZone, 1.0f, 2.0f},
        {"buffs", &Speed::GetBuffMultiplierModifyZone, -0.5f, 1.0f},
    };
    // Earlier zones stay in force, so each expected value includes the rows above it: 2 x 0.5 = 1,
    // then x (1 + 1) = 2, then x (1 - 0.5) = 1.
    std::vector<Speed::ZonePtr> held;
    for (const Factor& f : factors) {
        held.push_back((speed.*f.zone)());
        held.back()->Attribute(f.value);
        EXPECT_TRUE(cell.dirty) << f.name;
        EXPECT_FLOAT_EQ(speed.Read(cell), f.expected) << f.name;
    }
    EXPECT_FLOAT_EQ(speed.Attribute(), 1.0f);
}

// Rounds towards minus infinity, so -0.5 gives -1 where a cast would give 0. NaN and values beyond
// the int32_t range, such as 3e9, give the smallest int32_t; a plain cast of those is undefined in
// C++.
TEST(DynamicAttributeTest, FloorToIntEdges) {
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(FloorToInt(2.999f), 2);
    EXPECT_EQ(FloorToInt(std::numeric_limits<float>::quiet_NaN()),
              std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FloorToInt(3e9f), std::numeric_limits<int32_t>::min());
}

} // namespace
} // namespace game
