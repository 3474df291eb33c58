// Rooms built from their layouts on worker threads and consumed on the main
// thread in grid order.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/dungeon/FightRoom.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomLayoutStream.h"
#include "game/dungeon/TerrainCells.h"
#include "game/dungeon/Wall.h"
#include "game/dungeon/RoomFixture.h"

namespace game {
namespace {

using Kind = VoxelSetting::VoxelType;

// Runs the room build along two routes. Most floor tests go through BuildFloor, which queues each
// room's build on the shared worker pool and steps frames until the callbacks have filled
// readyOrder, or 600 frames have passed. Tests about single cells go through BuildPlan, which
// hands a plan straight to InitRoom, so no layout is drawn and no callback is waited for. In both,
// flat arrays such as walls and grounds are indexed x + y * width.
class RoomBuildTest : public testing::RoomFixture {};

TEST_F(RoomBuildTest, AWholeFloorOfSampleRoomsIsReadyInGridOrder) {
    const std::vector<Room*> rooms = BuildFloor(3, 3, 11, 8);
    // BuildFloor returns every room even when it gives up waiting, so a short readyOrder means
    // unfinished builds, and the checks below would be pointless.
    ASSERT_EQ(readyOrder.size(), rooms.size());
    EXPECT_EQ(readyOrder, rooms) << "the callbacks come in grid order, whatever order the workers finish in";
    for (Room* r : rooms) {
        SCOPED_TRACE(r->file);
        EXPECT_TRUE(r->Ready());
        EXPECT_TRUE(r->room) << "a layout was drawn";
        EXPECT_FALSE(r->gameObject()->activeSelf()) << "hidden until entered";
        // BuildFloor sets each generator to 15 by 10, so full ground is 15 * 10 = 150 cells.
        EXPECT_EQ(r->grounds.size(), 150u);
        EXPECT_FALSE(r->validPositions.empty());
        for (const auto& cell : r->validPositions) {
            // Cells run from 0 to 14 across and 0 to 9 up, which leaves 1 to 13 and 1 to 8 inside
            // the border.
            EXPECT_TRUE(cell.x >= 1 && cell.y >= 1 && cell.x <= 13 && cell.y <= 8) << "never a border cell";
        }
        EXPECT_TRUE(r->walls[0]) << "the corner is a bound wall";
        EXPECT_FALSE(r->mons.empty()) << "the monster cells drew monsters";
        for (const auto& m : r->mons) EXPECT_EQ(m->Controller()->room.get(), r);
        // Doors towards every neighbour, on the middle of each side.
        EXPECT_EQ(static_cast<bool>(r->leftEntrance), r->position.x > 0);
        // y grows towards the top, so on a floor three high the rooms at y 0 and 1 have a
        // neighbour above and those at y 2 have none.
        EXPECT_EQ(static_cast<bool>(r->topEntrance), r->position.y < 2);
        // Rooms at y 0 have nothing below and skip this block. For the others the door stands in
        // column 15 / 2 = 7 of the bottom row, on layer 1.
        if (RoomEntrance* down = r->downEntrance.get()) {
            EXPECT_EQ(down->dir(), RoomEntrance::Dir::ToDown);
            EXPECT_EQ(r->PositionToPoint(down->transform()->localPosition()), engine::Vector3Int(7, 0, 1));
            EXPECT_TRUE(down->open());
        }
    }
}

// The layouts leave the middle of every side open; where the floor gives no
// door the gap is walled, so nothing walks out of the room.
TEST_F(RoomBuildTest, ASideWithoutADoorIsWalledWhereTheDoorWouldStand) {
    const std::vector<Room*> rooms = BuildFloor(2, 1, 11, 1);
    ASSERT_EQ(rooms.size(), 2u);
    const Room& left = *rooms[0];
    ASSERT_TRUE(left.rightEntrance);
    EXPECT_FALSE(left.leftEntrance || left.topEntrance || left.downEntrance);
    const auto wallAt = [&](int x, int y) {
        // The flat index of the top gap (7, 9) is 7 + 9 * 15 = 142.
        const Wall* wall = left.walls[static_cast<size_t>(x + y * left.Width())].get();
        return wall != nullptr;
    };
    // In a room 10 high the side gaps are in row 4, the lower of the two middle rows.
    EXPECT_TRUE(wallAt(0, 4)) << "left";
    EXPECT_TRUE(wallAt(7, 0)) << "bottom";
    EXPECT_TRUE(wallAt(7, 9)) << "top";
    EXPECT_FALSE(wallAt(14, 4)) << "the door's cell holds the door";
    // The step goes from the inner cell beside the gap into the gap itself.
    EXPECT_TRUE(left.CheckForCollision({1, 4}, {0, 4}, false)) << "the path search sees the wall";
}

// BuildFloor reseeds both the global generator and the run's own from the same seed, so the worker
// count is the one input that differs between the two floors.
TEST_F(RoomBuildTest, TheSameSeedBuildsTheSameRoomsWithOneOrEightWorkers) {
    std::vector<std::string> one, eight;
    for (Room* r : BuildFloor(3, 3, 5, 1)) {
        one.push_back(Signature(*r));
        // The signature is a plain string, so it outlives the room it was taken from.
        engine::Destroy(r->gameObject());
    }
    // A frame lets the first floor's destroyed objects go before the second floor is built.
    app.Frame();
    for (Room* r : BuildFloor(3, 3, 5, 8)) eight.push_back(Signature(*r));
    ASSERT_EQ(one.size(), 9u);
    EXPECT_EQ(one, eight);
    EXPECT_NE(one.front().find("m"), std::string::npos);
}

TEST_F(RoomBuildTest, ABrokenLayoutReportsAFailureAndTheFloorStillGetsReady) {
    auto layout = std::make_shared<RoomSetting>();
    // The entry after 11 is "x", which cannot be read as a number, so the layout fails while it is
    // being parsed.
    layout->bin = AssetRef<engine::TextAsset>(std::make_shared<engine::TextAsset>(RoomLayoutStream::Write("\t11,x,")));
    auto variety = std::make_shared<RoomSetting::Variety>();
    variety->connection = std::make_shared<RoomSetting::Variety::Connection>();
    variety->connection->toLeft = variety->connection->toRight = variety->connection->toTop = variety->connection->toDown = true;
    layout->variety = {variety};
    auto lottery = std::make_shared<RoomLotterySetting>();
    lottery->selects.resize(1);
    // The broken layout is the lottery's single entry, so the draw has nothing else to land on.
    lottery->selects[0].probability = 1;
    lottery->selects[0].room = AssetRef<RoomSetting>(layout);
    // The capture has to exist before the build is requested, or the error could be logged before
    // anything listens.
    engine::LogCapture log;
    Room* r = engine::Instantiate(*engine::Resources::Load<engine::Template>("Templates/Rooms/Room"))->GetComponent<Room>();
    r->lottery = AssetRef<RoomLotterySetting>(lottery);
    r->position = engine::Vector2Int(2, 1);
    int ready = 0;
    // Counting instead of setting a flag also catches a callback that comes twice.
    r->GenerateRoom([&ready] { ++ready; });
    // A single frame, with no wait on the pool before it: the frame has to collect the result
    // itself, even if the worker has not finished.
    app.Frame();
    EXPECT_EQ(ready, 1) << "consumed on the first frame after the request, however slow the worker";
    EXPECT_TRUE(r->Ready());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "room build failed at (2, 1)")) << "the room is named";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is no tile index"));
}

