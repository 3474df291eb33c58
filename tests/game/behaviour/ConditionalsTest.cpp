/*
 * Checks the condition tasks of behaviour trees on a small scene of two opposed actors. Most
 * conditions go through Ask, which completes the node, runs it as the root of its own tree for one
 * frame and returns the result. Conditions that remember something between ticks, such as events
 * or recent damage, keep their runner instead and are sent events between frames. Changes to the
 * scene last until the test ends, so the order of the steps inside a test matters.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/behaviour/Conditionals.h"
#include "game/run/GameManager.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

// A fixed scene: the acting actor (Harm, facing down, at 30 % health) at the
// origin and its opposite target 3 units to the right.
class ConditionalsTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        SpawnPair({3, 0, 0});
        // With a maximum of 100, 30 HP is exactly 30 %, the edge that the LowHealth and HighHealth
        // rows rely on.
        actor->health.Attribute(100);
        actor->HP = 30;
        app.Frame();
    }
    // Takes the node by value, so the bindings filled in here stay out of the caller's JSON. Each
    // call puts a new tree on the same actor, and the condition has to finish within the one frame
    // for its answer to be the one returned.
    TaskStatus Ask(nlohmann::json node) {
        // Kinds that get no source binding. Any kind missing here is given one, so a new condition
        // without a source belongs in this set.
        static const std::set<std::string> noSource = {"IsPlayer", "IsInBattle", "IsInBuff",
                                                       "IsInRange", "IsOutRange", "IsSummonValid",
                                                       "IsInputShooting", "IsCurrentRoomHasHiddenEntrance"};
        // The reverse of the set above: only the kinds named here are given a target.
        static const std::set<std::string> withTarget = {
            "IsPlayer", "IsInBattle", "IsInBuff", "IsInRange", "IsOutRange", "IsOpposite", "IsSame",
            "IsBetweenAttackRange", "IsNotBetweenAttackRange", "IsSeperateWithTarget", "HasValidTarget"};
        // A node without a class throws here, because a JSON null does not convert to a string.
        const std::string kind = node["class"];
        // An explicit null counts as contained and is left alone. This is how a row asks about no
        // actor at all, as "IsSame of two none" does.
        if (!node.contains("source") && !noSource.count(kind)) node["source"] = Bound("SourceMonster");
        if (!node.contains("target") && withTarget.count(kind)) node["target"] = Bound("TargetMonster");
        auto* runner = Run(actor, Tree(node), other);
        app.Frame();
        return runner->lastResult();
    }
};

// One row of the table; the node may leave out its bindings, which Ask adds, and the name
// identifies the row when it fails.
struct Case {
    const char* name;
    nlohmann::json node;
    TaskStatus expected;
};

TEST_F(ConditionalsTest, EachAnswersOnTheFixedScene) {
    const TaskStatus S = TaskStatus::Success, F = TaskStatus::Failure;
    // The limits come from the actor's own attack data, so the expectations below follow that data
    // instead of repeating its numbers.
    const auto& range = actor->monster->attackAction();
    // The midpoint lies strictly inside the range whenever the maximum exceeds the minimum; limits
    // of 2 and 6, say, would give 4.
    const float between = (range.minAttackDistance + range.maxAttackDistance) / 2.0f;
    // The target is 3 units away, so the range tests compare 9 with the limit as given: 9 < 10
    // holds, 9 < 9 does not. With isSqrRoot they compare 3 itself. IsFaceTo succeeds when dir
    // points against the facing: the actor looks along (0, -1, 0), so (0, 1, 0) passes, while the
    // same direction and a perpendicular one fail. The IsNotBetweenAttackRange row works out its
    // own expectation and counts a distance equal to either limit as outside.
    const std::vector<Case> cases = {
        {"IsAlive", {{"class", "IsAlive"}}, S},
        {"IsOpposite", {{"class", "IsOpposite"}}, S},
        {"IsSame", {{"class", "IsSame"}}, F},
        {"IsSame of two none", {{"class", "IsSame"}, {"source", nullptr}, {"target", nullptr}}, S},
        {"IsPlayer", {{"class", "IsPlayer"}}, F},
        {"IsStealthing", {{"class", "IsStealthing"}}, F},
        {"IsDefensing", {{"class", "IsDefensing"}}, F},
        {"IsStandFor Harm", {{"class", "IsStandFor"}, {"stand", "Harm"}}, S},
        {"IsStandFor Help", {{"class", "IsStandFor"}, {"stand", "Help"}}, F},
        {"LowHealth at exactly 30", {{"class", "LowHealth"}}, S},
        {"HighHealth below 50", {{"class", "HighHealth"}}, F},
        {"HighHealth at 30", {{"class", "HighHealth"}, {"percent", 30}}, S},
        {"IsInRange squared 9 < 10", {{"class", "IsInRange"}, {"minDistance", 10.0f}}, S},
        {"IsInRange squared 9 < 9", {{"class", "IsInRange"}, {"minDistance", 9.0f}}, F},
        {"IsInRange root 3 < 3.5", {{"class", "IsInRange"}, {"minDistance", 3.5f}, {"isSqrRoot", true}}, S},
        {"IsOutRange squared 9 > 8", {{"class", "IsOutRange"}, {"maxDistance", 8.0f}}, S},
        {"IsOutRange root 3 > 8", {{"class", "IsOutRange"}, {"maxDistance", 8.0f}, {"isSqrRoot", true}}, F},
        {"IsFaceTo against", {{"class", "IsFaceTo"}, {"dir", {{"x", 0.0f}, {"y", 1.0f}, {"z", 0.0f}}}}, S},
        {"IsFaceTo along", {{"class", "IsFaceTo"}, {"dir", {{"x", 0.0f}, {"y", -1.0f}, {"z", 0.0f}}}}, F},
        {"IsFaceTo across", {{"class", "IsFaceTo"}, {"dir", {{"x", 1.0f}, {"y", 0.0f}, {"z", 0.0f}}}}, F},
        {"IsSummonValid", {{"class", "IsSummonValid"}, {"lastSummonTime", -100.0f}, {"summonCooldown", 1.0f}}, S},
        {"IsSeperateWithTarget over the floor", {{"class", "IsSeperateWithTarget"}}, F},
        {"HasValidTarget", {{"class", "HasValidTarget"}, {"opposite", true}}, S},
        {"IsInBuff", {{"class", "IsInBuff"}, {"buff", "Rage"}}, F},
        {"IsNotBetweenAttackRange at 3", {{"class", "IsNotBetweenAttackRange"}}, 9.0f <= range.minAttackDistance * range.minAttackDistance || 9.0f >= range.maxAttackDistance * range.maxAttackDistance ? S : F},
        {"missing target", {{"class", "IsInRange"}, {"target", nullptr}, {"minDistance", 10.0f}}, F},
        {"HasEmeny", {{"class", "HasEmeny"}}, S},
        {"HasMate alone on its side", {{"class", "HasMate"}}, F},
    };
    // The whole table runs before anything is added or moved, since its HasMate row needs the
    // actor to be alone on its side.
    for (const auto& c : cases) EXPECT_EQ(Ask(c.node), c.expected) << c.name;
    Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 5, 0});
    app.Frame();
    EXPECT_EQ(Ask({{"class", "HasMate"}}), S) << "a second Harm actor";

    // The two range tests read the same (acting) actor's distances, squared.
    other->transform()->SetPosition({between, 0, 0});
    app.Frame();
    // If both limits are equal no distance lies between them, so Failure is expected then.
    EXPECT_EQ(Ask({{"class", "IsBetweenAttackRange"}}), range.maxAttackDistance > range.minAttackDistance ? S : F);
    // At one distance the two conditions must disagree. C++ does not fix which Ask runs first, so
    // neither may depend on the other.
    EXPECT_NE(Ask({{"class", "IsBetweenAttackRange"}}), Ask({{"class", "IsNotBetweenAttackRange"}}));
}

// The steps build on each other: no door, a plain one, a hidden one beside it, then no current
// room.
TEST_F(ConditionalsTest, AHiddenDoorAmongTheCurrentRoomsDoors) {
    const nlohmann::json node = {{"class", "IsCurrentRoomHasHiddenEntrance"}};
    EXPECT_EQ(Ask(node), TaskStatus::Failure) << "a room without doors";
    auto* plain = engine::GameObject::Create("Door", room->transform())->AddComponent<RoomEntrance>();
    room->leftEntrance = plain;
    EXPECT_EQ(Ask(node), TaskStatus::Failure) << "a plain door";
    auto* hidden = engine::GameObject::Create("Door", room->transform())->AddComponent<EntranceHidden>();
    // The plain door stays in its slot, so one hidden door among several has to be enough.
    room->downEntrance = hidden;
    EXPECT_EQ(Ask(node), TaskStatus::Success);
    run->curX = -100;  // off the grid: no current room
    // The hidden door is still in place, so only the lost current room can turn the answer.
    EXPECT_EQ(Ask(node), TaskStatus::Failure);
}

TEST_F(ConditionalsTest, ReceivedEventIsStickyUntilClearEvent) {
    // Asked once a tick: the test does not wait, an arrival between two asks is remembered.
    nlohmann::json node = {
        {"class", "Repeater"},
        {"repeatForever", true},
        {"children",
         {{{"class", "Selector"},
           {"children",
            {{{"class", "ReceivedEvent"}, {"eventName", "Ping"}, {"clearEventEnabled", true}},
             {{"class", "Wait"}, {"waitTime", 0.0f}}}}}}}};
    // When the event test fails, the selector falls through to the zero wait, so the pass can end
    // and the repeater can ask again.
    auto* runner = Run(actor, Tree(node), other);
    app.Frame();
    // The status is read from the task itself, because a root that repeats forever never finishes
    // and gives no last result.
    auto* received = runner->FindTask<tasks::ReceivedEvent>();
    EXPECT_EQ(received->status(), TaskStatus::Failure);
    runner->SendEvent("Ping", engine::bt::BoxedValue(1.0f));
    app.Frame();
    EXPECT_EQ(received->status(), TaskStatus::Success) << "an arrival while not running is remembered";
    // No event was sent since the last tick, so a second success would mean the first arrival was
    // still stored.
    app.Frame();
    EXPECT_EQ(received->status(), TaskStatus::Failure) << "the end after an arrival forgets it";
    // Both events arrive between the same two ticks, and ClearEvent has to follow Ping to wipe the
    // stored arrival before the next ask.
    runner->SendEvent("Ping");
    runner->SendEvent("ClearEvent");
    app.Frame();
    EXPECT_EQ(received->status(), TaskStatus::Failure) << "ClearEvent came first";
}

// The condition keeps running while it adds up the damage of the last 2 s, and succeeds once the
// sum reaches 30 %.
TEST_F(ConditionalsTest, UntilDamagePeriodWindows) {
    const nlohmann::json node = {{"class", "UntilDamagePeriod"}, {"periodTime", 2.0f}, {"healthPercent", 30.0f}};
    // The share of health lost is the first of three event arguments; the other two are left
    // empty.
    auto hit = [](engine::bt::BehaviorTree* runner, float percent) {
        runner->SendEvent("OnDamage", engine::bt::BoxedValue(percent), engine::bt::BoxedValue(), engine::bt::BoxedValue());
    };
    auto* runner = Run(actor, Tree(node), other);
    app.Frame();
    // The sums are 10 and then 20, both short of 30, with only 0.4 s gone by the end of the loop.
    for (float p : {10.0f, 10.0f}) {
        hit(runner, p);
        Play(0.2f);
        EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    }
    hit(runner, 15.0f);
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success) << "35 % within 2 s";

    // A fresh actor with its own runner, so the hits above do not count towards its sum.
    MonsterController* slow = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 10, 0});
    auto* slowRunner = Run(slow, Tree(node), other);
    app.Frame();
    // The hits land at about 0, 1.5 and 3 s. By the third the first is 3 s old and dropped, which
    // leaves 10 + 15 = 25, below 30.
    for (float p : {10.0f, 10.0f, 15.0f}) {
        hit(slowRunner, p);
        Play(1.5f);
    }
    EXPECT_EQ(slowRunner->executionStatus(), TaskStatus::Running) << "the first hit left the window";

    // Reaching the share exactly is enough; just under it is not.
    struct Case {
        // Damage of the second hit in percent, not a time.
        float second;
        TaskStatus after;
    };
    // 10 + 20 = 30 meets the share, 10 + 19.5 = 29.5 does not.
    for (const Case c : {Case{20.0f, TaskStatus::Success}, Case{19.5f, TaskStatus::Running}}) {
        MonsterController* edge = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, -10, 0});
        auto* edgeRunner = Run(edge, Tree(node), other);
        app.Frame();
        hit(edgeRunner, 10.0f);
        // No frame runs between the two hits, so the window cannot separate them.
        hit(edgeRunner, c.second);
        app.Frame();
        // A finished tree is judged by its last result, one still waiting by its current status.
        EXPECT_EQ(c.after == TaskStatus::Success ? edgeRunner->lastResult() : edgeRunner->executionStatus(), c.after)
            << "10 % and " << c.second << " %";
    }
}

TEST_F(ConditionalsTest, PlayerDetectionIsAConeOfTheVisionRange) {
    // The acting actor faces down (-y); a Default actor sees 30 units.
    run->player = other;
    struct Spot {
        const char* name;
        engine::Vector3 at;
        TaskStatus expected;
    };
    // The first three spots are 20 units away, well within range, so only their direction decides.
    // The last lies straight ahead but 31 units off, one past the limit.
    for (const Spot& spot : {Spot{"ahead", {0, -20, 0}, TaskStatus::Success},
                             Spot{"behind", {0, 20, 0}, TaskStatus::Failure},
                             Spot{"aside", {20, 0, 0}, TaskStatus::Failure},
                             Spot{"ahead out of range", {0, -31, 0}, TaskStatus::Failure}}) {
        other->transform()->SetPosition(spot.at);
        // Lets the move take effect before the condition is asked.
        app.Frame();
        EXPECT_EQ(Ask({{"class", "IsPlayerInDetectRange"}}), spot.expected) << spot.name;
    }
    run->player = nullptr;
    EXPECT_EQ(Ask({{"class", "IsPlayerInDetectRange"}}), TaskStatus::Failure) << "no player";
    EXPECT_EQ(Ask({{"class", "IsInputShooting"}}), TaskStatus::Failure) << "no player, no input";
}

TEST_F(ConditionalsTest, MagazineFullOrDownToOneAttack) {
    const int cost = actor->monster->attackAction().cost;
    const int full = actor->bulletNumber.Attribute();
    // Leaves room for a load that is neither down to one attack nor full. With a cost of 1 and 6
    // rounds, say, the loads tried are 1, 2 and 6.
    ASSERT_GT(full, cost + 1);
    // Replaces the whole magazine with n default rounds, so each load is independent of the one
    // before; n must not be negative.
    auto load = [&](int n) { actor->bullets.assign(static_cast<size_t>(n), MonsterController::BulletEffects{}); };
    load(cost);
    // With fullOrEmpty false the condition asks for the low end, which already holds when exactly
    // one attack's cost is left.
    EXPECT_EQ(Ask({{"class", "BulletFullOrEmpty"}, {"fullOrEmpty", false}}), TaskStatus::Success);
    load(cost + 1);
    EXPECT_EQ(Ask({{"class", "BulletFullOrEmpty"}, {"fullOrEmpty", false}}), TaskStatus::Failure);
    // The same load must fail in both modes, as it lies between the two ends.
    EXPECT_EQ(Ask({{"class", "BulletFullOrEmpty"}, {"fullOrEmpty", true}}), TaskStatus::Failure);
    load(full);
    EXPECT_EQ(Ask({{"class", "BulletFullOrEmpty"}, {"fullOrEmpty", true}}), TaskStatus::Success);

    actor->attackable.Attribute(false);
    EXPECT_EQ(Ask({{"class", "IsAttackable"}}), TaskStatus::Failure) << "attacking is not allowed";
}

} // namespace
} // namespace game
