// Moving the player's team between the rooms of a floor, over real frames:
// what a move refuses, where the team lands and what it fires.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomFixture.h"
#include "game/player/PlayerFixture.h"
#include "game/run/CameraController.h"
#include "game/ui/hud/GameUI.h"

namespace game {
namespace {

using P = GameManager::EnterInitPos;
using When = Ability::When;

// Sets the player's team on top of a generated floor. The tests share one pattern: build a floor
// with Floor, enter a first room, then move and compare the team's model position, the rooms'
// active flags and the run's current and previous cell.
class RoomNavigationTest : public testing::PlayerTeamFixture<testing::RoomFixture> {
protected:
    // An ASSERT in a void helper only leaves the helper. With a wrong room count the test is
    // marked as failed, but its body still goes on after the call.
    void Floor(int w, int h) {
        rooms = BuildFloor(w, h, 5, 1);
        ASSERT_EQ(rooms.size(), static_cast<size_t>(w * h));
    }
    Room* At(int x, int y) const { return run->RoomAt(x, y); }
    engine::Vector3 ModelAt() const { return first->transform()->position(); }
    static engine::Vector3 Door(const RoomEntrance* door) { return door->transform()->position(); }
    // Compares x and y within 0.001 and leaves z out, so a difference in depth does not fail a
    // check.
    static void Near(const engine::Vector3& a, const engine::Vector3& b, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    }

