// The fight cycle of built rooms and the small room kinds over real frames:
// fights on entry, the clear a frame before the doors, the music, the
// triggers the room's fight fires, stairs walked into, the vanishing
// lottery monster of the arrival room and the discovery of a hidden room.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/run/TransitUI.h"

#include "engine/render/ParticleSystem.h"
#include "game/dungeon/LotteryRooms.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomFixture.h"
#include "game/dungeon/RoomKindFixture.h"
#include "game/dungeon/StairRooms.h"
#include "game/settings/LotterySetting.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using When = Ability::When;
// Runs rooms through real application frames and checks what changes from one frame to the next.
// The fight tests build a two-room floor and enter cell (0, 0) through the run controller, then
// watch the room's flags, its right door, the track and the triggers heard by a bystander. The
// stair tests work on the single room their fixture holds as kind, which must be set up first,
// then built, then entered. Rooms act during frames, so a check of their state comes after a frame
// has run, and the exact count of frames is often the thing under test.
constexpr int kSlime = 1;
constexpr int kBat = 2;

// --- the fight cycle of a built floor ---

class FightCycleOfRoomsTest : public testing::RoomFixture {
protected:
    // The base goes first, as it makes the world the audio manager is added to. With the manager
    // in place the tests can read the current track from bmg.
    void SetUp() override {
        RoomFixture::SetUp();
        music = engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
    }
    // Belongs to its game object; the fixture only looks at it and never frees it.
    AudioManager* music = nullptr;
};

TEST_F(FightCycleOfRoomsTest, AFightStartsOnEntryAndClearsAFrameBeforeTheDoorsOpen) {
    // rooms[0] is the room of cell (0, 0), the one entered below; its neighbour on the right gives
    // it the right entrance that the test watches.
    const std::vector<Room*> rooms = BuildFloor(2, 1, 5, 1);
    ASSERT_EQ(rooms.size(), 2u);
    auto* fight = dynamic_cast<FightRoom*>(rooms[0]);
    ASSERT_TRUE(fight);
    ASSERT_TRUE(fight->HasHarmMonster()) << "the sample fight lottery puts hostiles in the room";
    RoomEntrance* door = fight->rightEntrance.get();
    ASSERT_TRUE(door);
    // A bystander of the room hears the fight's triggers.
    MonsterController* bystander = SpawnAs<MonsterController>(kSlime, Stand::Help);
    // The bystander was spawned into the fixture's own room, so it leaves that list before it
    // joins the fight's, and is a member of one room at a time.
    room->RemoveMonster(bystander->Monster());
    fight->AddMonster(bystander->Monster());
    testing::TriggerRecorder* heard = AddRecorder(bystander);

    ASSERT_TRUE(run->EnterRoom({0, 0}, false));
    app.Frame();
    EXPECT_TRUE(fight->fighting) << "the fight starts in the frame the room is entered";
    EXPECT_EQ(heard->Count(When::OnStartFight), 1);
    // Start and doors are a frame apart: the first frame sets fighting, and the second is the one
    // that shuts the door.
    app.Frame();
    EXPECT_FALSE(door->open()) << "the doors shut in the frame after";

    run->KillAllMonsterInCurrentRoom();
    app.Frame();
    EXPECT_TRUE(fight->fighting) << "dead bodies hold the fight until the room drops them";
    // The limit of 600 frames turns a fight that never clears into a failed assertion below
    // instead of an endless loop. The door is checked before each frame, so the clearing frame
    // itself is left to the check after the loop.
    int frames = 0;
    while (!fight->cleared && frames < 600) {
        EXPECT_FALSE(door->open());
        app.Frame();
        ++frames;
    }
    ASSERT_TRUE(fight->cleared);
    EXPECT_FALSE(fight->fighting);
    EXPECT_TRUE(run->cells[0][0].cleared) << "the run controller marks the cell";
    EXPECT_EQ(music->bmg, AudioManager::BMG::Scene1) << "back to the level's track";
    EXPECT_GE(heard->Count(When::OnFinishFight), 1);
    EXPECT_FALSE(door->open()) << "still shut in the clearing frame";
    app.Frame();
    EXPECT_TRUE(door->open()) << "open one frame later";
}

