/*
 * Checks the nodes that change a monster's numbers and buffs: healing, writing base attributes,
 * and removing buffs by kind or through a stored list. RunNode binds the source unless the node
 * already names one, runs a fresh tree for one frame and returns the last status, and the tests
 * then read the actor directly. The actor lives through a whole test, so changes made by one call
 * are there for the next. The list case builds its own tree, since its two nodes share a variable.
 */
#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/behaviour/StatTasks.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using Stand = MonsterController::Stand;
using BuffType = MonsterController::BuffType;
constexpr int kSlime = 1;

class StatTasksTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        actor = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
        app.Frame();
    }
    // Takes the node by value because it may add a key. A source given as null counts as present
    // and stays null, which lets a test run a node without an actor.
    TaskStatus RunNode(nlohmann::json node) {
        if (!node.contains("source")) node["source"] = Bound("SourceMonster");
        auto* runner = Run(actor, Tree(node));
        app.Frame();
        return runner->lastResult();
    }
    // Hides the fixture's member of the same name; SetUp and the tests here use this one.
    MonsterController* actor = nullptr;
};

TEST_F(StatTasksTest, HealthByItsThreeKinds) {
    struct Case {
        const char* name;
        nlohmann::json node;
        int hp;
        int healed;
        TaskStatus expected;
    };
    // A linear curve 0 -> 0, 1 -> 1: at half health it reads 0.5.
    const nlohmann::json linear = {{"keys", {{{"time", 0.0f}, {"value", 0.0f}}, {{"time", 1.0f}, {"value", 1.0f}}}}};
    // The percentage is taken of the maximum: 10 per cent of 200 is 20, where the current 50 would
    // give 5. In the last row health is already at 200, so nothing can be healed and the node must
    // fail.
    const std::vector<Case> cases = {
        {"fixed", {{"class", "Health"}, {"type", "Fix"}, {"value", 7}}, 50, 7, TaskStatus::Success},
        {"per cent of 200", {{"class", "Health"}, {"type", "Per"}, {"value", 10}}, 50, 20, TaskStatus::Success},
        {"curve at half", {{"class", "Health"}, {"type", "Curve"}, {"value", 100}, {"curve", linear}}, 100, 10,
         TaskStatus::Success},
        {"full health", {{"class", "Health"}, {"type", "Fix"}, {"value", 7}}, 200, 0, TaskStatus::Failure},
    };
    for (const auto& c : cases) {
        // Both values are set again for each row, because the row before has healed the same
        // actor.
        actor->health.Attribute(200);
        actor->HP = c.hp;
        EXPECT_EQ(RunNode(c.node), c.expected) << c.name;
        EXPECT_EQ(actor->HP - c.hp, c.healed) << c.name;
    }
}

TEST_F(StatTasksTest, SetAttributeWritesBaseValues) {
    EXPECT_EQ(RunNode({{"class", "SetAttribute"}, {"type", "DamageResistFloat"}, {"floatValue", 25.0f}}),
              TaskStatus::Success);
    // Base() is read rather than the effective value, as the node is meant to replace what
    // modifiers build on.
    EXPECT_FLOAT_EQ(actor->damageResist.Base(), 25.0f);
    RunNode({{"class", "SetAttribute"}, {"type", "FrequencyUpFloat"}, {"floatValue", 150.0f}});
    EXPECT_FLOAT_EQ(actor->frequencyUp.Base(), 150.0f);
    RunNode({{"class", "SetAttribute"}, {"type", "MoveableBool"}, {"boolValue", false}});
    EXPECT_FALSE(actor->moveable.Base());
    RunNode({{"class", "SetAttribute"}, {"type", "PersistBool"}, {"boolValue", true}});
    EXPECT_TRUE(actor->monster->persist.Base());
    // The explicit null keeps RunNode from binding the actor, so the node has nothing to write to
    // and must fail.
    EXPECT_EQ(RunNode({{"class", "SetAttribute"}, {"type", "FixedBool"}, {"source", nullptr}}), TaskStatus::Failure);
    // The node names no variable for its result.
    EXPECT_EQ(RunNode({{"class", "GetAttribute"}, {"type", "Health"}}), TaskStatus::Failure) << "reads nothing";
}

TEST_F(StatTasksTest, RemoveBuffByKindOrByList) {
    EXPECT_EQ(RunNode({{"class", "RemoveBuff"}, {"buff", "Rage"}}), TaskStatus::Failure) << "nothing to remove";
    // A buff that never leaves by itself, so its absence after the next node can be put down to
    // RemoveBuff.
    actor->InsertBuff(BuffType::Rage, Buff::RemoveType::Never, Buff::StackType::Auto, 0.0f, 0, 1);
    EXPECT_EQ(RunNode({{"class", "RemoveBuff"}, {"buff", "Rage"}}), TaskStatus::Success);
    EXPECT_FALSE(actor->InBuff(BuffType::Rage));

    // GetBuff keeps the buffs it gave in a list; RemoveBuff marks that list's buffs.
    nlohmann::json variables = nlohmann::json::array();
    variables.push_back({{"name", "SourceMonster"}, {"type", "SharedMonsterController"}});
    variables.push_back({{"name", "Given"}, {"type", "SharedBuffList"}});
    const nlohmann::json give = {{"class", "GetBuff"},       {"source", Bound("SourceMonster")},
                                 {"buff", "Rage"},          {"removeType", "Never"},
                                 {"stackType", "Auto"},     {"storedValue", Bound("Given")}};
    // The kind is "None", so the stored list alone decides which buffs go.
    const nlohmann::json take = {
        {"class", "RemoveBuff"}, {"source", Bound("SourceMonster")}, {"buff", "None"}, {"buffs", Bound("Given")}};
    nlohmann::json root = {{"class", "Sequence"}};
    // The Sequence runs the second node after the first has succeeded, so the list is filled
    // before it is used; both run within the one frame played below.
    root["children"] = nlohmann::json::array({give, take});
    auto tree = engine::bt::BehaviorTreeAsset::FromJson({{"variables", variables}, {"root", root}}, "Test/Buffs");
    auto* runner = Run(actor, tree);
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_TRUE(runner->GetVariableValue<std::vector<BuffPtr>>("Given")->empty()) << "the list is cleared";
    // Removal through the list takes effect later than removal by kind: the list is empty at once,
    // but the buff itself is gone one frame on.
    app.Frame();
    EXPECT_FALSE(actor->InBuff(BuffType::Rage)) << "marked buffs leave at the next buff update";
}

} // namespace
} // namespace game
