// A built room in play, over real frames: walls that break, terrain cells,
// the enemy-death event and the tutorial steps.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/events/EventQueue.h"
#include "engine/physics/Collider.h"
#include "game/dungeon/EnemyOnDeadEvent.h"
#include "game/dungeon/FightRoom.h"
#include "game/dungeon/RoomFixture.h"
#include "game/dungeon/TerrainCells.h"
#include "game/dungeon/Wall.h"
#include "game/settings/GameModel.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/ui/HudParts.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/SkillSetting.h"

namespace game {
namespace {

using Kind = VoxelSetting::VoxelType;
using Stand = MonsterController::Stand;
using Trigger = RoomSetting::Guide::Transition::Trigger;
constexpr int kSlime = 1;

class RoomRunTest : public testing::RoomFixture {
protected:
    // Counts entries instead of testing for presence, so a cell listed twice gives 2 and fails a
    // check for 1, just as a missing cell does.
    int FreeCount(const Room& r, int x, int y) const {
        return static_cast<int>(std::count(r.validPositions.begin(), r.validPositions.end(), engine::Vector2Int(x, y)));
    }
    // PointToPosition gives a point local to the room, which TransformPoint moves into the world.
    // The argument z only picks the cell layer; the depth of the result is flattened to 0.
    engine::Vector3 WorldOf(const Room& r, int x, int y, int z = 0) const {
        engine::Vector3 at = r.transform()->TransformPoint(r.PointToPosition(x, y, z));
        at.z = 0.0f;
        return at;
    }
};

TEST_F(RoomRunTest, AWallBrokenByAStrongHitFreesItsCellOnce) {
    // The callback edits the plan before the room is built from it. The third coordinate is the
    // layer: in these tests walls sit on 1 and terrain tiles on 0.
    Room* r = BuildPlan(7, 7, [](RoomData& plan) {
        plan.editorMap.at(3, 3, 1) = Kind::SolidWall;
        plan.editorMap.at(0, 3, 1) = Kind::SolidWall;
    });
    EnterPlanned();
    // The wall grid is flat and runs row by row, x + y * width, so cell (3, 3) of a room 7 wide is
    // entry 24.
    Wall* inner = r->walls[3 + 3 * 7].get();
    ASSERT_TRUE(inner);
    ASSERT_EQ(FreeCount(*r, 3, 3), 0);
    // The raw pointer dangles once the wall is destroyed. The Ref turns false instead, so it is
    // what gets checked after the frame.
    const engine::Ref<Wall> kept(inner);
    EXPECT_TRUE(inner->DamageStrong(nullptr));
    EXPECT_TRUE(inner->Collider()->isTrigger()) << "bodies pass at once";
    // The wall object still exists here, since destruction waits for the end of the frame. The
    // break itself has to remember that it happened, or the cell would be freed a second time.
    EXPECT_FALSE(inner->DamageStrong(nullptr)) << "a second hit in the same frame";
    app.Frame();
    EXPECT_FALSE(kept) << "gone at the end of the frame";
    EXPECT_FALSE(r->walls[3 + 3 * 7]);
    EXPECT_EQ(FreeCount(*r, 3, 3), 1);
    // The key itself must leave the map; an entry holding an empty pointer would still count as 1.
    EXPECT_EQ(r->voxels.count(engine::Vector3Int(3, 3, 1)), 0u);
    // The border wall goes, but its cell is never a free cell.
    Wall* edge = r->walls[0 + 3 * 7].get();
    ASSERT_TRUE(edge);
    // With 1 hp left, a weak hit of 5 is more than enough to break the wall, so this covers the
    // weak path where the inner wall went by the strong one.
    edge->quality = 0;
    edge->hp = 1.0f;
    EXPECT_TRUE(edge->DamageWeak(5.0f, nullptr));
    EXPECT_EQ(FreeCount(*r, 0, 3), 0);
    // No frame has run since the hit, so the pointer can still be passed. The refusal has to come
    // from the grid, which gave up its entry when the wall broke.
    EXPECT_FALSE(r->RemoveWall(edge)) << "no longer in the grid";
}

TEST_F(RoomRunTest, WallQualitiesAndTheRandomWallsKeepTheOutline) {
    Room* r = BuildPlan(7, 7, [](RoomData& plan) {
        // Fills the bottom row (y = 0) and the top row (y = 6) with bound walls in one pass.
        for (int i = 0; i < 7; ++i) plan.editorMap.at(i, 0, 1) = plan.editorMap.at(i, 6, 1) = Kind::BoundWall;
        plan.editorMap.at(2, 2, 1) = Kind::HollowWall;
        plan.editorMap.at(4, 4, 1) = Kind::BoundWall;
    });
    EnterPlanned();
    Wall* hollow = r->walls[2 + 2 * 7].get();
    ASSERT_TRUE(hollow);
    EXPECT_TRUE(hollow->DamageWeak(4.0f, nullptr));
    EXPECT_FLOAT_EQ(hollow->hp, 6.0f);
    // A hit that takes no hp reports false, so the return value tells whether damage was done and
    // not merely that the call was made.
    EXPECT_FALSE(hollow->DamageWeak(0.0f, nullptr));
    EXPECT_FALSE(r->walls[4 + 4 * 7]->DamageStrong(nullptr)) << "a bound wall takes no hit";
    // The hollow wall is the one candidate left: the bound wall at (4, 4) cannot be destroyed and
    // the others lie on the edge. The draw therefore has a single outcome whatever the generator
    // yields.
    EXPECT_EQ(r->GetRandomWall(false), hollow) << "edge walls and undestroyable ones are never drawn";
    // Asks for five walls where only one qualifies, so the call has to end early and not turn to
    // the outline to make up the number.
    r->DestroyRandomWall(5, false);
    app.Frame();
    EXPECT_FALSE(r->walls[2 + 2 * 7]);
    // Entry 3 is cell (3, 0), in the middle of the bottom row.
    EXPECT_TRUE(r->walls[3]) << "the outline stays";
    // A 7 by 7 room has 49 cells, so 100 walls can never fit and the loop must have an end other
    // than its count.
    r->CreateRandomWalls(Kind::SolidWall, 100, false);
    EXPECT_TRUE(r->validPositions.empty()) << "stops when the free cells run out";
}

TEST_F(RoomRunTest, SpikesHarmAndReArmAfterTheInterval) {
    Room* r = BuildPlan(7, 7, [](RoomData& plan) { plan.editorMap.at(3, 3, 0) = Kind::Spikes; });
    // The room is made active and updated by hand here, without going through EnterPlanned.
    r->active = true;
    r->Update();
    auto* player = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help, MonsterController::Type::Default, WorldOf(*r, 3, 3));
    player->transform()->SetParent(r->transform(), true);
    run->player = player;
    const int full = player->HP;
    // The three runs end at about 0.2, 0.7 and 1.3 s. The first harm falls within the first 0.2 s,
    // so an interval of 1 s ends by 1.2 s: after the second check and before the third.
    app.RunFor(0.2f);
    const int once = player->HP;
    EXPECT_LT(once, full) << "hurt on entry";
    // Called without an argument, Disable only reads the mask. Each category is a bit in it, hence
    // the test with & and not for equality.
    EXPECT_NE(Spikes::Disable() & static_cast<int32_t>(Spikes::Category::Basic), 0) << "the player switches them off";
    app.RunFor(0.5f);
    EXPECT_EQ(player->HP, once) << "off for the interval";
    app.RunFor(0.6f);
    EXPECT_LT(player->HP, once) << "back on after 1 s, and the player is still on them";
}

TEST_F(RoomRunTest, TheSpikeMaskBelongsToOneRun) {
    // With an argument, Disable adds to the mask. It is reached through static calls, not through
    // a room or tile, so it would carry over into the next run if nothing reset it.
    Spikes::Disable(static_cast<int32_t>(Spikes::Category::Red));
    EXPECT_EQ(Spikes::Disable(), 2);
    engine::Destroy(run->gameObject());
    // The old run must really be gone before the next GameManager is added, and Destroy only takes
    // effect at the end of a frame.
    app.Frame();
    engine::GameObject::Create("Next run")->AddComponent<GameManager>();
    EXPECT_EQ(Spikes::Disable(), 0) << "a new run starts with every spike raised";
}

TEST_F(RoomRunTest, IceAndSpeedUpChangeMovement) {
    Room* r = BuildPlan(9, 5, [](RoomData& plan) {
        plan.editorMap.at(2, 2, 0) = Kind::Ice;
        plan.editorMap.at(6, 2, 0) = Kind::SpeedUp;
    });
    r->active = true;
    r->Update();
    MonsterController* cold = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, WorldOf(*r, 2, 2));
    MonsterController* fast = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, WorldOf(*r, 6, 2));
    // Read before any frame runs, so the tile has not acted yet. Both actors are of the same
    // species, which lets one value serve as the reference for the chilled one too.
    const float base = fast->GetMoveSpeed();
    app.RunFor(0.1f);
    EXPECT_LT(cold->GetMoveSpeed(), base) << "ice chills";
    EXPECT_FALSE(cold->GetBuffs(MonsterControllerTypes::BuffType::Cold).empty());
    EXPECT_GT(fast->GetMoveSpeed(), base) << "the tile hastens";
}