TEST_F(FightCycleOfRoomsTest, LeavingPausesTheFightAndReturningStartsItAgain) {
    const std::vector<Room*> rooms = BuildFloor(2, 1, 5, 1);
    auto* fight = dynamic_cast<FightRoom*>(rooms[0]);
    ASSERT_TRUE(fight && fight->HasHarmMonster());
    ASSERT_TRUE(run->EnterRoom({0, 0}, false));
    app.Frame();
    ASSERT_TRUE(fight->fighting);
    // The fight track is put on by hand, so that finding Scene1 afterwards can only mean that the
    // pause changed it back.
    music->bmg = AudioManager::BMG::Fight;
    // Leaving is played by the flag alone, without moving the player. The fight must stop but not
    // count as cleared, or the return below could not start it again.
    fight->active = false;
    app.Frame();
    EXPECT_FALSE(fight->fighting);
    EXPECT_FALSE(fight->cleared);
    EXPECT_EQ(music->bmg, AudioManager::BMG::Scene1);
    fight->gameObject()->SetActive(true);
    fight->active = true;
    app.Frame();
    EXPECT_TRUE(fight->fighting);
}

TEST_F(FightCycleOfRoomsTest, ATutorialStepThatDoesNotLockTheRoomKeepsTheDoorsOpenInAFight) {
    struct Case {
        bool step;
        bool lockRoom;
        bool open;
    };
    // The middle case is the special one: a step with lockRoom off keeps the door open although
    // the fight is on. With no step, or with a step that locks, the door shuts as in a plain
    // fight.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " lock " << c.lockRoom);
        const std::vector<Room*> rooms = BuildFloor(2, 1, 5, 1);
        auto* fight = dynamic_cast<FightRoom*>(rooms[0]);
        ASSERT_TRUE(fight && fight->HasHarmMonster());
        // The room's own steps, apart from the shared layout asset.
        fight->room = std::make_shared<RoomSetting>();
        if (c.step) {
            auto step = std::make_shared<RoomSetting::Guide>();
            step->lockRoom = c.lockRoom;
            // All four sides are allowed to open in both step cases, so the difference between
            // their results comes from lockRoom alone.
            step->openLeft = step->openRight = step->openTop = step->openDown = true;
            fight->room->guides = {step};
        }
        ASSERT_TRUE(run->EnterRoom({0, 0}, false));
        // One frame starts the fight and the next moves the doors, so fewer than two would read
        // the door too early.
        app.RunFrames(2);
        EXPECT_TRUE(fight->fighting);
        ASSERT_TRUE(fight->rightEntrance);
        EXPECT_EQ(fight->rightEntrance->open(), c.open);
        // The next case builds its floor in the same run, so this one is destroyed and a frame is
        // run before the loop goes on.
        for (Room* r : rooms) engine::Destroy(r->gameObject());
        app.Frame();
    }
}

TEST_F(FightCycleOfRoomsTest, EachKindFallsBackOnTheFloorsLotteryOfItsKind) {
    auto own = std::make_shared<RoomLotterySetting>();
    // Sets or clears the room's own lottery and then asks for the one in force. The room's own
    // must win; without it the answer is that of the floor for its kind.
    const auto lotteryOf = [&](FightRoom* r, bool withOwn) {
        r->lottery = withOwn ? AssetRef<RoomLotterySetting>(own) : AssetRef<RoomLotterySetting>();
        return r->GetLottery();
    };
    struct Case {
        FightRoom* room;
        std::shared_ptr<RoomLotterySetting> floor;
    };
    // The kinds can share one object because no frame runs here: only GetLottery is asked of them.
    engine::GameObject* holder = engine::GameObject::Create("Kinds");
    const Case cases[] = {
        {holder->AddComponent<FightRoom>(), run->GetCurrentRoomLottery()},
        {holder->AddComponent<ChallengeRoom>(), run->GetCurrentChallengeRoomLottery()},
        {holder->AddComponent<SkillRoom>(), run->GetCurrentSkillRoomLottery()},
        {holder->AddComponent<HiddenRoom>(), run->GetCurrentHiddenRoomLottery()},
        {holder->AddComponent<UpStairRoom>(), nullptr},
        {holder->AddComponent<DownStairRoom>(), nullptr},
    };
    // The comparison is by pointer, so an equal but different lottery would fail. The two stair
    // kinds expect null: they have no floor lottery to fall back on.
    for (const Case& c : cases) {
        EXPECT_EQ(lotteryOf(c.room, true), own);
        EXPECT_EQ(lotteryOf(c.room, false), c.floor);
    }
    // These two draw among the floor's lotteries of their kind.
    for (FightRoom* drawing : {static_cast<FightRoom*>(holder->AddComponent<LuckRoom>()),
                               static_cast<FightRoom*>(holder->AddComponent<MeetRoom>())}) {
        EXPECT_EQ(lotteryOf(drawing, true), own);
        // The draw may give any of the floor's lotteries, so the test can only demand that the
        // cleared own one is no longer returned.
        EXPECT_NE(lotteryOf(drawing, false), own);
    }
}

