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
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/Wall.h"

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
        // A 7 x 7 room: its border ring blocks every walker, so the cells
        // (1, 1) to (5, 5) are the floor the searches use.
        auto* generator = room->gameObject()->AddComponent<RoomGenerator>();
        generator->width = 7;
        generator->height = 7;
        room->walls.assign(49, nullptr);
        room->holes.assign(49, nullptr);
    }
    void AddWall(int x, int y) {
        auto* cell = engine::GameObject::Create("Wall")->AddComponent<Wall>();
        cell->transform()->SetParent(room->transform(), false);
        cell->transform()->SetLocalPosition(room->PointToPosition(x, y, 1));
        room->walls[static_cast<size_t>(x + y * 7)] = cell;
    }
    tasks::MoveToward search;
};

TEST_F(MoveTasksTest, PathSearchTakesTheEarliestOfEqualCells) {
    // From (1,1) to (3,3) every shortest path costs the same: the first
    // neighbour in the order x-1, y-1, y+1, x+1 wins each tie, so the path climbs y first.
    const auto path = search.FindPath(*room, {1, 1}, {3, 3}, false);
    const std::vector<Vector2Int> expected{{1, 2}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(path, expected);
}

TEST_F(MoveTasksTest, PathSearchGoesAroundWalls) {
    AddWall(1, 2);
    AddWall(2, 2);
    const auto path = search.FindPath(*room, {1, 1}, {1, 3}, false);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), (Vector2Int{1, 3}));
    for (const auto& cell : path) EXPECT_FALSE(cell.y == 2 && cell.x < 3) << "through a wall";
    EXPECT_EQ(search.FindPath(*room, {1, 1}, {1, 3}, true).size(), 2u) << "a flyer goes over";
    EXPECT_TRUE(search.FindPath(*room, {1, 1}, {0, 1}, true).empty()) << "the border ring stops flyers too";
}

TEST_F(MoveTasksTest, ABlockedGoalHasNoPathAndTheActorStops) {
    AddWall(2, 3);
    AddWall(4, 3);
    AddWall(3, 2);
    AddWall(3, 4);
    EXPECT_TRUE(search.FindPath(*room, {1, 1}, {3, 3}, false).empty());
    EXPECT_EQ(search.FindPath(*room, {3, 3}, {3, 3}, false), (std::vector<Vector2Int>{{3, 3}}))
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