TEST_F(RoomRunTest, TheDeathEventTurnsTheGroundAndLeavesNothingForAGoneEnemy) {
    Room* r = BuildPlan(7, 7, nullptr);
    r->active = true;
    r->Update();
    MonsterController* enemy = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, WorldOf(*r, 3, 3));
    // The actor is spawned as a slime and given the other species afterwards, because the event
    // chooses the ground it leaves by this index.
    enemy->Monster()->idx = EnemyOnDeadEvent::speedUpSpecies;
    // The model hangs off the EventQueue singleton and can outlive a single test, so the field is
    // cleared before the event runs.
    auto& revive = engine::EventQueue::Instance().Model<GameModel>().ghostRevive;
    revive = nullptr;
    EnemyOnDeadEvent event;
    event.enemy = enemy;
    event.Execute();
    engine::GameObject* cell = r->voxels.at(engine::Vector3Int(3, 3, 0)).get();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->GetComponent<SpeedUp>()) << "species 6 leaves a speed-up tile";
    // Taken while the enemy is alive. After the frame it reads as null, which is the state an
    // event meets when it executes later than its enemy's removal.
    const engine::Ref<MonsterController> gone(enemy);
    engine::Destroy(enemy->gameObject());
    app.Frame();
    event.enemy = gone;
    event.Execute();  // the enemy is gone: nothing happens, nothing breaks
    // Comparing the pointer shows that the tile was neither removed nor replaced by a fresh one of
    // the same kind.
    EXPECT_EQ(r->voxels.at(engine::Vector3Int(3, 3, 0)).get(), cell);
}