TEST_F(FightCycleOfRoomsTest, AFoundHiddenRoomTurnsTheDoorsTowardItIntoPlainOpenOnesOnce) {
    const std::vector<Room*> rooms = BuildFloor(2, 1, 5, 1);
    Room* neighbour = rooms[0];
    RoomEntrance* before = neighbour->rightEntrance.get();
    ASSERT_TRUE(before);
    // Shut beforehand, so an open door after the discovery shows that a new one was put in its
    // place.
    before->SetOpen(false);
    // The hidden room stands in the right cell, its door on the left.
    engine::GameObject* object = engine::GameObject::Create("Hidden");
    auto* hidden = object->AddComponent<HiddenRoom>();
    object->AddComponent<RoomGenerator>()->toLeft = true;
    hidden->position = engine::Vector2Int(1, 0);
    // The hidden room is entered in the run's cells by hand, since the floor was built without it.
    // Its position and its toLeft door must agree with that cell for the neighbour at (0, 0) to be
    // the one that changes.
    run->cells[1][0].room = hidden;
    EXPECT_EQ(hidden->TypeOfEntranceOfNeighbors(), VoxelSetting::VoxelType::EntranceHidden);
    EXPECT_FALSE(hidden->RoomShouldDiscoverWhenEnterNeighbors());

    hidden->OnDiscover();
    RoomEntrance* plain = neighbour->rightEntrance.get();
    ASSERT_TRUE(plain);
    // Only the address of the old door is compared; it is not read again after the discovery.
    EXPECT_NE(plain, before);
    EXPECT_TRUE(plain->open());
    EXPECT_EQ(plain->dir(), RoomEntrance::Dir::ToRight);
    EXPECT_EQ(plain->room.get(), neighbour);
    EXPECT_TRUE(hidden->discovered);
    app.Frame();
    // discovered is already set by now, so the second call must leave the door made by the first.
    hidden->OnDiscover();
    EXPECT_EQ(neighbour->rightEntrance.get(), plain) << "the door changes only once";
}

// --- stairs ---

class UpStairRoomTest : public testing::RoomKindFixture<UpStairRoom> {};

TEST_F(UpStairRoomTest, ThePlayerWalkingIntoTheStairLeavesTheFloorAndOthersDoNot) {
    kind->stair = MakeStair(15.0f);
    engine::GameObject* sparks = engine::GameObject::Create("Sparks", kind->stair->transform());
    sparks->AddComponent<engine::ParticleSystem>();
    // A hostile standing on the stair does not take it.
    engine::Ref<MonsterController> foe =
        Spawn(kBat, Stand::Harm, MonsterController::Type::Default, engine::Vector3(15, 0, 0));
    // The stair and its spark child have to exist before the build: afterwards ps is set and the
    // sparks are switched off.
    Build();
    ASSERT_TRUE(kind->ps);
    EXPECT_FALSE(sparks->activeSelf()) << "hidden until the room is current";
    EnterKind();
    EXPECT_TRUE(sparks->activeSelf());
    // The foe was spawned at x 15, right on the stair, so this time passes with a body on it, and
    // floorsLeft still has to be 0.
    app.RunFor(0.3f);
    EXPECT_EQ(run->floorsLeft, 0) << "a body other than the player's does nothing";
    EXPECT_TRUE(kind->fighting) << "the stair does not look at the fight";
    // The body leaves the stair's way.
    foe->Kill(nullptr);
    app.RunFor(1.5f);

    const float startX = PlayerAt().x;
    Walk({1, 0}, 3.0f);
    EXPECT_GT(PlayerAt().x, startX + 10.0f) << "the player walked right";
    // Exactly one, even though the walk goes on for three seconds: the stair must not fire again.
    EXPECT_EQ(run->floorsLeft, 1) << "the stair leads to the next floor";
    LeaveKind();
    EXPECT_FALSE(sparks->activeSelf());
}

