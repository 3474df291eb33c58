// Doors over real frames: looks, sides, touches that move the player,
// hits, and the golden, hidden and polluted kinds.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomFixture.h"

namespace game {
namespace {

using Dir = RoomEntrance::Dir;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

// The player's actor as the contact handling sees it.
class Walker : public MonsterController {
public:
    // This answer is the one difference from a plain MonsterController, and it makes a touch on a
    // door count as the player's.
    bool IsPlayer() const override { return true; }
};

// Most door tests start from TwoRooms, which leaves the player's cell at (0, 0) with its fight
// over and the door to (1, 0) open. A test then either puts a Walker on a built door and runs
// frames so that physics reports the touch, or swaps in a special door with ReplaceRight and calls
// its methods directly. The outcome is read from the run: curX and preX for moves, cells for
// discovery.
class RoomEntranceTest : public testing::RoomFixture {
protected:
    // Two sample rooms side by side, the left one entered.
    void TwoRooms() {
        rooms = BuildFloor(2, 1, 5, 1);
        // A failed ASSERT in a helper leaves only the helper, not the test that called it, which
        // is why the tests check their door pointers again.
        ASSERT_EQ(rooms.size(), 2u);
        // BuildFloor leaves no cell current, so this is the floor's first entry.
        ASSERT_TRUE(run->EnterRoom({0, 0}, false));
        room = rooms[0];
        // The room's fight keeps its doors shut until no hostile is left.
        run->KillAllMonsterInCurrentRoom();
        // Gives the room's fight the frames it needs to notice that no hostile is left and open
        // the doors.
        app.RunFor(1.0f);
    }
    engine::Vector3 Middle(const Room& r) const {
        // In a 15 by 10 room this is cell (7, 5), turned from room space into world space. The
        // depth is then flattened to 0, as it is for the spawned actors.
        engine::Vector3 at = r.transform()->TransformPoint(r.PointToPosition(r.Width() / 2, r.Height() / 2, 0));
        at.z = 0.0f;
        return at;
    }
    // The player's actor standing on the door.
    Walker* WalkerOn(const RoomEntrance& door) {
        engine::Vector3 at = door.transform()->position();
        at.z = 0.0f;
        Walker* w = SpawnAs<Walker>(kSlime, Stand::Help, MonsterController::Type::Default, at);
        // The run works on its own player pointer, so the delayed moves and the check for a dead
        // player need it set.
        run->player = w;
        return w;
    }
    // A door of the given kind by hand on the room's right side, in place of the built one.
    template <class TDoor>
    TDoor* ReplaceRight(Room* r) {
        // The built door goes first, so that the side does not end up with two doors.
        if (RoomEntrance* old = r->rightEntrance.get()) engine::Destroy(old->gameObject());
        engine::GameObject* object = engine::GameObject::Create("Door", r->transform());
        auto* door = object->AddComponent<TDoor>();
        door->room = r;
        // Must be right the first time, since a door ignores any later side. The helper sets no
        // position and no trigger, so tests call Enter, OnDamage or AutoOpen on this door instead
        // of walking into it.
        door->SetDir(Dir::ToRight);
        r->rightEntrance = door;
        return door;
    }

