// Boss rooms over real frames: the entry cut-scene on the camera rig, the
// parked monsters, interference by the boss's stage, the boss-death scene,
// the clear with its barred stair, and the alpha room's polluted exit.
#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/BoxedValue.h"
#include "game/dungeon/BossRoom.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomKindFixture.h"
#include "game/run/CameraController.h"
#include "game/settings/LotterySetting.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using BMG = AudioManager::BMG;
// Species ids as Spawn takes them. The DisableBoss entries further down name kBat as well, so the
// boss has to stay a bat for those cases to match.
constexpr int kSlime = 1;
constexpr int kBat = 2;

// A boss tree that only declares its stage.
std::shared_ptr<const engine::bt::BehaviorTreeAsset> StageTree() {
    // Stage starts at 1 and the spawn times are read by stage, so stage n uses entry n - 1 of
    // interferenceSpawnTime: stage 1 reads 2.0, stage 2 reads -1.0 and stage 3 reads 0.5.
    nlohmann::json variables = nlohmann::json::array();
    variables.push_back({{"name", "Stage"}, {"type", "SharedInt"}, {"value", 1}});
    return engine::bt::BehaviorTreeAsset::FromJson({{"variables", variables}, {"root", {{"class", "Idle"}}}},
                                                   "Test/Stage");
}