// --- tutorial steps ---

class RoomGuideTest : public RoomRunTest {
protected:
    // The base fixture comes first. HudParts::Build then fills in the parts of the bare GameUI
    // that these tests read, such as the animator, the lock overlay and the minimap.
    void SetUp() override {
        RoomRunTest::SetUp();
        engine::GameObject* screen = engine::GameObject::CreateWith<engine::RectTransform>("GameUI");
        ui = screen->AddComponent<GameUI>();
        testing::HudParts::Build(*ui);
    }
    bool TipVisible() const { return ui->animator->GetBool("tip.visible"); }
    // Each pair becomes one transition, in the order given. A step with an empty list has no
    // trigger that could move it on.
    static std::shared_ptr<RoomSetting::Guide> Step(std::string title, std::vector<std::pair<Trigger, float>> moves) {
        auto step = std::make_shared<RoomSetting::Guide>();
        step->title = std::move(title);
        for (const auto& [trigger, wait] : moves) {
            auto t = std::make_shared<RoomSetting::Guide::Transition>();
            t->trigger = trigger;
            t->waitTime = wait;
            step->transitions.push_back(t);
        }
        return step;
    }
    // Swaps in a setting that carries the steps once the room is built. Call it before
    // EnterPlanned, since entering is what loads the first step.
    Room* Guided(std::vector<std::shared_ptr<RoomSetting::Guide>> steps) {
        Room* r = BuildPlan(5, 5, nullptr);
        r->room = std::make_shared<RoomSetting>();
        r->room->guides = std::move(steps);
        return r;
    }
    GameUI* ui = nullptr;
};

TEST_F(RoomGuideTest, WaitAndTapStepsMoveOnTheirOwnTime) {
    // The first step ends at about 0.5 s, so it holds at 0.3 and has moved by 0.6. The second then
    // ignores taps until about 1.5 s: the tap at 0.6 is lost and the one at 1.7 counts.
    Room* r = Guided({Step("700001", {{Trigger::Wait, 0.5f}}), Step("", {{Trigger::Tap, 1.0f}}), Step("", {})});
    EnterPlanned();
    EXPECT_EQ(r->guideStep, 0);
    EXPECT_TRUE(TipVisible());
    app.RunFor(0.3f);
    EXPECT_EQ(r->guideStep, 0);
    app.RunFor(0.3f);
    EXPECT_EQ(r->guideStep, 1) << "the wait moved the step";
    EXPECT_FALSE(TipVisible()) << "an empty title hides the tip";
    EXPECT_TRUE(ui->lockUI->activeSelf()) << "the tap overlay shows";
    run->InvokeGuideTrigger(Trigger::Tap);
    EXPECT_EQ(r->guideStep, 1) << "taps are ignored during the wait";
    app.RunFor(1.1f);
    run->InvokeGuideTrigger(Trigger::Tap);
    EXPECT_EQ(r->guideStep, 2);
    EXPECT_FALSE(ui->lockUI->activeSelf());
    run->InvokeGuideTrigger(Trigger::Tap);
    EXPECT_EQ(r->guideStep, 2) << "the last step stays";
}