    std::vector<Room*> rooms;
};

TEST_F(RoomEntranceTest, TheFirstAssignmentAppliesTheLooksAndLaterOnlyChanges) {
    engine::GameObject* object = engine::GameObject::Create("Door");
    auto* door = object->AddComponent<RoomEntrance>();
    door->locker = engine::GameObject::Create("Locker", object->transform());
    door->arrow = engine::GameObject::Create("Arrow", object->transform());
    // The locker starts hidden while the arrow and the trigger start on, the reverse of a closed
    // door, so the first SetOpen has something visible to change.
    door->locker->SetActive(false);
    auto* touch = object->AddComponent<engine::BoxCollider>();
    door->trigger = touch;
    EXPECT_FALSE(door->open()) << "unset reads closed";
    // open() already reads false here, yet the looks must still be applied: an unset door is not
    // the same as one set to closed.
    door->SetOpen(false);
    EXPECT_FALSE(door->arrow->activeSelf());
    EXPECT_TRUE(door->locker->activeSelf());
    EXPECT_FALSE(touch->enabled());
    door->SetOpen(true);
    EXPECT_TRUE(door->open());
    EXPECT_TRUE(door->arrow->activeSelf());
    EXPECT_FALSE(door->locker->activeSelf());
    EXPECT_TRUE(touch->enabled());
    // Changed behind the door's back: if SetOpen(true) applied the looks again, the locker would
    // be hidden once more.
    door->locker->SetActive(true);
    door->SetOpen(true);
    EXPECT_TRUE(door->locker->activeSelf()) << "the same value changes nothing";
}

TEST_F(RoomEntranceTest, TheSideIsSetOnceAndTurnsTheDoor) {
    struct Case {
        Dir side;
        float angle;
    };
    const Case cases[] = {{Dir::ToTop, 0.0f}, {Dir::ToLeft, 90.0f}, {Dir::ToDown, 180.0f}, {Dir::ToRight, 270.0f}};
    for (const Case& c : cases) {
        auto* door = engine::GameObject::Create("Door")->AddComponent<RoomEntrance>();
        door->SetDir(c.side);
        EXPECT_EQ(door->dir(), c.side);
        const float z = door->transform()->localEulerAngles().z;
        // Brings negative angles into the 0 to 360 range, so -90 compares as 270.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.angle, 0.01f) << static_cast<int>(c.side);
        // Picks a side other than the one already set, since repeating the same side would prove
        // nothing.
        door->SetDir(c.side == Dir::ToTop ? Dir::ToDown : Dir::ToTop);
        EXPECT_EQ(door->dir(), c.side) << "a second side changes nothing";
    }
    auto* odd = engine::GameObject::Create("Door")->AddComponent<RoomEntrance>();
    // A value outside the four sides is kept as it is but matches no rotation.
    odd->SetDir(static_cast<Dir>(9));
    EXPECT_EQ(odd->dir(), static_cast<Dir>(9));
    EXPECT_NEAR(odd->transform()->localEulerAngles().z, 0.0f, 0.01f) << "stored, not turned";
}

TEST_F(RoomEntranceTest, ADoorTouchedEntersTheNextRoom) {
    TwoRooms();
    RoomEntrance* door = rooms[0]->rightEntrance.get();
    ASSERT_TRUE(door);
    EXPECT_EQ(door->dir(), Dir::ToRight);
    EXPECT_TRUE(door->open());
    WalkerOn(*door);
    // The touch is reported by physics during frames, so nothing has happened until some have run.
    app.RunFor(0.2f);
    EXPECT_EQ(run->curX, 1);
    EXPECT_EQ(run->preX, 0);
    EXPECT_TRUE(rooms[1]->active);
    EXPECT_FALSE(rooms[0]->active);
}

TEST_F(RoomEntranceTest, ADoorOfARoomThatIsNotCurrentDoesNothing) {
    TwoRooms();
    RoomEntrance* back = rooms[1]->leftEntrance.get();
    ASSERT_TRUE(back);
    // The current room is rooms[0], while this door belongs to rooms[1].
    back->Enter(nullptr);
    EXPECT_EQ(run->curX, 0);
}

TEST_F(RoomEntranceTest, AFirmDoorStaysShutAndATouchDoesNotPass) {
    TwoRooms();
    RoomEntrance* door = rooms[0]->rightEntrance.get();
    ASSERT_TRUE(door);
    // TwoRooms left the door open, so it is shut again with firm set before the hit.
    door->firm = true;
    door->SetOpen(false);
    door->OnDamage();
    EXPECT_FALSE(door->open());
    WalkerOn(*door);
    app.RunFor(0.2f);
    EXPECT_EQ(run->curX, 0) << "a closed door is not passed";
    // The same closed door with only firm changed, so the opening below comes from that flag. No
    // frame runs afterwards, so the actor still standing there does not pass through.
    door->firm = false;
    door->OnDamage();
    EXPECT_TRUE(door->open()) << "a breakable door opens on a hit";
}

TEST_F(RoomEntranceTest, AHiddenDoorNeverOpensByItselfAndAHitFindsTheRoomBehind) {
    TwoRooms();
    EntranceHidden* door = ReplaceRight<EntranceHidden>(rooms[0]);
    door->SetOpen(false);
    // Cleared by hand so that the only thing that can set it again is the hit below.
    run->cells[1][0].discover = false;
    door->AutoOpen();
    EXPECT_FALSE(door->open());
    EXPECT_FALSE(run->cells[1][0].discover);
    door->OnDamage();
    EXPECT_TRUE(door->open());
    EXPECT_TRUE(run->cells[1][0].discover) << "the room behind it is discovered";
    // DiscoverRoom returns whether it changed anything, so a known cell and a cell outside the 2
    // by 1 floor both give false.
    EXPECT_FALSE(run->DiscoverRoom({1, 0})) << "already discovered";
    EXPECT_FALSE(run->DiscoverRoom({5, 0})) << "off the grid";
}

TEST_F(RoomEntranceTest, AGoldenDoorLeavesPlainOpenDoorsOnBothSidesAndMovesThePlayer) {
    TwoRooms();
    EntranceGolden* golden = ReplaceRight<EntranceGolden>(rooms[0]);
    golden->SetOpen(true);
    app.Frame();
    // The Ref reads as empty once its object is destroyed, where the raw pointer would dangle.
    const engine::Ref<EntranceGolden> kept(golden);
    RoomEntrance* oldBack = rooms[1]->leftEntrance.get();
    ASSERT_TRUE(oldBack);
    // Passing a golden door swaps both ends of the passage: this side's door and the one facing it
    // in the next room are replaced by new ones before the call returns.
    golden->Enter(nullptr);
    EXPECT_EQ(run->curX, 1);
    RoomEntrance* front = rooms[0]->rightEntrance.get();
    RoomEntrance* back = rooms[1]->leftEntrance.get();
    ASSERT_TRUE(front);
    ASSERT_TRUE(back);
    EXPECT_NE(front, golden);
    // The old pointer is only compared by address and not followed, because its door has been
    // replaced.
    EXPECT_NE(back, oldBack);
    EXPECT_EQ(dynamic_cast<EntranceGolden*>(front), nullptr);
    EXPECT_TRUE(front->open());
    EXPECT_TRUE(back->open());
    EXPECT_EQ(front->dir(), Dir::ToRight);
    EXPECT_EQ(back->dir(), Dir::ToLeft);
    EXPECT_EQ(front->room.get(), rooms[0]);
    EXPECT_EQ(back->room.get(), rooms[1]);
    // Destroyed objects go when a frame runs, so the Ref is checked after one.
    app.Frame();
    EXPECT_FALSE(kept) << "the golden door is gone";
}

TEST_F(RoomEntranceTest, APollutedDoorOpensWhileTheFloorsDamageStaysWithinTheRequirement) {
    TwoRooms();
    EntrancePolluted* door = ReplaceRight<EntrancePolluted>(rooms[0]);
    door->damageTakenText = engine::GameObject::Create("Taken", door->transform())->AddComponent<engine::Text>();
    run->save->totalFloor = 1;
    run->save->damageTakenFloors.clear();
    // Worked out from the level's own curve at floor 1, matching totalFloor above, so the test
    // holds when the setting is tuned.
    const int require = static_cast<int>(std::floor(
        run->GetLevelSetting().pollutedEntranceOpenRequireCurve.Evaluate(1.0f)));
    door->AutoOpen();
    // With no damage recorded the total is 0, which passes when the limit is 0 or more; a negative
    // limit would keep the door shut.
    EXPECT_EQ(door->open(), require >= 0);
    EXPECT_EQ(door->damageTakenText->text(), "0");
    run->save->damageTakenFloors = {require + 1};
    // OnActive checks the damage again and can shut a door that was open. If the limit were 3, a
    // total of 4 shuts it and a total of 3, tried next, opens it.
    door->OnActive();
    EXPECT_FALSE(door->open()) << "more damage than the floor allows";
    EXPECT_EQ(door->damageTakenText->text(), std::to_string(require + 1));
    run->save->damageTakenFloors = {require};
    door->AutoOpen();
    EXPECT_TRUE(door->open());
    // The sound belongs to the door's frame step, not to AutoOpen, so opened is only checked after
    // a frame.
    app.Frame();
    EXPECT_TRUE(door->opened) << "the open sound has played";
}

TEST_F(RoomEntranceTest, TheDelayedEntryHidesTheTeamAndEntersASecondLater) {
    TwoRooms();
    Walker* w = WalkerOn(*rooms[0]->rightEntrance.get());
    // Left on the door, the actor would pass through by touch at once and hide what the delayed
    // move does.
    w->monster->transform()->SetPosition(Middle(*rooms[0]));  // away from the doors
    // There is no cell at x -1, so the request is refused and no move is left waiting.
    EXPECT_FALSE(run->EnterRoomWithDelay(-1, 0));
    ASSERT_TRUE(run->EnterRoomWithDelay(1, 0));
    app.Frame();
    EXPECT_FALSE(w->monster->gameObject()->activeSelf()) << "hidden while the move waits";
    EXPECT_EQ(run->curX, 0);
    // Longer than the one-second wait, so the move is done and the team is shown again.
    app.RunFor(1.2f);
    EXPECT_TRUE(w->monster->gameObject()->activeSelf());
    EXPECT_EQ(run->curX, 1);
    // Going back uses the same delay, hence the second wait before curX is read.
    ASSERT_TRUE(run->EnterPreviousRoom());
    app.RunFor(1.2f);
    EXPECT_EQ(run->curX, 0) << "back to the previous cell";
}

TEST_F(RoomEntranceTest, ADeadPlayerIsNotMovedWithDelay) {
    TwoRooms();
    Walker* w = WalkerOn(*rooms[0]->rightEntrance.get());
    // Cell (1, 0) exists and could be entered, so the refusal of the first move comes from the
    // player having no health.
    w->HP = 0;
    EXPECT_FALSE(run->EnterRoomWithDelay(1, 0));
    EXPECT_FALSE(run->EnterPreviousRoom());
    EXPECT_FALSE(run->EnterRoomOfType(GameManager::RoomType::Boss));
}

TEST_F(RoomEntranceTest, GetRoomsGoesRowByRowAndDiscoverAllReportsAChange) {
    rooms = BuildFloor(2, 2, 3, 1);
    // The filter accepts every cell, so only the order is tested. BuildFloor lays cells out column
    // by column, but this walk takes x first within each y: (0, 0), (1, 0), (0, 1), (1, 1).
    const auto found = run->GetRooms([](const GameManager::RoomCell&) { return true; });
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].x, 0);
    EXPECT_EQ(found[0].y, 0);
    EXPECT_EQ(found[1].x, 1);
    EXPECT_EQ(found[1].y, 0);
    EXPECT_EQ(found[2].y, 1);
    // BuildFloor has just made fresh cells and no room has been entered, so the first call has
    // something to discover.
    EXPECT_TRUE(run->DiscoverAllRooms());
    EXPECT_FALSE(run->DiscoverAllRooms()) << "nothing left to discover";
}

} // namespace
} // namespace game
