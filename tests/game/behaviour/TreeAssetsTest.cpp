/*
 * Checks the link between tree data and the game: variable kinds are found by name, a bad field is
 * reported and gives no tree, and the sample trees load and make a monster fight. Most of it
 * concerns loading, which turns JSON into a tree or a null result plus log lines. The last test
 * lets a loaded tree run against a target and counts its shots.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/SharedVariable.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/Log.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/AttackTasks.h"
#include "game/behaviour/BehaviourFixture.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using Stand = MonsterController::Stand;

class TreeAssetsTest : public testing::BehaviourFixture {};

TEST_F(TreeAssetsTest, TheGamesVariableKindsAreRegisteredByName) {
    for (const char* kind : {"SharedBehavior", "SharedBuffList", "SharedBuffRemoveType", "SharedBuffStackType",
                             "SharedBuffType", "SharedCollision", "SharedCurve", "SharedMonster",
                             "SharedMonsterController", "SharedMonsterLottery", "SharedMonsterType", "SharedSkill",
                             "SharedSummonInfo", "SharedTransferType", "SharedVoxelType", "SharedWall"})
        EXPECT_NE(engine::bt::SharedVariableRegistry::Find(kind), nullptr) << kind;
}

TEST_F(TreeAssetsTest, AMalformedTaskFieldNamesFileNodeAndFieldAndTheActorGoesOnWithoutATree) {
    // Must exist before Load runs, since the expectations below search the messages written during
    // loading.
    engine::LogCapture log;
    const nlohmann::json bad = {
        {"root", {{"class", "Sequence"}, {"children", {{{"class", "Attack"}, {"prepareTime", "soon"}}}}}}};
    // The second argument supplies the JSON for a name, so the broken tree needs no file on disk.
    const auto tree = engine::bt::BehaviorTreeAsset::Load(
        "Behaviors/Broken", [&](const std::string&) { return std::optional<nlohmann::json>(bad); });
    EXPECT_EQ(tree, nullptr);
    EXPECT_TRUE(log.Contains("Behaviors/Broken")) << "the file";
    EXPECT_TRUE(log.Contains("prepareTime")) << "the field";
    EXPECT_TRUE(log.Contains("Attack")) << "the node";
    MonsterController* actor = Spawn(1, Stand::Harm);
    // Starts with a tree that loads, so there is a runner whose tree can then be replaced by the
    // null result.
    engine::bt::BehaviorTree* runner = actor->SetBehavior(engine::bt::BehaviorTreeAsset::Load("Behaviors/Rank1"));
    ASSERT_NE(runner, nullptr);
    runner->SetExternalBehavior(tree);
    EXPECT_EQ(runner->tree(), nullptr);
    // The frame ticks a runner without a tree; the actor must come through it alive.
    app.Frame();
    EXPECT_TRUE(actor->Alive());
}

// Every sample tree loads, and a hostile running its rank's tree shoots by itself.
TEST_F(TreeAssetsTest, SampleTreesLoadAndFight) {
    // A null result means that the tree failed to load; the name in the message tells which one.
    for (const char* name : {"Rank0", "Rank1", "Rank2", "Rank3", "Rank4", "MonsterCost1", "MonsterCost2",
                             "MonsterCost3", "KingSlime", "Follow", "Player"})
        EXPECT_NE(engine::bt::BehaviorTreeAsset::Load(std::string("Behaviors/") + name), nullptr) << name;
    MonsterController* harm = Spawn(1, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    MonsterController* help = Spawn(1, Stand::Help, MonsterController::Type::Default, {20, 0, 0});
    int shots = 0;
    // Counts by reference into a local, which is declared in this test and outlives the frames
    // played below.
    harm->onShotBullet.Add([&](const MonsterController::BulletEffects*) { ++shots; });
    auto* runner = Run(harm, engine::bt::BehaviorTreeAsset::Load("Behaviors/Rank1"), help);
    Play(6.0f);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    EXPECT_GT(shots, 0);
    // The field starts at zero, so another value shows that this Attack node made the shots.
    EXPECT_NE(runner->FindTask<tasks::Attack>()->lastAttackTime, 0.0f);
}

} // namespace
} // namespace game
