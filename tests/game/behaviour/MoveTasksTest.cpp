#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/behaviour/MoveTasks.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Voxel.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using engine::Vector2Int;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

class MoveTasksTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        room->width = 5;
        room->height = 5;
    }
    void AddWall(int x, int y) {
        auto* cell = engine::GameObject::Create("Wall")->AddComponent<Voxel>();
        cell->transform()->SetParent(room->transform(), false);
        cell->transform()->SetLocalPosition(Room::PointToPosition(x, y, 0));
        room->walls.emplace_back(cell);
    }
    tasks::MoveToward search;
};

TEST_F(MoveTasksTest, PathSearchTakesTheEarliestOfEqualCells) {
    // From (0,0) to (2,2) every shortest path costs the same: the first
    // neighbour in the order x-1, y-1, y+1, x+1 wins each tie, so the path climbs y first.
    const auto path = search.FindPath(*room, {0, 0}, {2, 2}, false);
    const std::vector<Vector2Int> expected{{0, 1}, {0, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(path, expected);
}

TEST_F(MoveTasksTest, PathSearchGoesAroundWalls) {
    AddWall(0, 1);
    AddWall(1, 1);
    const auto path = search.FindPath(*room, {0, 0}, {0, 2}, false);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), (Vector2Int{0, 2}));
    for (const auto& cell : path) EXPECT_FALSE(cell.y == 1 && cell.x < 2) << "through a wall";
    EXPECT_EQ(search.FindPath(*room, {0, 0}, {0, 2}, true).size(), 2u) << "a flyer goes over";
}

TEST_F(MoveTasksTest, ABlockedGoalHasNoPathAndTheActorStops) {
    AddWall(1, 2);
    AddWall(3, 2);
    AddWall(2, 1);
    AddWall(2, 3);
    EXPECT_TRUE(search.FindPath(*room, {0, 0}, {2, 2}, false).empty());
    EXPECT_EQ(search.FindPath(*room, {2, 2}, {2, 2}, false), (std::vector<Vector2Int>{{2, 2}}))
        << "standing on the goal: the path is that cell";
}

TEST_F(MoveTasksTest, MoveBouncesOnContactsOncePerFlipCooldown) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    nlohmann::json node = {{"class", "Move"}, {"source", Bound("SourceMonster")},
                           {"moveDirection", {{"x", 1.0f}, {"y", 1.0f}, {"z", 0.0f}}}, {"waitTime", -1.0f}, {"flipcd", 0.5f}};
    auto* runner = Run(actor, Tree(node));
    app.Frame();
    Play(0.6f);
    auto* move = runner->FindTask<tasks::Move>();
    const engine::Vector3 own = actor->transform()->position();
    engine::Collision side;
    side.contacts.push_back({own + engine::Vector3(5, 0, 0), {}, nullptr, nullptr});
    runner->SendTypedEvent("CollideWith", side);
    EXPECT_FLOAT_EQ(move->moveDirection.value().x, -1.0f) << "a side contact turns x";
    EXPECT_FLOAT_EQ(move->moveDirection.value().y, 1.0f);
    engine::Collision below;
    below.contacts.push_back({own + engine::Vector3(0, -5, 0), {}, nullptr, nullptr});
    runner->SendTypedEvent("CollideWith", below);
    EXPECT_FLOAT_EQ(move->moveDirection.value().y, 1.0f) << "within flipcd nothing turns";
    Play(0.6f);
    runner->SendTypedEvent("CollideWith", below);
    EXPECT_FLOAT_EQ(move->moveDirection.value().y, -1.0f);
    // One untyped argument is not a contact record.
    runner->SendEvent("CollideWith", engine::bt::BoxedValue(1.0f));
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
}

TEST_F(MoveTasksTest, MoveWaitIgnoresAPause) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    nlohmann::json node = {{"class", "Move"}, {"source", Bound("SourceMonster")},
                           {"moveDirection", {{"x", 1.0f}, {"y", 0.0f}, {"z", 0.0f}}}, {"waitTime", 1.0f}};
    auto* runner = Run(actor, Tree(node));
    app.Frame();
    Play(0.5f);
    runner->DisableBehavior(true);
    Play(5.0f);
    runner->EnableBehavior();
    Play(0.4f);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running) << "0.9 s of unpaused time";
    Play(0.2f);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
}

} // namespace
} // namespace game
