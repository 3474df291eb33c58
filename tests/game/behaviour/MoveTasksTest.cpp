/*
 * Checks the movement nodes at three levels: the grid search called directly on a room, single
 * nodes fed with hand-made contact events, and whole trees left to run among real colliders, doors
 * and targets. The main fixture turns the room into a small grid with no walls or holes, and tests
 * add walls cell by cell. Tree tests read the node's moveDirection through FindTask after at least
 * one frame, since the node works while the tree ticks. A second fixture keeps the room without a
 * generator to count how often it searches for one.
 */
#include <cmath>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/behaviour/MoveTasks.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/run/GameManager.h"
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
        // One slot per cell of the 7 x 7 grid, 49 in all; a null slot is a cell without a wall or
        // hole. The lists must match width * height, because cells are addressed by a flat index.
        room->walls.assign(49, nullptr);
        room->holes.assign(49, nullptr);
    }
    void AddWall(int x, int y) {
        auto* cell = engine::GameObject::Create("Wall")->AddComponent<Wall>();
        cell->transform()->SetParent(room->transform(), false);
        cell->transform()->SetLocalPosition(room->PointToPosition(x, y, 1));
        // Cells are stored row by row: (3, 2) is slot 3 + 2 * 7 = 17. The factor must stay equal
        // to the generator's width set in SetUp.
        room->walls[static_cast<size_t>(x + y * 7)] = cell;
    }
    // A bare task outside any tree: FindPath gets the room and both cells as arguments, so the
    // search can be tested without a runner.
    tasks::MoveToward search;
};