// The fixture's plain room carries no RoomGenerator, so the lookup gives null and logs an error.
TEST_F(RoomBuildTest, WithoutAGeneratorTheRoomSaysSo) {
    engine::LogCapture log;
    EXPECT_EQ(room->GetGenerator(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "room generator is required"));
}

TEST_F(RoomBuildTest, CellsOfAPlan) {
    engine::LogCapture log;
    // In editorMap the third index is the layer: 0 is ground, 1 is what stands on it. The fill map
    // has a single layer. Every cell not drawn here keeps its default and becomes plain ground.
    Room* r = BuildPlan(6, 5, [](RoomData& plan) {
        plan.editorMap.at(2, 2, 1) = Kind::SolidWall;
        plan.editorMap.at(3, 2, 0) = Kind::DontFill;  // Dummp: the sample catalogue has none
        plan.editorMap.at(1, 1, 1) = Kind::DontFill;  // stays empty and free
        plan.editorMap.at(4, 3, 0) = Kind::Hole;
        plan.fillMap.at(4, 1) = Kind::HollowWall;
    });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid voxel type: Dummp"));
    // Cell (3, 2) in a plan 6 wide is index 3 + 2 * 6 = 15.
    EXPECT_FALSE(r->grounds[3 + 2 * 6]) << "no ground where the catalogue had nothing";
    EXPECT_TRUE(r->grounds[1 + 1 * 6]);
    EXPECT_TRUE(r->walls[2 + 2 * 6]);
    EXPECT_TRUE(r->walls[4 + 1 * 6]) << "the fill on an empty layer-1 cell";
    EXPECT_TRUE(r->holes[4 + 3 * 6]);
    // Counts matches instead of just finding one, so a free cell listed twice would fail the check
    // for 1.
    const auto free = [r](int x, int y) {
        return std::count(r->validPositions.begin(), r->validPositions.end(), engine::Vector2Int(x, y));
    };
    EXPECT_EQ(free(1, 1), 1) << "DontFill on plain ground is a free cell";
    EXPECT_EQ(free(2, 2), 0);
    EXPECT_EQ(free(3, 2), 0) << "no plain ground under it";
    EXPECT_EQ(free(4, 3), 0) << "a hole under it";
    EXPECT_EQ(free(0, 2), 0);
    // The numbers fit cells 10 units apart, centred on the room: x is (0 - 5 / 2.0) * 10 = -25 and
    // y is (0 - 4 / 2.0) * 10 = -20, with layer 1 at z -10.
    EXPECT_EQ(r->PointToPosition(0, 0, 1), engine::Vector3(-25.0f, -20.0f, -10.0f));
    EXPECT_EQ(r->PositionToPoint(-25.0f, -20.0f, -10.0f), engine::Vector3Int(0, 0, 1));
}