// Adds a camera that can play the boss scenes, a stair and a helper build to the shared room
// fixture. Tests that need a boss call BuildWithBoss before EnterKind; a plain Build leaves the
// room without one.
class BossRoomTest : public testing::RoomKindFixture<BossRoom> {
protected:
    void SetUp() override {
        RoomKindFixture::SetUp();
        // The scene checks ask the animator for state names such as boss.enter, so the rig needs
        // its real controller before the room plays anything.
        camera->animator->SetRuntimeAnimatorController(
            engine::Resources::Load<engine::AnimatorController>("Animators/CameraRig"));
        // The entry scene moves this transform onto the boss, and the test reads its position to
        // see where the camera looks.
        camera->focusTransform = engine::GameObject::Create("Focus", camera->transform())->transform();
        kind->stair = MakeStair(0.0f);
    }
    // The build with the boss (a bat of stages) and a parked slime; the
    // portal cell puts the stair at local (20, 0).
    void BuildWithBoss() {
        // Both monsters are handed to the room before Build, because the build already has to know
        // the boss: it decides enableInterference and parks the other monster.
        boss = Spawn(kBat, Stand::Harm, Type::Boss, engine::Vector3(-20, 10, 0));
        boss->SetBehavior(StageTree());
        kind->OnMonsterCreated(boss->Monster());
        parked = Spawn(kSlime, Stand::Harm, Type::Default, engine::Vector3(-20, -10, 0));
        kind->OnMonsterCreated(parked->Monster());
        // In a 7 by 5 plan the middle cell is (3, 2). The portal at (5, 2) lies two columns to its
        // right, which at 10 units a cell gives local x = 20 and no offset along the rows.
        Build(7, 5, [](RoomData& plan) { plan.editorMap.at(5, 2, 0) = VoxelSetting::VoxelType::Portal; });
        auto stages = std::make_shared<GameSetting::Level::Boss>();
        // Seconds between the death of one interfering monster and the next, one entry for each
        // stage. A negative entry means the stage has none.
        stages->interferenceSpawnTime = {2.0f, -1.0f, 0.5f};
        stages->interference = engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Slime");
        kind->levelBoss = stages;
    }
    bool Playing(const char* state) const { return camera->animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    void SetStage(int stage) { boss->SetVariableToBehavior("Stage", engine::bt::BoxedValue(stage)); }

    engine::Ref<MonsterController> boss;
    engine::Ref<MonsterController> parked;
};

TEST_F(BossRoomTest, ABossFightIsStagedFromItsEntrySceneToTheStair) {
    BuildWithBoss();
    EXPECT_TRUE(kind->enableInterference);
    EXPECT_FALSE(kind->stair->activeSelf()) << "the stair waits for the clear";
    EXPECT_FLOAT_EQ(kind->stair->transform()->localPosition().x, 20.0f) << "placed on the portal cell";
    // A parked monster is both left out of the room's list and inactive. The two are checked
    // apart, since the start of the fight has to undo both.
    EXPECT_FALSE(kind->HasMonster(parked->Monster())) << "the others wait out of the room";
    EXPECT_FALSE(parked->gameObject()->activeSelf());
    EXPECT_TRUE(kind->forbiddenStair.Attribute());

    // The entry: the cut-scene, the player held, the music silent.
    EnterKind();
    EXPECT_TRUE(kind->bossEntered);
    EXPECT_TRUE(kind->waitingPlayerEnter);
    EXPECT_FALSE(kind->fighting);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(music->bmg, BMG::None);
    EXPECT_TRUE(boss->GetFixed());
    const engine::Vector3 focus = camera->focusTransform->position();
    EXPECT_FLOAT_EQ(focus.x, boss->transform()->position().x);
    // A frame has to pass before the animator reports the new state. The next 1.0 s still lies
    // inside the scene and the 1.2 s after that passes its end, so it must last between roughly
    // 1.0 and 2.2 s.
    app.Frame();
    EXPECT_TRUE(Playing("boss.enter"));
    app.RunFor(1.0f);
    EXPECT_FALSE(kind->fighting) << "per-frame starts are refused during the scene";

    // The scene's end starts the fight.
    app.RunFor(1.2f);
    EXPECT_FALSE(kind->waitingPlayerEnter);
    EXPECT_TRUE(kind->fighting);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(music->bmg, BMG::BossFight);
    EXPECT_FALSE(boss->GetFixed()) << "the boss's own fixing comes back";
    EXPECT_TRUE(kind->HasMonster(parked->Monster()));
    EXPECT_TRUE(parked->gameObject()->activeSelf());
    // Keeps its own reference, because the room's interference field is emptied once this monster
    // dies.
    engine::Ref<MonsterController> first = kind->interference;
    ASSERT_TRUE(first) << "the first frame of the fight brings interference";

    // Stage 1: the next one a spawn time after the death.
    first->Kill(nullptr);
    app.Frame();
    EXPECT_FALSE(kind->interference);
    // Stage 1 waits 2.0 s. After 1.5 s nothing may have come, and the further 0.7 s makes 2.2 s,
    // just past the wait.
    app.RunFor(1.5f);
    EXPECT_FALSE(kind->interference);
    app.RunFor(0.7f);
    engine::Ref<MonsterController> second = kind->interference;
    ASSERT_TRUE(second);

    // Stage 2 has none: the current one dies and no respawn starts from its death.
    SetStage(2);
    app.Frame();
    EXPECT_FALSE(second->Alive());
    EXPECT_FALSE(kind->interference);
    // Longer than stage 1's 2.0 s, so a respawn wrongly started by the kill under the old stage
    // would show up by now.
    app.RunFor(2.5f);
    EXPECT_FALSE(kind->interference) << "the stage-change kill does not respawn";

    // Stage 3 brings one at once.
    SetStage(3);
    // One frame is enough although the stage's spawn time is 0.5 s: the wait counts from a death,
    // not from the change of stage.
    app.Frame();
    engine::Ref<MonsterController> third = kind->interference;
    ASSERT_TRUE(third);

    // The boss falls: the death scene, then its interference goes. (Its tree
    // of stages has nothing to wind down, so it stops with the blow.)
    boss->behavior->DisableBehavior();
    // The hostiles shoot at the player by themselves, and a hit slows the
    // camera; the death scene starts from the camera's idle pose.
    for (int i = 0; i < 600 && !camera->InIdle(); ++i) app.Frame();
    // The wait is bounded at 600 frames, so a camera that stays busy fails at this assertion
    // instead of hanging the test.
    ASSERT_TRUE(camera->InIdle());
    boss->Kill(player);
    app.RunFrames(2);
    EXPECT_TRUE(Playing("boss.dead"));
    EXPECT_FALSE(player->enabled()) << "the death scene holds the player";
    app.RunFor(2.1f);
    EXPECT_TRUE(player->enabled()) << "the scene's end gives the control back";
    // The reference may already be empty when the dead monster's object is gone, so an empty
    // reference and a dead monster both pass.
    EXPECT_FALSE(third && third->Alive()) << "the boss's death kills its interference";
    // The room clears only once its other monsters are gone too, and the parked one joined the
    // fight. The loop then gives the clear up to 600 frames.
    run->KillAllMonsterInCurrentRoom();
    for (int frame = 0; frame < 600 && !kind->cleared; ++frame) app.Frame();
    ASSERT_TRUE(kind->cleared);
    EXPECT_FALSE(kind->boss) << "the boss is forgotten";
    EXPECT_TRUE(kind->stair->activeSelf());
    EXPECT_TRUE(kind->forbiddenStair.Attribute()) << "barred for a while after the clear";
    EXPECT_EQ(music->bmg, BMG::Scene1);

    // Walked into at once, the stair refuses; once ready, a new step in takes the player.
    Walk({1, 0}, 0.5f);
    EXPECT_EQ(run->floorsLeft, 0);
    app.RunFor(3.0f);
    EXPECT_FALSE(kind->forbiddenStair.Attribute());
    // The player still stands at the stair after the refusal, so he steps back first; waiting for
    // the bar to lift is not enough to be taken.
    Walk({-1, 0}, 0.3f);
    Walk({1, 0}, 0.5f);
    EXPECT_EQ(run->floorsLeft, 1);
}

TEST_F(BossRoomTest, ARoomWithoutABossIsDoneAndGivesItsStair) {
    // No monster is handed over before the build, so the room has no boss and entering it goes
    // straight to the cleared state.
    Build();
    EnterKind();
    EXPECT_TRUE(kind->bossEntered) << "nothing to introduce";
    EXPECT_TRUE(kind->cleared);
    EXPECT_TRUE(kind->stair->activeSelf());
    EXPECT_TRUE(run->cells[0][0].cleared);
}

TEST_F(BossRoomTest, LeavingMakesTheStairReadyAndAReEntrySkipsTheScene) {
    BuildWithBoss();
    EnterKind();
    // The same 2.2 s the staged fight needs for its entry scene, so the player leaves during the
    // fight and not during the scene.
    app.RunFor(2.2f);
    ASSERT_TRUE(kind->fighting);
    LeaveKind();
    EXPECT_FALSE(kind->fighting);
    EXPECT_TRUE(kind->readyToGo);
    music->bmg = BMG::None;
    // The species number picks the fight music: 39 gets the alpha track, while 2, the bat, gets
    // the common boss track. Only the number is changed; the boss object stays the same.
    for (const int species : {39, 2}) {
        boss->Monster()->idx = species;
        EnterKind();
        EXPECT_FALSE(kind->waitingPlayerEnter) << "no second scene";
        EXPECT_TRUE(kind->fighting);
        EXPECT_EQ(music->bmg, species == 39 ? BMG::AlphaFight : BMG::BossFight);
        LeaveKind();
    }
}

TEST_F(BossRoomTest, ADisabledBossGetsNoInterference) {
    struct Case {
        int variantion;
        int bossVariation;
        bool enabled;
    };
    // A variantion of -2 matches the boss whatever its variation, -1 matches only a boss without
    // one, and another number matches that variation alone. So {-1, 3} keeps interference, while
    // {-1, -1} and {3, 3} switch it off.
    const Case cases[] = {{-2, 3, false}, {-1, 3, true}, {-1, -1, false}, {3, 3, false}, {4, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.variantion << " / " << c.bossVariation);
        auto off = std::make_shared<GameSetting::Level::Boss::DisableBoss>();
        off->id = kBat;
        off->variantion = c.variantion;
        const auto levelBoss = run->GetLevelBoss();
        ASSERT_TRUE(levelBoss);
        // Replaces the whole list, so one entry alone decides each case and nothing carries over
        // from the case before.
        levelBoss->disabledBosses = {off};
        engine::GameObject* object = engine::GameObject::Create("Boss");
        auto* r = object->AddComponent<BossRoom>();
        auto* g = object->AddComponent<RoomGenerator>();
        g->width = 3;
        g->height = 3;
        r->setting = engine::Resources::Load<VoxelSetting>("Settings/Voxels/Forest");
        MonsterController* b = Spawn(kBat, Stand::Harm, Type::Boss);
        b->Monster()->variation = c.bossVariation;
        // The boss has to be known before InitRoom, which compares its id and variation with the
        // disabled list.
        r->OnMonsterCreated(b->Monster());
        r->InitRoom(RoomData{RoomGrid<VoxelSetting::VoxelType>(3, 3, 2), RoomGrid<VoxelSetting::VoxelType>(3, 3)});
        EXPECT_EQ(r->enableInterference, c.enabled);
    }
}

class AlphaBossRoomTest : public testing::RoomKindFixture<AlphaBossRoom> {
protected:
    void SetUp() override {
        RoomKindFixture::SetUp();
        kind->stair = MakeStair(0.0f);
        // The four markers hang under the stair, so the positions checked below are offsets from
        // the stair's own place.
        for (auto* field : {&kind->exitDoor, &kind->pollutedDoor, &kind->exitForbidden, &kind->pollutedForbidden})
            *field = engine::GameObject::Create("Exit", kind->stair->transform())->transform();
        kind->exitTrigger = kind->stair->GetComponent<engine::BoxCollider>();
    }
};

TEST_F(AlphaBossRoomTest, ThePollutedExitShowsWhileItsDoorIsOpenUnlessTheRunEarnedIt) {
    // The door is put in rightEntrance before Build, because the build is what finds it and stores
    // it as entrancePolluted.
    auto* door = engine::GameObject::Create("Door", kind->transform())->AddComponent<EntrancePolluted>();
    kind->rightEntrance = door;
    Build();
    ASSERT_EQ(kind->entrancePolluted.get(), door);
    door->SetOpen(false);  // the build opened it: no damage taken yet
    kind->gameObject()->SetActive(true);
    app.Frame();
    EXPECT_FALSE(kind->ShowDoorToPullutedRoom());
    door->SetOpen(true);
    app.Frame();
    EXPECT_TRUE(kind->ShowDoorToPullutedRoom());
    EXPECT_TRUE(kind->pollutedDoor->gameObject()->activeSelf());
    // With the polluted exit shown, the two doors stand side by side at -10 and 10, and the
    // trigger moves along with the normal one. When it hides, door and trigger return to the
    // middle.
    EXPECT_FLOAT_EQ(kind->exitDoor->localPosition().x, -10.0f);
    EXPECT_FLOAT_EQ(kind->pollutedDoor->localPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(kind->exitTrigger->center().x, -10.0f);
    door->SetOpen(false);
    app.Frame();
    EXPECT_FALSE(kind->ShowDoorToPullutedRoom());
    EXPECT_FALSE(kind->pollutedDoor->gameObject()->activeSelf());
    EXPECT_TRUE(kind->exitForbidden->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(kind->exitDoor->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(kind->exitTrigger->center().x, 0.0f);
}

TEST_F(AlphaBossRoomTest, AnEarnedExitStaysShown) {
    // Set before Build, which copies it into the room. There is no polluted entrance in this room,
    // so the flag alone keeps the exit shown.
    run->save->creationRealmPersist = true;
    Build();
    kind->gameObject()->SetActive(true);
    app.RunFrames(2);
    EXPECT_TRUE(kind->ShowDoorToPullutedRoom());
    EXPECT_TRUE(kind->creationRealmPersist);
}

} // namespace
} // namespace game