    // On a floor of one row the index equals the cell's x: on a 2 by 1 floor rooms[1] belongs to
    // cells[1][0].
    std::vector<Room*> rooms;
};

// Each case breaks one condition of EnterRoom, tries the move and repairs the condition again, so
// the next case starts from the same state. The checks then show that a refused move left the cell
// numbers, the active rooms, the room's monster list and the team's position alone.
TEST_F(RoomNavigationTest, AMoveIsRefusedInOrderAndChangesNothing) {
    Floor(2, 1);
    ASSERT_TRUE(run->EnterRoom(0, 0));
    const engine::Vector3 stood = ModelAt();
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        int x, y;
        bool force;
    };
    // Must outlive the case list: the lambdas of the empty grid case hold it by reference, one to
    // store the cells before they are cleared, the other to put them back.
    GameManager::Grid kept;
    const std::vector<Case> cases = {
        {"the current cell without force", [] {}, [] {}, 0, 0, false},
        {"no live fighting monster", [&] { player->SetHP(0); }, [&] { player->SetHP(100); }, 1, 0, false},
        {"off the floor", [] {}, [] {}, 2, 0, false},
        {"below the floor", [] {}, [] {}, 0, -1, true},
        {"an empty grid", [&] { kept = run->cells; run->cells.clear(); }, [&] { run->cells = kept; }, 1, 0, false},
        {"a cell without a room", [&] { run->cells[1][0].room = nullptr; }, [&] { run->cells[1][0].room = rooms[1]; },
         1, 0, false},
        {"a room still generating", [&] { rooms[1]->ready = false; }, [&] { rooms[1]->ready = true; }, 1, 0, false},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_FALSE(run->EnterRoom(c.x, c.y, P::Auto, c.force)) << c.name;
        // Repaired before the checks, so that a failed check still leaves a whole floor for the
        // next case.
        c.undo();
        EXPECT_EQ(run->curX, 0) << c.name;
        // The first entry had no cell before it, which leaves -1 here. A refusal that came after
        // the previous cell had been stored would show as 0.
        EXPECT_EQ(run->preX, -1) << c.name;
        EXPECT_TRUE(rooms[0]->active) << c.name;
        EXPECT_FALSE(rooms[1]->active) << c.name;
        EXPECT_TRUE(rooms[0]->HasMonster(first)) << c.name;
        Near(ModelAt(), stood, c.name);
    }
    // A dead player with the current cell: the first test already refuses.
    player->SetHP(0);
    EXPECT_FALSE(run->EnterRoom(0, 0, P::Auto, true));
    EXPECT_TRUE(rooms[0]->HasMonster(first)) << "a forced move of a beaten team changes nothing either";
}

// Walks a closed loop over the 2 by 2 floor: (0,0), (1,0), (1,1), (0,1) and back to (0,0). Each
// step enters through another side, so the four doors are covered in one walk. The order of the
// cases matters, as each starts in the room the one before it reached.
TEST_F(RoomNavigationTest, AutoLandsBesideTheDoorOfTheSideItCameFrom) {
    Floor(2, 2);
    // The first entry of a floor of several cells lands 20 below the room's centre.
    ASSERT_TRUE(run->EnterRoom(0, 0));
    Near(ModelAt(), At(0, 0)->transform()->position() + engine::Vector3(0, -20, 0), "first entry");
    Near(player->GetFaceDir(), engine::Vector3(0, -1, 0), "first entry faces down");
    struct Case {
        int x, y;
        std::function<RoomEntrance*(Room&)> door;
        engine::Vector3 offset;
        engine::Vector3 facing;
        const char* name;
    };
    const std::vector<Case> cases = {
        {1, 0, [](Room& r) { return r.leftEntrance.get(); }, {10, 0, 0}, {1, 0, 0}, "moving right: beside the left door"},
        {1, 1, [](Room& r) { return r.downEntrance.get(); }, {0, 10, 0}, {0, 1, 0}, "moving up: above the down door"},
        {0, 1, [](Room& r) { return r.rightEntrance.get(); }, {-10, 0, 0}, {-1, 0, 0}, "moving left: beside the right door"},
        {0, 0, [](Room& r) { return r.topEntrance.get(); }, {0, -10, 0}, {0, -1, 0}, "moving down: below the top door"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run->EnterRoom(c.x, c.y)) << c.name;
        RoomEntrance* door = c.door(*At(c.x, c.y));
        ASSERT_TRUE(door) << c.name;
        // The offset is 10 units from the door into the room, in the direction the player then
        // faces. Moving right lands at the left door plus (10, 0) and faces (1, 0).
        Near(ModelAt(), Door(door) + c.offset, c.name);
        Near(player->transform()->position(), ModelAt(), "the actor stands on its model");
        Near(player->GetFaceDir(), c.facing, c.name);
        EXPECT_TRUE(At(c.x, c.y)->HasMonster(first)) << c.name;
        EXPECT_TRUE(At(c.x, c.y)->active) << c.name;
    }
}

TEST_F(RoomNavigationTest, TheCameraFollowsThePlayerIntoEachRoom) {
    Floor(2, 1);
    CameraController* rig = run->camera.get();
    ASSERT_NE(rig, nullptr);
    // Set away from 1 before the entry, since otherwise the reset could not be seen.
    rig->sizeScale = 2.0f;
    ASSERT_TRUE(run->EnterRoom(0, 0));
    EXPECT_EQ(rig->targetToFollow.get(), player->transform());
    EXPECT_FLOAT_EQ(rig->sizeScale, 1.0f) << "each entry resets the zoom";
    ASSERT_TRUE(run->EnterRoom(1, 0));
    // The rig needs time to reach the player, so three seconds are played and the position is then
    // checked within a whole unit instead of exactly.
    app.RunFor(3.0f);
    // With a separate follow transform that one is measured; without it, the rig's own transform.
    const engine::Vector3 rigAt = rig->followTransform ? rig->followTransform->position() : rig->transform()->position();
    EXPECT_NEAR(rigAt.x, player->transform()->position().x, 1.0f) << "the rig glides onto the player";
    EXPECT_NEAR(rigAt.y, player->transform()->position().y, 1.0f);
}

TEST_F(RoomNavigationTest, WithoutTheDoorOfItsSideAutoTakesAnyDoorAndWithoutDoorsTheCentre) {
    Floor(3, 1);
    ASSERT_TRUE(run->EnterRoom(2, 0));
    // The middle room loses its right door: the move from the right lands at the door it has left.
    engine::Destroy(rooms[1]->rightEntrance->gameObject());
    // A frame runs between the destroy and the move. The generator's flag is cleared as well, so
    // that the entrance object and the generator agree that the right door is gone.
    app.Frame();
    rooms[1]->GetGenerator()->toRight = false;
    ASSERT_TRUE(rooms[1]->leftEntrance);
    ASSERT_TRUE(run->EnterRoom(1, 0));
    Near(ModelAt(), Door(rooms[1]->leftEntrance.get()) + engine::Vector3(10, 0, 0), "the one door it has");
    Near(player->GetFaceDir(), engine::Vector3(1, 0, 0), "facing as that door");
    // A room generated without doors: a random door is its centre.
    rooms[1]->GetGenerator()->toLeft = false;
    // Force is needed because (1,0) is already the current cell. The left entrance object still
    // exists here and only the generator's flag was cleared, so the landing at the centre shows
    // that the random choice goes by the flags.
    ASSERT_TRUE(run->EnterRoom(1, 0, P::RandomEntrance, true));
    Near(ModelAt(), rooms[1]->transform()->position() + engine::Vector3(0, -20, 0), "no door: the centre");
    Near(player->GetFaceDir(), engine::Vector3(0, -1, 0), "facing down");
    // Any other spot value lands at the world origin.
    ASSERT_TRUE(run->EnterRoom(0, 0, static_cast<P>(9), false));
    Near(ModelAt(), engine::Vector3(), "the world origin");
}

TEST_F(RoomNavigationTest, ChangeAndExploreTriggersFireOnceAndNotForAForcedReEntry) {
    Floor(2, 1);
    // Added before the first entry, so that its counts cover the whole test and the zero after the
    // source room means something.
    testing::TriggerRecorder* heard = AddRecorder(player);
    // The type has to be set before the room is entered, because the explore trigger counted below
    // is the one for skill rooms.
    run->cells[1][0].type = GameManager::RoomType::Skill;
    // The floor's first entry: the source cell is current already.
    run->curX = run->sourcePoint.x = 0;
    run->curY = run->sourcePoint.y = 0;
    ASSERT_TRUE(run->EnterSourceRoom());
    EXPECT_EQ(run->preX, 0) << "the previous cell is the source cell itself";
    EXPECT_EQ(heard->Count(When::OnPlayerChangeRoom), 0);
    ASSERT_TRUE(run->EnterRoom(1, 0));
    EXPECT_EQ(heard->Count(When::OnPlayerChangeRoom), 1);
    EXPECT_EQ(heard->Count(When::OnPlayerExploredSkillRoom), 1);
    EXPECT_TRUE(run->cells[1][0].explored);
    EXPECT_TRUE(run->cells[0][0].discover) << "the neighbours are discovered";
    // Forced into the same cell: left and entered again, nothing fired.
    ASSERT_TRUE(run->EnterRoom(1, 0, P::Auto, true));
    // The forced re-entry leaves cell 1 and enters cell 1, so the previous cell equals the current
    // one.
    EXPECT_EQ(run->preX, 1);
    EXPECT_TRUE(rooms[1]->HasMonster(first));
    EXPECT_TRUE(rooms[1]->active);
    EXPECT_EQ(heard->Count(When::OnPlayerChangeRoom), 1);
    EXPECT_EQ(heard->Count(When::OnPlayerExploredSkillRoom), 1) << "only the first entry explores";
}

TEST_F(RoomNavigationTest, TheFloorsFirstEntryShowsTheTeamAndTheFloorTitle) {
    Floor(2, 1);
    engine::GameObject* screen = engine::GameObject::Create("GameUI");
    GameUI* ui = screen->AddComponent<GameUI>();
    run->save->curLevel = 1;
    run->save->curFloor = 2;
    run->sourcePoint = {1, 0};
    run->targetPoint = {0, 0};
    run->curX = 1;
    run->curY = 0;
    // The model is hidden and the player disabled by hand, so that the two checks after the entry
    // can pass only if the entry turns them on.
    first->gameObject()->SetActive(false);
    player->SetEnabled(false);
    ASSERT_TRUE(run->EnterSourceRoom());
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(player->enabled());
    // The title is made of level and floor: curLevel 1 and curFloor 2 give "1-2".
    EXPECT_EQ(ui->sceneText, "1-2");
    EXPECT_EQ(run->SourceRoom(), rooms[1]);
    // Cell (5,5) lies outside the 2 by 1 grid; the answer is the None type instead of a read past
    // the grid.
    EXPECT_EQ(run->GetTypeOfRoomAt({5, 5}), GameManager::RoomType::None);
    // Right after it the previous cell is the source cell: going back is refused, the team comes back.
    ASSERT_TRUE(run->EnterPreviousRoom());
    app.Frame();
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "hidden while the move waits";
    // EnterPreviousRoom has already returned true while the move is still waiting. After 1.1
    // seconds the wait is over and the team is shown again, still in cell 1.
    app.RunFor(1.1f);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(run->curX, 1);
    // The target room: the team appears there; not for a beaten team.
    ASSERT_TRUE(run->EnterTargetRoom());
    EXPECT_EQ(run->curX, 0);
    player->Kill(nullptr);
    EXPECT_FALSE(run->EnterTargetRoom());
}

} // namespace
} // namespace game
