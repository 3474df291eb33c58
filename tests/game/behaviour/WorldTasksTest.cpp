/*
 * Checks the nodes that act on the world around the actor: damage and push, making and breaking
 * room walls, speech bubbles, effects, and the choice of a target. The base fixture spawns the
 * pair and gives the target plenty of health, and RunNode binds the slots a node has, runs it and
 * plays one frame. A derived fixture adds a small grid of ground and walls for the wall nodes.
 * Nodes that wait are read first while running and again once their time has passed, so the length
 * of each Play matters.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/behaviour/WorldTasks.h"
#include "game/dungeon/BossRoom.h"
#include "game/dungeon/Room.h"
#include "engine/io/Resources.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/Voxel.h"
#include "game/dungeon/Wall.h"
#include "game/run/GameManager.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using engine::Vector3;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

class WorldTasksTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        SpawnPair({20, 0, 0});
        // 1000 health is far above the few points dealt below, so the target survives and the loss
        // can be read as a difference.
        other->health.Attribute(1000);
        other->HP = 1000;
        app.Frame();
    }
    // Binds the actor slots the task has.
    engine::bt::BehaviorTree* RunNode(nlohmann::json node) {
        const std::string kind = node["class"];
        if (kind != "CreateRoomWall") node["source"] = Bound("SourceMonster");
        if (kind == "Damage" || kind == "Bubble") node["target"] = Bound("TargetMonster");
        auto* runner = Run(actor, Tree(node), other);
        app.Frame();
        return runner;
    }
};

TEST_F(WorldTasksTest, DamageDealsItsShareAndPushesAwayFromTheSource) {
    struct Case {
        int damage;
        float percent;
        float force;
        int lost;
    };
    // The share is cut to whole points: 50 per cent of 10 is 5, and of 9 is 4.5, which deals 4.
    // The second case deals nothing but has a force, so the push is tested apart from the damage.
    for (const Case c : {Case{10, 50.0f, 0.0f, 5}, Case{10, 0.0f, 30.0f, 0}, Case{0, 100.0f, 0.0f, 0},
                         Case{9, 50.0f, 0.0f, 4}}) {
        other->HP = 1000;
        // Put back for each case, because the push of an earlier case has moved the target.
        other->transform()->SetPosition({20, 0, 0});
        app.Frame();
        RunNode({{"class", "Damage"}, {"damage", c.damage}, {"percent", c.percent}, {"force", c.force}});
        EXPECT_EQ(1000 - other->HP, c.lost) << c.damage << " x " << c.percent << " %";
        if (c.force > 0.0f) {
            Play(0.1f);
            // The source is at x = 0 and the target at x = 20, so away from the source means a
            // larger x.
            EXPECT_GT(other->transform()->position().x, 20.0f) << "a zero dir pushes straight away";
        }
    }
}

// A 5 x 5 room with ground under every cell: only the outer ring is edge.
class WorldTasksWallTest : public WorldTasksTest {
protected:
    void SetUp() override {
        // The base SetUp comes first: it makes the room that the lines below resize and fill.
        WorldTasksTest::SetUp();
        auto* generator = room->gameObject()->AddComponent<RoomGenerator>();
        generator->width = 5;
        generator->height = 5;
        room->setting = AssetRef<VoxelSetting>(engine::Resources::Load<VoxelSetting>("Settings/Voxels/Forest"));
        // 25 slots for 5 x 5 cells. Walls and holes begin empty, while each ground slot gets an
        // object, because a cell next to missing ground would count as edge too.
        room->walls.assign(25, nullptr);
        room->holes.assign(25, nullptr);
        room->grounds.assign(25, nullptr);
        for (auto& ground : room->grounds) ground = engine::GameObject::Create("Ground", room->transform());
    }
    void AddWall(int x, int y) {
        auto* cell = engine::GameObject::Create("Wall", room->transform())->AddComponent<Wall>();
        cell->transform()->SetLocalPosition(room->PointToPosition(x, y, 1));
        cell->quality = 1;  // breakable
        // Row by row: cell (2, 2) is slot 2 + 2 * 5 = 12. The factor must stay equal to the
        // generator's width.
        room->walls[static_cast<size_t>(x + y * 5)] = cell;
    }
    // Counts the slots that still refer to a wall; the list keeps its 25 entries when walls go, so
    // its size would tell nothing.
    int Live() const {
        int n = 0;
        for (const auto& w : room->walls) n += w ? 1 : 0;
        return n;
    }
};

TEST_F(WorldTasksWallTest, CreateRoomWallTakesFreeCells) {
    // The node draws from this list of free cells. Two of the three are used, which leaves one
    // entry here and two walls in the grid.
    room->validPositions = {{1, 1}, {2, 2}, {3, 3}};
    auto* runner = RunNode({{"class", "CreateRoomWall"}, {"type", "SolidWall"}, {"count", 2}});
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_EQ(room->validPositions.size(), 1u) << "two free cells taken";
    EXPECT_EQ(Live(), 2);
}

TEST_F(WorldTasksWallTest, DestroyRoomWallSparesEdgesAtTheAttackMoment) {
    AddWall(0, 2);  // on the outline
    AddWall(2, 2);
    auto* runner = RunNode({{"class", "DestroyRoomWall"}, {"includeEdges", true}});
    // One frame more, so that the walls destroyed by the node are gone when they are counted.
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_EQ(Live(), 0) << "without the animation the edges go too";

    // The first run removed both walls, so the same two are made again for the run with the
    // animation.
    AddWall(0, 2);
    AddWall(2, 2);
    actor->LoadAllBullet();
    runner = RunNode({{"class", "DestroyRoomWall"}, {"includeEdges", true}, {"withAttackAnimation", true}});
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running) << "waits for the attack moment";
    // While the node waits, nothing may be broken yet: the walls fall at the attack moment, not
    // when the node starts.
    EXPECT_EQ(Live(), 2);
    Play(1.0f);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    // The flag for edges is set as before, but with the animation the wall on the outline at (0,
    // 2) is spared and the one at (2, 2) goes.
    EXPECT_EQ(Live(), 1) << "the edge wall stays";
}

TEST_F(WorldTasksTest, BubbleWaitsWhileShownAndEndsAtOnceWithNothingToShow) {
    // The wait applies in battle, so the flag is set before the first two runs and cleared for the
    // last.
    actor->battle = true;
    auto* runner = RunNode({{"class", "Bubble"}, {"emotion", 0}, {"talk", ""}, {"duration", 2.0f}});
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success) << "an empty talk shows nothing and waits 0 s";

    runner = RunNode({{"class", "Bubble"}, {"emotion", 3}, {"duration", 0.5f}});
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    // The wait is 0.5 + 0.2 = 0.7 s. At 0.6 s the node still runs, and the next 0.2 s take it to
    // 0.8 s, past the end.
    Play(0.6f);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running) << "the bubble's 0.5 s and 0.2 s more";
    Play(0.2f);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);

    actor->battle = false;
    // The 5 s duration makes the point: RunNode plays a single frame, so success here means that
    // none of it was waited for.
    runner = RunNode({{"class", "Bubble"}, {"emotion", 3}, {"duration", 5.0f}});
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success) << "out of battle nothing is waited for";
}

TEST_F(WorldTasksTest, PlayEffectWithoutATemplateOrNameStoresNothing) {
    nlohmann::json variables = nlohmann::json::array();
    for (const char* name : {"SourceMonster", "TargetMonster"})
        variables.push_back({{"name", name}, {"type", "SharedMonsterController"}});
    variables.push_back({{"name", "Made"}, {"type", "SharedObject"}});
    auto tree = engine::bt::BehaviorTreeAsset::FromJson(
        {{"variables", variables},
         {"root",
          {{"class", "PlayEffect"}, {"source", Bound("SourceMonster")}, {"effectName", "no such effect"},
           {"storeValue", Bound("Made")}}}},
        "Test/Effect");
    auto* runner = Run(actor, tree, other);
    app.Frame();
    // An effect that cannot be found does not fail the node, so a tree goes on past it; the output
    // variable is simply left empty.
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_FALSE(runner->GetVariableValue<engine::Ref<engine::Object>>("Made")->get());
}

TEST_F(WorldTasksWallTest, DamageWallStrongOrSoft) {
    AddWall(2, 2);
    nlohmann::json variables = nlohmann::json::array();
    variables.push_back({{"name", "SourceMonster"}, {"type", "SharedMonsterController"}});
    variables.push_back({{"name", "Target"}, {"type", "SharedWall"}});
    // Runs one DamageWall node on whatever slot 12 holds, the cell (2, 2) set above. An emptied
    // slot passes a null wall, which is how the second call tests the missing target.
    auto hit = [&](float damage) {
        auto tree = engine::bt::BehaviorTreeAsset::FromJson(
            {{"variables", variables},
             {"root", {{"class", "DamageWall"}, {"source", Bound("SourceMonster")}, {"wall", Bound("Target")},
                       {"damage", damage}}}},
            "Test/Wall");
        auto* runner = Run(actor, tree);
        // Set after Run, which creates the variables, and before the frame in which the node reads
        // them.
        runner->SetVariableValue("Target", engine::bt::BoxedValue(static_cast<engine::Object*>(room->walls[12].get())));
        app.Frame();
        return runner->lastResult();
    };
    // Zero damage still succeeds, so the status speaks of a hit on a wall and not of damage dealt.
    EXPECT_EQ(hit(0.0f), TaskStatus::Success) << "a strong hit lands";
    // Empties the list while keeping its size, so that index 12 stays valid and yields null.
    room->walls.assign(25, nullptr);
    EXPECT_EQ(hit(0.0f), TaskStatus::Failure) << "no wall";
}

TEST_F(WorldTasksTest, FindTakesTheNearestValidTargetOrThePlayer) {
    // Runs a Find node with the given options and returns its status with the target it left. The
    // second argument is the target held beforehand. An empty argument is a null JSON value, which
    // becomes an object when the first key is written.
    auto find = [&](nlohmann::json node, MonsterController* current) {
        node["class"] = "Find";
        node["source"] = Bound("SourceMonster");
        node["target"] = Bound("TargetMonster");
        auto* runner = Run(actor, Tree(node), current);
        app.Frame();
        return std::pair{runner->lastResult(), runner->GetVariableValue<engine::Ref<MonsterController>>("TargetMonster")->get()};
    };
    // At 5 units this one is nearer than the other monster at 20, so a search by distance must
    // give it.
    MonsterController* near = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {5, 0, 0});
    app.Frame();
    auto [found, who] = find({}, nullptr);
    EXPECT_EQ(found, TaskStatus::Success);
    EXPECT_EQ(who, near);
    // The nearest monster is 5 units away, outside the limit of 2.
    EXPECT_EQ(find({{"maxDistance", 2.0f}}, nullptr).first, TaskStatus::Failure) << "nobody that near";
    EXPECT_EQ(find({{"failWhenHasTarget", true}}, other).first, TaskStatus::Failure);
    // The held target is at 20 units while a nearer one stands at 5, so getting it back shows that
    // no new search replaced it.
    EXPECT_EQ(find({{"sucessWhenHasTarget", true}}, other).second, other) << "kept";
    // The player is the far monster, so the last check cannot pass by picking the nearest.
    run->player = other;
    EXPECT_EQ(find({{"findPlayer", true}}, nullptr).second, other) << "a Harm actor finds the player";
}

TEST_F(WorldTasksTest, FindPlayerGivesANonHostileTheBossOfItsBossRoom) {
    // Like the helper above, but for any seeker and with no target held beforehand, so whatever is
    // returned was found by the node.
    auto findPlayer = [&](MonsterController* seeker) {
        nlohmann::json node = {{"class", "Find"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")},
                               {"findPlayer", true}};
        auto* runner = Run(seeker, Tree(node));
        app.Frame();
        return std::pair{runner->lastResult(), runner->GetVariableValue<engine::Ref<MonsterController>>("TargetMonster")->get()};
    };
    MonsterController* helper = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {5, 0, 0});
    auto [plain, none] = findPlayer(helper);
    EXPECT_EQ(plain, TaskStatus::Success);
    // Success with an empty target: a caller must test the variable, as the status alone does not
    // mean that someone was found.
    EXPECT_EQ(none, nullptr) << "outside a boss room: nobody";
    // The room is replaced before the boss and the second seeker are spawned, so both belong to
    // the boss room.
    auto* bossRoom = UseRoomKind<BossRoom>();
    MonsterController* boss = Spawn(kSlime, Stand::Harm, MonsterController::Type::Boss, {20, 0, 0});
    MonsterController* rescued = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {5, 0, 0});
    // The room has to name its boss; the node is expected to take it from there, so this is set
    // before the seeker's tree runs.
    bossRoom->boss = boss->Monster();
    auto [status, found] = findPlayer(rescued);
    EXPECT_EQ(status, TaskStatus::Success);
    EXPECT_EQ(found, boss);
}

} // namespace
} // namespace game
