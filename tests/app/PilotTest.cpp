#include <vector>

#include <gtest/gtest.h>

#include "Pilot.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomFixture.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/Scenes.h"

namespace game::testing {
namespace {

constexpr int kSlime = 1;

// The pilot on a real floor of two sample rooms, feeding the input state
// frame by frame as the main command does.
class PilotTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        engine::InputFeed::Reset();
        rooms = BuildFloor(2, 1, 5, 1);
        ASSERT_EQ(rooms.size(), 2u);
        ASSERT_TRUE(run->EnterRoom({0, 0}, false));
        room = rooms[0];
    }

    // The player's team of two sample monsters in the middle of the room,
    // placed as the run's set-up places them.
    PlayerController* Player() {
        PlayerController* player = BuildPlayerRig(nullptr);
        run->player = player;
        const Room& r = *rooms[0];
        engine::Vector3 middle = r.transform()->TransformPoint(r.PointToPosition(r.Width() / 2, r.Height() / 2, 0));
        middle.z = 0.0f;
        for (int slot = 0; slot < 2; ++slot) {
            const auto species = GameSetting::instance()->GetMonsterTemplate(kSlime + slot);
            engine::GameObject* body = engine::Instantiate(*species, run->transform(), false);
            Monster* model = body->GetComponent<Monster>();
            if (!model) model = body->AddComponent<Monster>();
            body->transform()->SetPosition(middle);
            player->InsertMonsterTo(slot, model, true, false, false);
        }
        player->SwitchFightingMonster(0, false);
        player->SetType(MonsterController::Type::Default, true);
        player->SetStand(MonsterController::Stand::Help, true);
        player->OnReady();
        player->HealthFull(false, false);
        return player;
    }

    // One frame as the main command plays it: the pilot's answer, then the frame.
    void Fly() {
        ops.clear();
        pilot.Step(ops);
        for (const engine::InputOp& op : ops) engine::InputFeed::Feed(op);
        app.Frame();
    }

    std::vector<Room*> rooms;
    Pilot pilot;
    std::vector<engine::InputOp> ops;
};

TEST_F(PilotTest, HoldsTheAttackWhileAHostileStandsAndLetsGoOnceNone) {
    Player();
    bool hostile = false;
    for (const auto& mon : rooms[0]->Monsters())
        if (mon && mon->Controller() && mon->Controller()->stand == MonsterController::Stand::Harm) hostile = true;
    ASSERT_TRUE(hostile) << "the sample fight lottery put no hostile in the room";
    for (int i = 0; i < 5; ++i) Fly();
    EXPECT_TRUE(engine::Input::GetButton("Act1"));
    EXPECT_EQ(engine::Input::touchCount(), 1);  // the joystick's finger
    run->KillAllMonsterInCurrentRoom();
    for (int i = 0; i < 5; ++i) Fly();
    EXPECT_FALSE(engine::Input::GetButton("Act1"));
}

TEST_F(PilotTest, WalksThroughTheOpenDoorIntoTheRoomItHasNotBeenIn) {
    Player();
    run->KillAllMonsterInCurrentRoom();
    app.RunFor(1.0f);  // the cleared room opens its doors
    ASSERT_TRUE(rooms[0]->rightEntrance && rooms[0]->rightEntrance->open());
    for (int i = 0; i < 1200 && run->curX == 0; ++i) Fly();
    EXPECT_EQ(run->curX, 1);
    EXPECT_EQ(run->CurrentRoom(), rooms[1]);
}

TEST_F(PilotTest, StandsStillAndLetsGoWithoutAPlayer) {
    run->player = nullptr;
    for (int i = 0; i < 3; ++i) Fly();
    EXPECT_FALSE(engine::Input::GetButton("Act1"));
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

// A cracked wall where the right door stands, and a bomb in hand: the pilot
// walks up to it, puts the bomb carrier on the skill button, blows the wall
// open with the bomb and goes through into the room behind.
TEST_F(PilotTest, BlowsACrackedWallOpenWithABombAndEntersTheRoomBehind) {
    PlayerController* player = Player();
    run->KillAllMonsterInCurrentRoom();
    app.RunFor(1.0f);
    RoomEntrance* plain = rooms[0]->rightEntrance.get();
    ASSERT_TRUE(plain);
    engine::GameObject* wall = rooms[0]->ChangeVoxel(VoxelSetting::VoxelType::EntranceHidden, plain->gameObject());
    auto* hidden = wall ? wall->GetComponent<EntranceHidden>() : nullptr;
    ASSERT_TRUE(hidden) << "the sample catalogue has no hidden door";
    hidden->room = rooms[0];
    hidden->SetOpen(false);
    hidden->SetDir(RoomEntrance::Dir::ToRight);
    rooms[0]->rightEntrance = hidden;
    run->cells[1][0].discover = false;
    ASSERT_GT(player->AddBomb(1), 0);
    const int32_t bombs = player->BombCount();
    for (int i = 0; i < 3600 && run->curX == 0; ++i) Fly();
    EXPECT_EQ(run->curX, 1) << "still outside the hidden room";
    EXPECT_EQ(player->BombCount(), bombs - 1) << "one bomb opens the wall";
}

} // namespace
} // namespace game::testing
