/*
 * Checks the small effect and query nodes by building a one-node tree around each and reading back
 * its status or the variables it wrote. SetUp places the pair of monsters, then RunNode wraps a
 * node's JSON in a tree with output slots, runs it on the actor and plays one frame. Value reads a
 * slot by name, so it comes after RunNode. The last test builds its own tree because it needs a
 * third monster variable.
 */
#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/behaviour/EffectTasks.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

class EffectTasksTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        SpawnPair({3, 4, 0});
        app.Frame();
    }
    // Runs one node with output variables "I1".."I3" (ints), "F" (float) and "V" (2-vector).
    engine::bt::BehaviorTree* RunNode(const nlohmann::json& node) {
        nlohmann::json variables = nlohmann::json::array();
        for (const char* name : {"SourceMonster", "TargetMonster"})
            variables.push_back({{"name", name}, {"type", "SharedMonsterController"}});
        for (const char* name : {"I1", "I2", "I3"}) variables.push_back({{"name", name}, {"type", "SharedInt"}});
        variables.push_back({{"name", "F"}, {"type", "SharedFloat"}});
        variables.push_back({{"name", "V"}, {"type", "SharedVector2"}});
        auto tree = engine::bt::BehaviorTreeAsset::FromJson({{"variables", variables}, {"root", node}}, "Test/Effect");
        auto* runner = Run(actor, tree, other);
        app.Frame();
        return runner;
    }
    // Dereferences the lookup unchecked, so the name must be one that RunNode declares and T must
    // be the type that slot holds.
    template <class T>
    T Value(engine::bt::BehaviorTree* runner, const char* name) {
        return *runner->GetVariableValue<T>(name);
    }
};

TEST_F(EffectTasksTest, GetHPWritesHealthMaximumAndFlooredPercent) {
    actor->health.Attribute(30);
    actor->HP = 7;
    auto* runner = RunNode({{"class", "GetHP"}, {"source", Bound("SourceMonster")}, {"percent", Bound("I1")},
                            {"hp", Bound("I2")}, {"maxhp", Bound("I3")}});
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    // 7 of 30 is 23.33 per cent, and the int slot keeps 23.
    EXPECT_EQ(Value<int>(runner, "I1"), 23);
    EXPECT_EQ(Value<int>(runner, "I2"), 7);
    EXPECT_EQ(Value<int>(runner, "I3"), 30);
}

TEST_F(EffectTasksTest, DistanceIsSquared) {
    auto* runner = RunNode({{"class", "GetDistanceBetweenMonsters"}, {"source", Bound("SourceMonster")},
                            {"target", Bound("TargetMonster")}, {"distance", Bound("F")}});
    // The pair stands (3, 4) apart, so 3 * 3 + 4 * 4 = 25; a plain distance would read 5.
    EXPECT_FLOAT_EQ(Value<float>(runner, "F"), 25.0f);
}

TEST_F(EffectTasksTest, AngleToVector2) {
    auto* runner = RunNode({{"class", "AngleToVector2"}, {"angle", 90}, {"vector2", Bound("V")}});
    // The angle is in degrees: 90 gives (cos, sin) = (0, 1). Floating-point cosine of a right
    // angle is not exactly zero, hence the tolerance.
    EXPECT_NEAR(Value<engine::Vector2>(runner, "V").x, 0.0f, 1e-6f);
    EXPECT_NEAR(Value<engine::Vector2>(runner, "V").y, 1.0f, 1e-6f);
}

TEST_F(EffectTasksTest, KillNeedsALiveTarget) {
    auto* runner = RunNode({{"class", "Kill"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")}});
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    app.Frame();
    EXPECT_FALSE(other->Alive());
    // Starts the finished tree again with the same target, which is dead by now, so the second
    // status comes from the same node and bindings.
    runner->EnableBehavior();
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure) << "a dead target cannot die again";
}

TEST_F(EffectTasksTest, StealthFailsWhenAlreadyStealthing) {
    auto* runner = RunNode({{"class", "Stealth"}, {"source", Bound("SourceMonster")}, {"duration", 5.0f}});
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_TRUE(actor->stealthing);
    // The first run's stealth lasts 5 s and one frame has passed, so the restarted node meets an
    // actor that is still stealthing.
    runner->EnableBehavior();
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
}

TEST_F(EffectTasksTest, SetSharedMonsterControllerCopiesTheActor) {
    nlohmann::json variables = nlohmann::json::array();
    for (const char* name : {"SourceMonster", "TargetMonster", "Kept"})
        variables.push_back({{"name", name}, {"type", "SharedMonsterController"}});
    auto tree = engine::bt::BehaviorTreeAsset::FromJson(
        {{"variables", variables},
         {"root", {{"class", "SetSharedMonsterController"}, {"targetValue", Bound("TargetMonster")},
                   {"targetVariable", Bound("Kept")}}}},
        "Test/Copy");
    // Nothing here fills "Kept" beforehand, so finding the target in it shows that the node wrote
    // it.
    auto* runner = Run(actor, tree, other);
    app.Frame();
    EXPECT_EQ(runner->GetVariableValue<engine::Ref<MonsterController>>("Kept")->get(), other);
}

} // namespace
} // namespace game