TEST_F(UpStairRoomTest, ATutorialStepAskingForConfirmationLeavesForTheMenuInstead) {
    kind->stair = MakeStair(15.0f);
    Build();
    EnterKind();
    // The hostiles are killed and given a second to go, so that they do not hold up the walk to
    // the stair.
    run->KillAllMonsterInCurrentRoom();
    app.RunFor(1.0f);
    // A layout of its own (the built room keeps its cells), with one step that asks for a confirmation.
    kind->room = std::make_shared<RoomSetting>();
    auto step = std::make_shared<RoomSetting::Guide>();
    step->goWithConfirm = true;
    kind->room->guides = {step};
    kind->guideStep = 0;
    ASSERT_EQ(kind->CurGuide(), step.get());
    const int floorsBefore = run->floorsLeft;
    // The walk may destroy the manager, so it is watched through a handle, which gives null once
    // the object is gone, and not through the raw run pointer.
    engine::Ref<GameManager> held(run);
    Walk({1, 0}, 3.0f);
    // Left for the menu: the run is disposed rather than led to the next floor.
    if (GameManager* still = held.get()) {
        EXPECT_EQ(still->floorsLeft, floorsBefore) << "not the next floor";
    }
    EXPECT_EQ(GameManager::instance(), nullptr) << "the run was left";
    // The run has been left, so the fixture must not keep a pointer to it.
    run = nullptr;
}

class DownStairRoomTest : public testing::RoomKindFixture<DownStairRoom> {
protected:
    void SetUp() override {
        RoomKindFixture::SetUp();
        // Set before Play calls Build, because the monsters are placed from it during the build.
        kind->monlottery = engine::Resources::Load<LotterySetting>("Settings/Lotteries/Pack");
        ASSERT_TRUE(kind->monlottery);
    }
    // Counts over the kept handles and not over the room's list, so a monster that dies and leaves
    // the room is still noticed. A handle whose monster is destroyed counts as not alive.
    int Alive() const {
        return static_cast<int>(std::count_if(made.begin(), made.end(), [](const engine::Ref<Monster>& m) {
            return m && m->Controller() && m->Controller()->Alive();
        }));
    }
    std::vector<engine::Ref<Monster>> made;

    // Enters with the player's "FloorMonDisappear" tag at chance, twice.
    void Play(int32_t chance) {
        GivePlayerTag("FloorMonDisappear", chance);
        Build();
        made = kind->monsters;
        ASSERT_FALSE(made.empty()) << "the lottery placed its monsters";
        for (const auto& m : made) EXPECT_TRUE(kind->HasMonster(m.get()));
        const int before = Alive();
        // The draws come from the floor's seeded generator: the chance, then the monster.
        engine::SeededRandom expected = *run->GetCurrentRandom();
        const bool vanishes = expected.Next(0, 1000) < chance;
        // The second draw is made only when a monster vanishes. Drawing it regardless would put
        // the copy a step ahead of the real generator, and the comparison after the entry would
        // fail.
        const int pick = vanishes ? expected.Next(0, static_cast<int>(made.size())) : -1;

        EnterKind();
        EXPECT_EQ(*run->GetCurrentRandom(), expected);
        EXPECT_EQ(kind->traderDisappeared, vanishes);
        // Half a second is before the one-second mark, and the 0.7 that follow bring the total to
        // 1.2, just past it.
        app.RunFor(0.5f);
        EXPECT_EQ(Alive(), before) << "the monster goes a second after the entry";
        app.RunFor(0.7f);
        EXPECT_EQ(Alive(), vanishes ? before - 1 : before);
        if (vanishes) {
            const Monster* drawn = made[static_cast<std::size_t>(pick)].get();
            EXPECT_TRUE(!drawn || !drawn->Controller()->Alive()) << "the drawn one";
        }
        LeaveKind();
        EnterKind();
        // Longer than the delay of the first entry, so a second vanishing would have had time to
        // show.
        app.RunFor(1.5f);
        EXPECT_EQ(Alive(), vanishes ? before - 1 : before) << "never again on the floor";
    }
};

TEST_F(DownStairRoomTest, AlwaysAtAThousandPerMille) { Play(1000); }

TEST_F(DownStairRoomTest, NeverAtZero) { Play(0); }


} // namespace
} // namespace game