TEST_F(MoveTasksTest, PathSearchTakesTheEarliestOfEqualCells) {
    // From (1,1) to (3,3) every shortest path costs the same: the first
    // neighbour in the order x-1, y-1, y+1, x+1 wins each tie, so the path climbs y first.
    const auto path = search.FindPath(*room, {1, 1}, {3, 3}, false);
    // The path leaves out the starting cell and includes the goal: four steps for a distance of 2
    // + 2.
    const std::vector<Vector2Int> expected{{1, 2}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(path, expected);
}

TEST_F(MoveTasksTest, PathSearchGoesAroundWalls) {
    AddWall(1, 2);
    AddWall(2, 2);
    const auto path = search.FindPath(*room, {1, 1}, {1, 3}, false);
    // An assertion rather than an expectation, because back() on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), (Vector2Int{1, 3}));
    // With (1, 2) and (2, 2) walled and column 0 part of the border, row 2 can be crossed from x =
    // 3 on, so a cell of that row with a smaller x means the path went through a wall.
    for (const auto& cell : path) EXPECT_FALSE(cell.y == 2 && cell.x < 3) << "through a wall";
    // The last argument makes the search that of a flyer, which ignores the two walls and goes
    // straight up: (1, 2), then (1, 3).
    EXPECT_EQ(search.FindPath(*room, {1, 1}, {1, 3}, true).size(), 2u) << "a flyer goes over";
    EXPECT_TRUE(search.FindPath(*room, {1, 1}, {0, 1}, true).empty()) << "the border ring stops flyers too";
}

TEST_F(MoveTasksTest, ABlockedGoalHasNoPathAndTheActorStops) {
    // These four walls fill the left, right, lower and upper neighbours of (3, 3). The search
    // steps along rows and columns, so the goal itself is free but cannot be entered.
    AddWall(2, 3);
    AddWall(4, 3);
    AddWall(3, 2);
    AddWall(3, 4);
    EXPECT_TRUE(search.FindPath(*room, {1, 1}, {3, 3}, false).empty());
    EXPECT_EQ(search.FindPath(*room, {3, 3}, {3, 3}, false), (std::vector<Vector2Int>{{3, 3}}))
        << "standing on the goal: the path is that cell";
}

// The fixture's plain room has no generator: a path step asks for it at
// each cell it reads, and the room must not walk its hierarchy each time.
class RoomWithoutGeneratorTest : public testing::BehaviourFixture {};

TEST_F(RoomWithoutGeneratorTest, PathStepsSearchTheHierarchyOnceUntilAGeneratorCanHaveJoined) {
    SpawnPair({6, 0, 0});
    // The endless Repeater starts MoveToward again whenever it ends, so the path step keeps asking
    // the room for its size during the counted frames.
    const nlohmann::json walk = {
        {"class", "Repeater"},
        {"repeatForever", true},
        {"children",
         {{{"class", "MoveToward"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")},
           {"navigation", true}}}}};
    auto* runner = Run(actor, Tree(walk), other);
    Run(other, Tree(walk), actor);
    app.Frame();
    // The target lies straight along x, so (1, 0, 0) would mean that the node skipped navigation
    // and the count below would measure nothing.
    ASSERT_NE(runner->FindTask<tasks::MoveToward>()->moveDirection.value(), engine::Vector3(1, 0, 0))
        << "the step went by the room's cells, not straight at the target";
    // Read after the first frame, so that searches made while the trees started are not counted.
    const uint64_t before = room->generatorSearches();
    for (int i = 0; i < 10; ++i) app.Frame();
    // One search is allowed for a kept miss that has to be renewed; a search per path step would
    // give far more over ten frames.
    EXPECT_LE(room->generatorSearches() - before, 1u) << "ten frames of two trees ticking";

    // What could bring a generator ends the kept miss: one made below the
    // room, or an object holding one given the room as its parent.
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made below the room" : "moved below the room");
        // In the first pass the holder is below the room before its generator exists; in the
        // second it has no parent and joins later. The two widths differ, 7 and 9, so a value left
        // from the first pass cannot satisfy the second.
        engine::GameObject* holder = engine::GameObject::Create("Generator", made ? room->transform() : nullptr);
        auto* generator = holder->AddComponent<RoomGenerator>();
        generator->width = made ? 7 : 9;
        // The unparented generator must not count yet: the room still answers 0. This read also
        // renews the miss that SetParent then has to end.
        EXPECT_EQ(room->Width(), made ? 7 : 0);
        if (!made) {
            holder->transform()->SetParent(room->transform(), false);
            EXPECT_EQ(room->Width(), 9);
        }
        // Destroyed at once rather than at the end of a frame, because the width is read on the
        // next line with no frame between.
        engine::DestroyImmediate(holder);
        EXPECT_EQ(room->Width(), 0) << "the generator gone";
    }
}

TEST_F(MoveTasksTest, MoveBouncesOnContactsOncePerFlipCooldown) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    nlohmann::json node = {{"class", "Move"}, {"source", Bound("SourceMonster")},
                           {"moveDirection", {{"x", 1.0f}, {"y", 1.0f}, {"z", 0.0f}}}, {"waitTime", -1.0f}, {"flipcd", 0.5f}};
    auto* runner = Run(actor, Tree(node));
    app.Frame();
    // 0.6 s is longer than the 0.5 s flipcd, so a cooldown counted from the start of the node
    // cannot swallow the first contact.
    Play(0.6f);
    auto* move = runner->FindTask<tasks::Move>();
    // Contact points are placed relative to where the actor is now: 5 units to the right must turn
    // x, and 5 units below must turn y.
    const engine::Vector3 own = actor->transform()->position();
    engine::Collision side;
    side.contacts.push_back({own + engine::Vector3(5, 0, 0), {}, nullptr, nullptr});
    runner->SendTypedEvent("CollideWith", side);
    EXPECT_FLOAT_EQ(move->moveDirection.value().x, -1.0f) << "a side contact turns x";
    EXPECT_FLOAT_EQ(move->moveDirection.value().y, 1.0f);
    engine::Collision below;
    below.contacts.push_back({own + engine::Vector3(0, -5, 0), {}, nullptr, nullptr});
    // No time passes between the two events, so this one falls inside the cooldown begun by the
    // first, although it concerns the other axis.
    runner->SendTypedEvent("CollideWith", below);
    EXPECT_FLOAT_EQ(move->moveDirection.value().y, 1.0f) << "within flipcd nothing turns";
    Play(0.6f);
    // The point was built from the earlier position. The actor has since moved left and up, so the
    // point is still further off in y than in x and counts as a contact from below.
    runner->SendTypedEvent("CollideWith", below);
    EXPECT_FLOAT_EQ(move->moveDirection.value().y, -1.0f);
    // One untyped argument is not a contact record.
    runner->SendEvent("CollideWith", engine::bt::BoxedValue(1.0f));
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
}

TEST_F(MoveTasksTest, MoveTurnsBackFromAWallItRunsInto) {
    // The actor's own contact sends the event: a tree's Move hears it.
    MonsterController* actor = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    auto* wall = engine::GameObject::Create("Block");
    wall->layer = engine::LayerMask::NameToLayer("Wall");
    wall->transform()->SetPosition({12.0f, 0.0f, 0.0f});
    // The box is 2 wide around x = 12, so its near face is at x = 11, the limit checked below. It
    // is 40 tall and deep, so the actor meets it head on.
    wall->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 40.0f, 40.0f});
    nlohmann::json node = {{"class", "Move"}, {"source", Bound("SourceMonster")},
                           {"moveDirection", {{"x", 1.0f}, {"y", 0.0f}, {"z", 0.0f}}}, {"waitTime", -1.0f}, {"flipcd", 0.2f}};
    auto* runner = Run(actor, Tree(node));
    auto* move = runner->FindTask<tasks::Move>();
    ASSERT_NE(move, nullptr);
    float nearest = 0.0f;
    // The loop ends when the direction turns. The cap of 240 frames makes a missed contact a
    // failed expectation instead of an endless loop.
    for (int frame = 0; frame < 240 && move->moveDirection.value().x > 0.0f; ++frame) {
        app.Frame();
        nearest = std::max(nearest, actor->transform()->position().x);
    }
    EXPECT_FLOAT_EQ(move->moveDirection.value().x, -1.0f) << "the wall's contact turned it";
    EXPECT_LT(nearest, 11.0f) << "it never passed into the wall";
    Play(0.5f);
    EXPECT_LT(actor->transform()->position().x, nearest) << "and it walks away";
}