TEST_F(RoomGuideTest, AStepChangeStopsTheWaitsOfTheStepBefore) {
    // The fourth step is there to expose a stray move. If the wait of step 1 still fired, the
    // guide would go from 2 to 3; with only three steps, clamping at the end would hide that.
    Room* r = Guided({Step("", {{Trigger::Tap, 5.0f}}), Step("", {{Trigger::Wait, 0.5f}}), Step("", {}), Step("", {})});
    EnterPlanned();
    EXPECT_FALSE(r->receiveTrigger);
    // Leaves step 0 while nearly all of its 5 s wait is still to come, so the flag that the wait
    // had lowered must be raised by the change of step.
    r->ToGuide(1);
    EXPECT_TRUE(r->receiveTrigger) << "the cut Tap wait blocks nothing any more";
    r->ToGuide(2);
    app.RunFor(1.0f);
    EXPECT_EQ(r->guideStep, 2) << "the wait of step 1 ended with it";
    run->InvokeGuideTrigger(Trigger::Move);
    EXPECT_EQ(r->guideStep, 2);
}

TEST_F(RoomGuideTest, BackwardAndDoubleTransitionsClampToTheEnds) {
    // One Move event matches both transitions. From step 1 that gives 1 + 1 + 1 = 3, which is also
    // the last index of the four steps.
    auto step = Step("", {{Trigger::Move, 0.0f}, {Trigger::Move, 0.0f}});
    auto back = Step("", {{Trigger::PlayerAttack, 0.0f}});
    back->transitions[0]->backward = true;
    Room* r = Guided({back, step, Step("", {}), Step("", {})});
    EnterPlanned();
    run->InvokeGuideTrigger(Trigger::PlayerAttack);
    // Going back from 0 would give -1, so the index is held at 0.
    EXPECT_EQ(r->guideStep, 0) << "back from the first step reloads it";
    r->ToGuide(1);
    run->InvokeGuideTrigger(Trigger::Move);
    EXPECT_EQ(r->guideStep, 3) << "two matching transitions move twice";
}

TEST_F(RoomGuideTest, ARoomWithoutStepsClearsTheLastRoomsGuide) {
    auto step = Step("700001", {});
    // Three lasting effects are set at once: paused time, blocked input and a hidden part of the
    // UI. They outlive the step unless entering the next room undoes them.
    step->pauseGame = true;
    step->disableInput = true;
    step->disabledUIs = {RoomSetting::Guide::DisabledUI::Map};
    Guided({step});
    EnterPlanned();
    EXPECT_TRUE(TipVisible());
    EXPECT_FALSE(ui->uiRefs.map->activeSelf()) << "the step hides the minimap";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // The next room carries no step.
    engine::GameObject* object = engine::GameObject::Create("Plain");
    auto* plain = object->AddComponent<FightRoom>();
    object->AddComponent<RoomGenerator>();
    // Marked ready by hand because this room never goes through BuildPlan.
    plain->ready = true;
    // The cells are indexed by x and then y, so two columns of one cell are enough to give the
    // plain room a place at (1, 0).
    run->cells.resize(2, std::vector<GameManager::RoomCell>(1));
    run->cells[1][0].room = plain;
    run->EnterRoom({1, 0}, false);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(ui->disabledUIMaskBit, 0);
    EXPECT_TRUE(ui->uiRefs.map->activeSelf()) << "and shows it again";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

} // namespace
} // namespace game