TEST_F(RoomBuildTest, ASecondObjectForATakenCellLeavesNothingStray) {
    Room* r = BuildPlan(5, 5, nullptr);
    engine::GameObject* first = r->CreateVoxelAt(Kind::SolidWall, 2, 2, 1);
    ASSERT_TRUE(first);
    // Taken after the first wall is in place, so any leftover of the refused second one would
    // raise the count.
    const int children = r->GetGenerator()->transform()->childCount();
    EXPECT_EQ(r->CreateVoxelAt(Kind::SolidWall, 2, 2, 1), nullptr);
    EXPECT_EQ(r->GetGenerator()->transform()->childCount(), children);
    EXPECT_EQ(r->voxels.at(engine::Vector3Int(2, 2, 1)).get(), first);
}

TEST_F(RoomBuildTest, BonusesAddUpForTheRunsRank) {
    Room* r = BuildPlan(3, 3, nullptr);
    // A planned room draws no layout, so the test supplies the setting that holds the bonuses.
    r->room = std::make_shared<RoomSetting>();
    for (const std::vector<int32_t>& values : {std::vector<int32_t>{1, 2, 3}, std::vector<int32_t>{10}, std::vector<int32_t>{}}) {
        auto bonus = std::make_shared<RoomSetting::Bonus>();
        bonus->name = "coin";
        bonus->value = values;
        r->room->bonus.push_back(bonus);
    }
    // The rank is an index from 0. At rank 1 the three arrays give 2, 10 (past its end, so the
    // last value) and nothing for the empty one: 12 in all.
    run->save->curRank = 1;
    EXPECT_EQ(r->GetBonus("coin"), 12);
    // Rank 7 is past every array, so they give 3 + 10 + 0 = 13.
    run->save->curRank = 7;
    EXPECT_EQ(r->GetBonus("coin"), 13) << "a rank beyond an array takes its last value";
    EXPECT_EQ(r->GetBonus("other"), 0);
}

} // namespace
} // namespace game