TEST_F(MoveTasksTest, ABomberHeadsForANearClosedDoorRatherThanItsTarget) {
    struct Case {
        const char* what;
        float doorSqr;    // squared distance of the door from the actor
        bool firm;
        bool open;
        bool headsForDoor;
    };
    // The target stands at squared distance 9000; doors count under 5000.
    const Case cases[] = {
        {"a near closed door", 4000.0f, false, false, true},
        {"a door beyond the near distance", 6000.0f, false, false, false},
        {"a firm door", 4000.0f, true, false, false},
        {"an open door", 4000.0f, false, true, false},
    };
    for (const Case& c : cases) {
        MonsterController* actor = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
        // The target is on the y axis and the door on the x axis, at right angles seen from the
        // actor, so one component of the direction tells which of the two was chosen.
        MonsterController* prey = Spawn(kSlime, Stand::Help, MonsterController::Type::Default,
                                        {0.0f, std::sqrt(9000.0f), 0.0f});
        auto* door = engine::GameObject::Create("Door", room->transform())->AddComponent<RoomEntrance>();
        // The table holds squared distances, so the root gives the coordinate: 4000 is about 63.2
        // units away and 6000 about 77.5. Both are nearer than the target at about 94.9, so
        // distance to the target alone does not explain the choice.
        door->transform()->SetPosition({std::sqrt(c.doorSqr), 0.0f, 0.0f});
        door->firm = c.firm;
        door->SetOpen(c.open);
        room->rightEntrance = door;
        nlohmann::json node = {{"class", "MoveToNearestTargetOrEntrance"}, {"source", Bound("SourceMonster")},
                               {"target", Bound("TargetMonster")}, {"moveDirection", {{"x", 0}, {"y", 0}, {"z", 0}}}};
        auto* runner = Run(actor, Tree(node), prey);
        app.Frame();
        const engine::Vector3 dir = runner->FindTask<tasks::MoveToNearestTargetOrEntrance>()->moveDirection.value();
        if (c.headsForDoor) EXPECT_NEAR(dir.x, 1.0f, 1e-3f) << c.what;
        else EXPECT_NEAR(dir.y, 1.0f, 1e-3f) << c.what << ": toward the target";
        // Each case spawns its own trio; the old one is destroyed and a frame played, so that no
        // earlier actor or door takes part in the next case.
        engine::Destroy(actor->gameObject());
        engine::Destroy(prey->gameObject());
        engine::Destroy(door->gameObject());
        app.Frame();
    }
}

TEST_F(MoveTasksTest, ABomberKeepsTheRoomItWasLoadedInAndFailsWithoutOne) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    nlohmann::json node = {{"class", "MoveToNearestTargetOrEntrance"}, {"source", Bound("SourceMonster")},
                           {"target", Bound("TargetMonster")}};
    Room* loadedIn = room;
    // Run gets no target here, and the room has been given no door, so the node has nothing to
    // head for and still succeeds.
    auto* runner = Run(actor, Tree(node));
    app.Frame();
    auto* task = runner->FindTask<tasks::MoveToNearestTargetOrEntrance>();
    EXPECT_EQ(task->room.get(), loadedIn);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success) << "no target, no door: it stands";
    EXPECT_EQ(actor->GetMoveDir(), engine::Vector3());

    MonsterController* lost = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    // Must come before the tree is run on the second actor, since the node takes its room when it
    // is loaded.
    run->curX = -100;  // off the grid: no current room
    auto* alone = Run(lost, Tree(node));
    app.Frame();
    EXPECT_EQ(alone->lastResult(), TaskStatus::Failure) << "loaded outside a room";
}

TEST_F(MoveTasksTest, MoveWaitIgnoresAPause) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    nlohmann::json node = {{"class", "Move"}, {"source", Bound("SourceMonster")},
                           {"moveDirection", {{"x", 1.0f}, {"y", 0.0f}, {"z", 0.0f}}}, {"waitTime", 1.0f}};
    auto* runner = Run(actor, Tree(node));
    app.Frame();
    Play(0.5f);
    // The argument asks for a pause, so that EnableBehavior resumes the running node instead of
    // starting it afresh.
    runner->DisableBehavior(true);
    Play(5.0f);
    runner->EnableBehavior();
    // 0.5 s before the pause and 0.4 s after it make 0.9 s, short of the 1 s wait; the 0.2 s that
    // follow bring it to 1.1 s. Counting the 5 s pause would have ended the node already.
    Play(0.4f);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running) << "0.9 s of unpaused time";
    Play(0.2f);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
}

} // namespace
} // namespace game