namespace game {
namespace {

class WallMendsTest : public RoomRunTest {
protected:
    std::shared_ptr<MonsterLotterySetting> Slimes() {
        return engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Fight");
    }
    // The true argument takes inactive objects into the count, so a monster hidden inside a wall
    // is counted as well as one standing in the room.
    int Actors() { return static_cast<int>(engine::FindObjectsOfType<MonsterController>(true).size()); }
};

TEST_F(WallMendsTest, ADropOrASecondHiddenMonsterLeavesNothingStray) {
    Room* r = BuildPlan(7, 7, [](RoomData& plan) { plan.editorMap.at(3, 3, 1) = Kind::HollowWall; });
    EnterPlanned();
    Wall* wall = r->walls[3 + 3 * 7].get();
    ASSERT_TRUE(wall);
    const int before = Actors();
    Monster* first = MonsterGenerator::GenerateMonster(Slimes());
    Monster* second = MonsterGenerator::GenerateMonster(Slimes());
    ASSERT_TRUE(first && second);
    wall->HideMonster(first);
    // A wall has one hiding place. The second monster must be destroyed, not just refused, and
    // that shows only after the next frame.
    wall->HideMonster(second);
    app.Frame();
    EXPECT_EQ(wall->hiddenMonster.get(), first) << "the first monster stays hidden";
    EXPECT_EQ(Actors(), before + 1) << "the second is not left standing about";
    // A drop won with no room to put it in leaves nothing either.
    std::vector<Wall::Drop> drops(1);
    // At 1000 the roll is expected to win. RollDrop reports that win as true even though the null
    // room leaves the prize nowhere to go.
    drops[0].probability = 1000;
    drops[0].lottery = AssetRef<MonsterLotterySetting>(Slimes());
    EXPECT_TRUE(Wall::RollDrop(drops, "WallSkillDrop", engine::Vector3(), nullptr));
    app.Frame();
    EXPECT_EQ(Actors(), before + 1);
    EXPECT_EQ(run->GetDropsCount("WallSkillDrop"), 0) << "only a placed drop is counted";
    // Broken, the wall drops its hidden monster into the room.
    wall->quality = 0;
    wall->hp = 1.0f;
    EXPECT_TRUE(wall->DamageStrong(nullptr));
    // Checked without a frame in between: the monster joins the room during the hit itself, before
    // the wall's object is gone.
    EXPECT_TRUE(r->HasMonster(first));
    EXPECT_TRUE(first->gameObject()->activeSelf());
}

TEST_F(WallMendsTest, ARescueWithoutTalkLinesSaysNothing) {
    Room* r = BuildPlan(7, 7, [](RoomData& plan) { plan.editorMap.at(3, 3, 1) = Kind::SpecialWallCreationRealm; });
    EnterPlanned();
    auto* wall = r->voxels.at(engine::Vector3Int(3, 3, 1))->GetComponent<SpecialWallCreationRealm>();
    ASSERT_TRUE(wall);
    // With both lists empty there is no line to pick from, so the rescue has to cope with an empty
    // list instead of drawing an index from it.
    wall->openTalks.clear();
    wall->closeTalks.clear();
    Monster* hidden = MonsterGenerator::GenerateMonster(Slimes());
    ASSERT_TRUE(hidden);
    // Starts the monster as hostile, so that finding it on the Help side below can only be the
    // work of the break.
    hidden->Controller()->SetStand(Stand::Harm, true);
    wall->HideMonster(hidden);
    // Calls the break step directly, without damaging the wall first.
    wall->OnBreakBeforeInfection(r);
    EXPECT_EQ(hidden->Controller()->stand, Stand::Help);
    EXPECT_TRUE(hidden->Controller()->openTalk.empty());
    EXPECT_TRUE(r->HasMonster(hidden));
}

TEST_F(WallMendsTest, AStepsSkillIsNotAppliedAgainOnReEntry) {
    engine::GameObject* screen = engine::GameObject::Create("GameUI");
    screen->AddComponent<GameUI>();
    auto* player = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
    run->player = player;
    Room* r = BuildPlan(5, 5, nullptr);
    r->room = std::make_shared<RoomSetting>();
    auto step = std::make_shared<RoomSetting::Guide>();
    step->playerSkill = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/Haste");
    ASSERT_TRUE(step->playerSkill);
    r->room->guides = {step};
    const auto buffs = [player] { return player->buffs.size(); };
    r->LoadGuide();
    const auto once = buffs();
    EXPECT_GT(once, 0) << "the step's skill reached the player";
    // Emptying the list first makes a second application visible even if the same buff would be
    // refreshed and not stacked: any new buff turns 0 into at least 1.
    player->RemoveAllBuffs();
    r->LoadGuide();
    EXPECT_EQ(buffs(), 0u) << "loading the same step again does not apply it twice";
}

} // namespace
} // namespace game
