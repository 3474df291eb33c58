/*
 * Drives game actors through death, surrender, removal and revival, and checks what the fight
 * room, the run's records, the camera and the music show afterwards. Most tests spawn actors into
 * the fixture's room, attach counters to their death events, set off a death through WillDead,
 * Kill, Disappear or OnStartFight, and then advance the app by frames or seconds. The counters
 * must be attached before the death starts, because they see only the events raised after that.
 * References to the actor turn false once its body is destroyed, which is how removal is checked.
 * The boss scene tests add a camera controller with timed clips, so the steps of a death can be
 * checked on both sides of a clip event.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/events/EventQueue.h"
#include "engine/io/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/EnemyOnDeadEvent.h"
#include "game/dungeon/FightRoom.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"
#include "game/support/ActorFixture.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using DeadArgs = MonsterController::DeadArgs;
using When = Ability::When;

// These are the species numbers given to Spawn and SpawnAs. Tests that need special treatment for
// a species overwrite the monster's idx after spawning.
constexpr int kSlime = 1;
constexpr int kBat = 2;

// Counts an actor's death events; the counters outlive the actor.
struct DeathLog {
    // The counters are shared because the callbacks hold copies of the pointers. A count stays
    // readable after the actor and its event lists are gone, and the callbacks stay valid if the
    // log goes first.
    std::shared_ptr<int> onDead = std::make_shared<int>(0);
    std::shared_ptr<int> didDead = std::make_shared<int>(0);
    std::shared_ptr<int> onSurrend = std::make_shared<int>(0);

    // Subscribes to the actor's three events and keeps no pointer to the actor, so a log may be
    // read after the body is removed. The actor must not be null.
    explicit DeathLog(MonsterController* actor) {
        actor->onDead.Add([n = onDead](Monster*) { ++*n; });
        actor->didDead.Add([n = didDead](Monster*) { ++*n; });
        actor->onSurrend.Add([n = onSurrend](Monster*) { ++*n; });
    }
};

// Holds the shared steps for the death tests; the app, run and fight they work on come from the
// fixture.
class DeathTest : public testing::FightRoomFixture {
protected:
    // What the damage code does when a hit takes the last point.
    static void Hit(MonsterController* victim, MonsterController* killer, const engine::Vector3& dir) {
        // The points go to zero before WillDead, so the actor is already dead when the death is
        // asked for. The killer may be null, and surrend and indirect keep their defaults, so a
        // carrier of a skill may still surrender through this path.
        victim->SetHP(0);
        DeadArgs args;
        args.dir = dir;
        args.source = killer;
        victim->WillDead(args);
    }

    // A tree that never ends by itself: deaf to its actor's death.
    static void GiveDeafTree(MonsterController* actor) {
        // Builds the tree from JSON in memory and replaces the actor's own one. The tests call
        // this before Enter, so the tree is already in place when the actor starts to act.
        actor->SetBehavior(
            engine::bt::BehaviorTreeAsset::FromJson(nlohmann::json{{"root", {{"class", "Idle"}}}}, "Test/Deaf"));
    }

    // Tells whether the room still lists the actor. It reads the actor's monster, so the actor
    // itself must still exist; once the body is destroyed, test the reference instead.
    bool Contains(const MonsterController* actor) const {
        for (const auto& mon : fight->mons)
            if (mon.get() == actor->Monster()) return true;
        return false;
    }
};

// Follows one ordinary hit death from start to end: onDead comes first with loot, record and push,
// the body then lies for deadWaitTime, and didDead comes with the removal that clears the room.
TEST_F(DeathTest, AHostileKilledByAHitFallsLiesAndLeavesTheFight) {
    GameSetting::instance()->deadVelocity = 10.0f;
    const float wait = GameSetting::instance()->deadWaitTime;
    // The run before the wait ends is wait minus 0.2 s long, so the setting has to be above that
    // for the time to be positive.
    ASSERT_GT(wait, 0.2f);
    MonsterController* killer = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
    engine::Ref<MonsterController> elite = Spawn(kBat, Stand::Harm, Type::Elite);
    elite->drop.coin = 4;
    DeathLog log(elite.get());
    Enter();
    ASSERT_TRUE(fight->fighting);
    app.RunFor(2.0f);  // appeared and acting
    const int species = elite->Monster()->idx;

    // The direction has length 5, so its unit vector is (0.6, 0.8). With deadVelocity at 10 the
    // expected push is (6, 8), which shows that the length of the hit's direction does not scale
    // the speed.
    Hit(elite.get(), killer, engine::Vector3(3.0f, 4.0f, 0.0f));
    app.RunUntil([&] { return *log.onDead > 0; }, 120);
    ASSERT_EQ(*log.onDead, 1);
    EXPECT_EQ(*log.didDead, 0) << "the body lies first";
    EXPECT_EQ(run->burstCoins, 4);
    ASSERT_EQ(run->killedMonsters.size(), 1u);
    EXPECT_EQ(run->killedMonsters[0].id, species);
    EXPECT_EQ(run->killedMonsters[0].type, static_cast<int32_t>(Type::Elite));
    EXPECT_EQ(elite->gameObject()->layer, engine::LayerMask::NameToLayer("Flyer"));
    EXPECT_FALSE(elite->Monster()->baseRenderer->gameObject()->activeSelf());
    // One more frame lets physics take up the push, and the checks allow 0.5 either way.
    app.Frame();
    const engine::Vector3 v = elite->rigidBody->velocity();
    EXPECT_NEAR(v.x, 6.0f, 0.5f);
    EXPECT_NEAR(v.y, 8.0f, 0.5f);

    // Lying there the fight goes on; after the wait the body leaves.
    app.RunFor(wait - 0.2f);
    ASSERT_TRUE(elite);
    EXPECT_TRUE(Contains(elite.get()));
    EXPECT_TRUE(fight->fighting);
    // The two runs together last 0.2 s longer than the wait, so the checks stand on both sides of
    // the moment the body leaves.
    app.RunFor(0.4f);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_FALSE(elite) << "the body is removed";
    EXPECT_TRUE(fight->cleared);
    EXPECT_FALSE(fight->fighting);
}

// Kill sets the points to zero at once, but the events come with later frames. Unlike a hit, it
// leaves the layer alone and has no lying time.
TEST_F(DeathTest, KillGoesAtTheNextFrameWithoutAPushAndOnlyOnce) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    DeathLog log(bat.get());
    Enter();
    app.RunFor(2.0f);  // appeared and acting
    // The layer is read while the bat is alive, to compare with it after the death.
    const int layer = bat->gameObject()->layer;

    bat->Kill(nullptr);
    EXPECT_EQ(bat->HP, 0);
    bat->Kill(nullptr);  // a dead actor ignores the second kill
    app.RunUntil([&] { return *log.didDead > 0; }, 30);
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(*log.didDead, 1);
    // The body may already be destroyed in the frame that raised didDead, so the layer is read
    // only if the reference still holds.
    if (bat) {
        EXPECT_EQ(bat->gameObject()->layer, layer) << "no fall for a kill";
    }
    app.RunFrames(3);
    EXPECT_FALSE(bat);
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_TRUE(fight->cleared);
}

// A surrender replaces the death: the loot still bursts, but the actor is alive again, turns
// Neutral and stays in the room's list, and neither onDead nor didDead is raised.
TEST_F(DeathTest, ACarrierOfASkillSurrendersInsteadOfDying) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    Spawn(kBat, Stand::Harm);  // keeps the fight going
    // A default SkillSetting is enough, since all the test needs is that the skill reference is
    // not empty.
    bat->skill.skill = AssetRef<Settings::SkillSetting>(std::make_shared<Settings::SkillSetting>());
    bat->drop.coin = 5;
    DeathLog log(bat.get());
    Enter();
    app.RunFor(2.0f);  // appeared and acting

    Hit(bat.get(), nullptr, engine::Vector3());
    app.RunFor(3.0f);
    ASSERT_TRUE(bat) << "the body stays";
    EXPECT_EQ(run->burstCoins, 5);
    EXPECT_EQ(*log.onSurrend, 1);
    EXPECT_EQ(*log.onDead, 0);
    EXPECT_EQ(*log.didDead, 0);
    EXPECT_EQ(bat->stand, Stand::Neutral);
    EXPECT_TRUE(bat->Alive());
    EXPECT_TRUE(Contains(bat.get()));
}

// The same carrier as in the surrender test, but with surrend switched off in the arguments. The
// body is gone within half a second, as the death is also marked indirect.
TEST_F(DeathTest, WhenSurrenderIsNotAllowedTheCarrierDies) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    bat->skill.skill = AssetRef<Settings::SkillSetting>(std::make_shared<Settings::SkillSetting>());
    DeathLog log(bat.get());
    Enter();
    app.RunFor(2.0f);  // appeared and acting

    bat->SetHP(0);
    DeadArgs args;
    args.surrend = false;
    args.indirect = true;
    bat->WillDead(args);
    app.RunFor(0.5f);
    EXPECT_EQ(*log.onSurrend, 0);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_FALSE(bat);
}

// A death asked for while the behavior tree runs is held back until the tree stops; stopping it by
// hand lets both events through within three frames.
TEST_F(DeathTest, TheDeadWaitForTheirTreeToStop) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    GiveDeafTree(bat.get());
    DeathLog log(bat.get());
    Enter();
    app.RunFor(2.0f);  // appeared and acting
    ASSERT_NE(bat->behavior.get(), nullptr);
    // Without a running tree the later zero count would prove nothing about waiting.
    ASSERT_EQ(bat->behavior->executionStatus(), engine::bt::TaskStatus::Running);

    bat->Kill(nullptr);
    app.RunFor(1.0f);
    EXPECT_EQ(*log.onDead, 0) << "the tree still runs";
    bat->behavior->DisableBehavior(false);
    app.RunFrames(3);
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(*log.didDead, 1);
}

// Kills the actor while waitForGo is still counting, before it has begun to act. The death has to
// finish by itself within 600 frames and leave the room cleared.
TEST_F(DeathTest, AHostileKilledWhileAppearingStillFallsAndTheRoomClears) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    DeathLog log(bat.get());
    Enter();
    ASSERT_GT(bat->waitForGo, 0.0f) << "still appearing";
    bat->Kill(nullptr);
    ASSERT_TRUE(app.RunUntil([&] { return *log.didDead > 0; }, 600)) << "the death must not wait on a tree it restarted";
    EXPECT_EQ(*log.onDead, 1);
    app.RunFrames(2);
    EXPECT_TRUE(fight->cleared);
}

// This is the counterpart of the deaf tree test. The tree would not end by itself here either, but
// Wait has paused it, and a paused tree is not waited for.
TEST_F(DeathTest, APausedTreeDoesNotHoldTheDeathBack) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    GiveDeafTree(bat.get());
    DeathLog log(bat.get());
    Enter();
    app.RunFor(2.0f);
    bat->Wait();  // it stops acting: the tree is paused
    ASSERT_TRUE(bat->behavior->isPaused());
    bat->Kill(nullptr);
    ASSERT_TRUE(app.RunUntil([&] { return *log.didDead > 0; }, 600));
    EXPECT_EQ(*log.onDead, 1);
}

TEST_F(DeathTest, TheLastWordsAreSaidBeforeTheBodyFalls) {
    // The screen and its top node are made before the bat is spawned, so that its head bar has a
    // place to put its UI; the speech bubble shown at death belongs to that bar.
    engine::GameObject* screen = engine::GameObject::Create("GameUI");
    screen->AddComponent<GameUI>()->top = engine::GameObject::Create("Top", screen->transform())->transform();
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    bat->closeTalk = "100036";
    DeathLog log(bat.get());
    Enter();
    app.RunFor(2.0f);
    // The bar is taken while the bat lives, and it is read again only while onDead is still zero
    // and the body is standing.
    FollowedHeadBar* follower = bat->Monster()->headBar.get();
    ASSERT_TRUE(follower && follower->ui);
    HeadBar* bar = follower->ui.get();

    bat->Kill(nullptr);
    // After 1 s the bubble shows and the death waits for it; after 4 s in all the talk is over and
    // both events have come.
    app.RunFor(1.0f);
    EXPECT_TRUE(bar->BubbleShowing());
    EXPECT_EQ(*log.onDead, 0) << "still talking";
    app.RunFor(3.0f);
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(*log.didDead, 1);
}

// The room is not entered here, and the camera lacks the timed clips of BossSceneTest, so the last
// scene is over within a frame. Loot, kill record and task record must all be there together with
// onDead.
TEST_F(DeathTest, ABossGoesThroughItsLastSceneAndIsRecorded) {
    engine::Ref<MonsterController> boss = Spawn(kBat, Stand::Harm, Type::Boss);
    // Sets up the task record checked below: killed with this flag still set, the boss yields one
    // KillBossByBombOnly record of value 1.
    boss->killByBombOnly = true;
    boss->drop.coin = 9;
    DeathLog log(boss.get());
    Hit(boss.get(), nullptr, engine::Vector3(1.0f, 0.0f, 0.0f));
    app.Frame();
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(run->burstCoins, 9);
    ASSERT_EQ(run->killedMonsters.size(), 1u);
    EXPECT_EQ(run->killedMonsters[0].type, static_cast<int32_t>(Type::Boss));
    ASSERT_EQ(run->taskRecords.size(), 1u);
    EXPECT_EQ(run->taskRecords[0].name, "KillBossByBombOnly");
    EXPECT_EQ(run->taskRecords[0].value, 1);
    EXPECT_EQ(run->taskRecords[0].merge, DataManagerTypes::RecordMergeType::OVERRIDE);
    app.RunFrames(2);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_FALSE(boss) << "no body lies after the scene";
}

// A boss takes its surrender from within the last scene, so a carried skill saves it just as it
// saves a common enemy.
TEST_F(DeathTest, ABossCarryingASkillSurrendersInItsLastScene) {
    engine::Ref<MonsterController> boss = Spawn(kBat, Stand::Harm, Type::Boss);
    boss->skill.skill = AssetRef<Settings::SkillSetting>(std::make_shared<Settings::SkillSetting>());
    DeathLog log(boss.get());
    Hit(boss.get(), nullptr, engine::Vector3());
    app.RunFrames(3);
    ASSERT_TRUE(boss);
    EXPECT_EQ(*log.onSurrend, 1);
    EXPECT_EQ(*log.onDead, 0);
    EXPECT_EQ(*log.didDead, 0);
    EXPECT_EQ(boss->stand, Stand::Neutral);
}

// Checks who receives the kill triggers. The victim's OnDead comes inside WillDead, while the
// killer's triggers are read after a frame.
TEST_F(DeathTest, TheKillerOrItsSummonerIsCredited) {
    struct Case {
        bool indirect;
        bool bySummon;
    };
    // The cases are a direct kill by the owner, an indirect one by the owner, and a direct one by
    // its summon. New actors and recorders are made for each case, so the counts start from zero.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "indirect " << c.indirect << " summon " << c.bySummon);
        MonsterController* owner = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
        MonsterController* summon = Spawn(kSlime, Stand::Help);
        summon->Summoner(owner);
        MonsterController* victim = Spawn(kBat, Stand::Harm);
        testing::TriggerRecorder* ownerLog = AddRecorder(owner);
        testing::TriggerRecorder* summonLog = AddRecorder(summon);
        testing::TriggerRecorder* victimLog = AddRecorder(victim);

        victim->SetHP(0);
        DeadArgs args;
        args.indirect = c.indirect;
        args.source = c.bySummon ? summon : owner;
        victim->WillDead(args);
        EXPECT_EQ(victimLog->Count(When::OnDead), 1);
        app.Frame();
        EXPECT_EQ(ownerLog->Count(When::OnKillEnemy), 1);
        // The indirect trigger comes on top of the general one: the second case expects one
        // OnKillEnemy and one OnKillEnemyIndirect.
        EXPECT_EQ(ownerLog->Count(When::OnKillEnemyIndirect), c.indirect ? 1 : 0);
        // Even when the summon is the source, the credit goes to its summoner alone.
        EXPECT_EQ(summonLog->Count(When::OnKillEnemy), 0);
    }
}

// Kill accepts a killer, but unlike WillDead with a source it raises neither the victim's OnDead
// trigger nor the killer's.
TEST_F(DeathTest, AKillCreditsNobodyAndFiresNoTriggers) {
    MonsterController* owner = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
    MonsterController* victim = Spawn(kBat, Stand::Harm);
    testing::TriggerRecorder* ownerLog = AddRecorder(owner);
    testing::TriggerRecorder* victimLog = AddRecorder(victim);
    victim->Kill(owner);
    app.RunFrames(2);
    EXPECT_EQ(victimLog->Count(When::OnDead), 0);
    EXPECT_EQ(ownerLog->Count(When::OnKillEnemy), 0);
    EXPECT_EQ(ownerLog->Count(When::OnKillEnemyIndirect), 0);
}

TEST_F(DeathTest, AHostileDeathIsQueuedAndDropSkillsRunOnce) {
    MonsterController* bat = Spawn(kBat, Stand::Harm);
    EXPECT_FALSE(bat->dropped);
    // The queue is one shared instance, so the test compares with the count found here instead of
    // assuming that it is empty.
    const int before = engine::EventQueue::Instance().Count();
    bat->SetHP(0);
    // Calling OnDead directly skips the wait and the tree, which shows its immediate effects:
    // dropped is set and one event is queued before any frame runs.
    bat->OnDead(DeadArgs{});
    EXPECT_TRUE(bat->dropped);
    EXPECT_EQ(engine::EventQueue::Instance().Count(), before + 1);
    app.Frame();
    EXPECT_EQ(engine::EventQueue::Instance().Count(), before) << "the run's next step runs it";
}

// Both death events still come for an actor on the Help side, but its 3 coins do not burst and the
// run records no kill.
TEST_F(DeathTest, AHelperDiesWithoutLootOrKillRecord) {
    engine::Ref<MonsterController> helper = Spawn(kSlime, Stand::Help);
    helper->drop.coin = 3;
    DeathLog log(helper.get());
    helper->Kill(nullptr);
    app.RunFrames(3);
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_EQ(run->burstCoins, 0);
    EXPECT_TRUE(run->killedMonsters.empty());
    EXPECT_FALSE(helper);
}

// Separates the two ends of a death: didDead is reported while the action is pending, but the
// object stays until that action has run.
TEST_F(DeathTest, PendingActionsHoldTheBody) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    DeathLog log(bat.get());
    bool ran = false;
    // The action is due after 0.5 s. The first check comes at 0.2 s, before it, and the second at
    // 0.7 s, after it. The flag is captured by reference and must outlive the action.
    bat->DelayDoThing(0.5f, [&] { ran = true; });
    ASSERT_TRUE(bat->pending.Attribute());
    bat->Kill(nullptr);
    app.RunFor(0.2f);
    EXPECT_EQ(*log.didDead, 1) << "the room lets go at once";
    ASSERT_TRUE(bat) << "the body waits for its delayed action";
    app.RunFor(0.5f);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(bat);
}

// An actor without points is taken out when the fight starts. It raises didDead so that the room
// can let go, but not onDead, since no death is played.
TEST_F(DeathTest, ADeadActorJoiningAFightIsRemoved) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    DeathLog log(bat.get());
    bat->SetHP(0);
    bat->OnStartFight();
    app.RunFrames(2);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_EQ(*log.onDead, 0);
    EXPECT_FALSE(bat);
}

// With its object inactive the actor is removed inside the call: didDead and the room's list are
// checked before any frame runs. Only the destruction of the object takes until the next frame.
TEST_F(DeathTest, DisappearingOffStageRemovesAtOnce) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    DeathLog log(bat.get());
    testing::TriggerRecorder* batLog = AddRecorder(bat.get());
    bat->gameObject()->SetActive(false);
    bat->Disappear();
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_EQ(batLog->Count(When::OnDead), 0);
    EXPECT_FALSE(Contains(bat.get()));
    app.Frame();
    EXPECT_FALSE(bat);
}

// An active actor needs a few frames to disappear. The carried skill would make a hit end in
// surrender, so the zero onSurrend count shows that this path does not offer it.
TEST_F(DeathTest, DisappearingOnStageSkipsLootAndSurrender) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    bat->skill.skill = AssetRef<Settings::SkillSetting>(std::make_shared<Settings::SkillSetting>());
    DeathLog log(bat.get());
    bat->Disappear();
    app.RunFrames(3);
    EXPECT_EQ(*log.onSurrend, 0);
    EXPECT_EQ(*log.didDead, 1);
    EXPECT_FALSE(bat);
}

// WillDead only starts the death, so a revival before the next frame can still call it off.
// Neither event may come afterwards.
TEST_F(DeathTest, ARevivalWhileDyingCancelsTheDeath) {
    engine::Ref<MonsterController> bat = Spawn(kBat, Stand::Harm);
    DeathLog log(bat.get());
    bat->SetHP(0);
    bat->WillDead(DeadArgs{});
    // Reviving with 0 points still leaves the actor alive, with 1 point.
    EXPECT_TRUE(bat->Revive(0, 0.0f));
    app.RunFrames(3);
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->HP, 1);
    EXPECT_EQ(*log.onDead, 0);
    EXPECT_EQ(*log.didDead, 0);
}

TEST_F(DeathTest, HealingReviveAndPowerPoints) {
    MonsterController* bat = Spawn(kBat, Stand::Harm);
    // Sets the maximum to 100, which the healing numbers below depend on.
    bat->health.Attribute(100);
    ASSERT_EQ(bat->health.Attribute(), 100);
    bat->SetHP(10);
    bat->healthRate.Attribute(1.5f);
    // The return value is the number of points gained: 50 at rate 1.5 gives 75, taking 10 to 85.
    // The same call then returns 15, as only that much is left up to 100.
    EXPECT_EQ(bat->Health(50, true, false), 75);
    EXPECT_EQ(bat->HP, 85);
    EXPECT_EQ(bat->Health(50, true, false), 15) << "up to the maximum";
    bat->healthRate.Attribute(0.0f);
    EXPECT_EQ(bat->Health(50, true, false), 0);

    EXPECT_FALSE(bat->Revive(10, 0.0f)) << "alive";
    bat->SetHP(0);
    bat->healthRate.Attribute(1.0f);
    EXPECT_EQ(bat->Health(50, true, false), 0) << "the dead are not healed";
    // The second argument is the shield time in seconds. This bat asks for 5 s and gets no shield;
    // of the two player revivals below, only the one with a time above zero gives one.
    EXPECT_TRUE(bat->Revive(0, 5.0f));
    EXPECT_EQ(bat->HP, 1);
    EXPECT_FALSE(bat->InBuff(MonsterController::BuffType::Invulnerable)) << "only the player is shielded";

    MonsterController* player = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
    player->SetHP(0);
    EXPECT_TRUE(player->Revive(0, 0.0f));
    EXPECT_FALSE(player->InBuff(MonsterController::BuffType::Invulnerable)) << "no time, no shield";
    player->SetHP(0);
    EXPECT_TRUE(player->Revive(0, 2.0f));
    EXPECT_TRUE(player->InBuff(MonsterController::BuffType::Invulnerable));

    const float maxPP = GameSetting::instance()->ppSetting.maxPP;
    MonsterController* summon = Spawn(kSlime, Stand::Help);
    summon->Summoner(player);
    player->PP = 20.0f;
    summon->PP = 20.0f;
    // A negative increase counts as spending: the root summoner goes from 20 to 15 while the
    // summon's own points stay at 20, and the amount taken is returned as a positive 5.
    EXPECT_FLOAT_EQ(summon->IncPP(-5.0f, false), 5.0f);
    EXPECT_FLOAT_EQ(player->PP, 15.0f) << "taken from the root summoner";
    // DecPP works on the actor itself, unlike IncPP, so this time the summon goes from 20 to 15
    // and the player keeps 15.
    EXPECT_FLOAT_EQ(summon->DecPP(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(summon->PP, 15.0f) << "the summon's own points";
    EXPECT_FLOAT_EQ(player->PP, 15.0f);
    // The player holds 15, so asking for the full maximum adds only maxPP - 15, and the return
    // value is the part that was really added.
    EXPECT_FLOAT_EQ(summon->IncPP(maxPP, false), maxPP - 15.0f) << "capped";
    EXPECT_FLOAT_EQ(player->PP, maxPP);
    // A negative decrease is refused and returns 0, so it cannot be used to add points.
    EXPECT_FLOAT_EQ(summon->DecPP(-3.0f), 0.0f);
}

TEST_F(DeathTest, ClearedDropsAndAStealProtectedPurse) {
    MonsterController* bat = Spawn(kBat, Stand::Harm);
    bat->drop.coin = 7;
    bat->drop.bullets.push_back({500, 100});
    bat->skill.skill = AssetRef<Settings::SkillSetting>(std::make_shared<Settings::SkillSetting>());
    bat->immueSteal.Attribute(true);
    EXPECT_FALSE(bat->StealCoin(1));
    EXPECT_EQ(bat->drop.coin, 7) << "nothing is lost";
    // Clearing empties the coins, the bullets and the carried skill, and also sets dropped, the
    // same flag that OnDead sets.
    bat->ClearAllDrops();
    EXPECT_EQ(bat->drop.coin, 0);
    EXPECT_TRUE(bat->drop.bullets.empty());
    EXPECT_TRUE(bat->dropped);
    EXPECT_FALSE(bat->skill.skill);
}

// The camera rig's cut-scenes: each trigger plays one second of "scene",
// whose events remove the body at 0.5 s and end the scene at 0.9 s.
constexpr const char* kCameraClips = R"({
  "parameters": [
    {"name": "boss.dead", "type": "Trigger"}, {"name": "boss.dead.huge", "type": "Trigger"},
    {"name": "alpha.enter", "type": "Trigger"}, {"name": "tailbeast.enter", "type": "Trigger"}
  ],
  "clips": [
    {"name": "idle", "length": 1, "loop": true},
    {"name": "scene", "length": 1,
     "events": [{"time": 0.5, "functionName": "OnBossDeadRemove"}, {"time": 0.9, "functionName": "OnBossDeadDone"}]}
  ],
  "layers": [{
    "defaultState": "idle",
    "states": [{"name": "idle", "clip": "idle"}, {"name": "boss", "clip": "scene"}, {"name": "huge", "clip": "scene"},
               {"name": "alpha", "clip": "scene"}, {"name": "tail", "clip": "scene"}],
    "transitions": [
      {"from": "idle", "to": "boss", "duration": 0, "conditions": [{"parameter": "boss.dead", "mode": "If"}]},
      {"from": "idle", "to": "huge", "duration": 0, "conditions": [{"parameter": "boss.dead.huge", "mode": "If"}]},
      {"from": "idle", "to": "alpha", "duration": 0, "conditions": [{"parameter": "alpha.enter", "mode": "If"}]},
      {"from": "idle", "to": "tail", "duration": 0, "conditions": [{"parameter": "tailbeast.enter", "mode": "If"}]},
      {"from": "boss", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
      {"from": "huge", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
      {"from": "alpha", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
      {"from": "tail", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0}
    ]
  }]
})";

// Gives the camera a real controller, so a boss's last scene takes time and its steps hang on the
// clip's events. The music and the lotteries for the follow-up fights are set up here too.
class BossSceneTest : public DeathTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below already use the camera it provides.
        DeathTest::SetUp();
        camera->animator->SetRuntimeAnimatorController(
            engine::AnimatorController::FromJson(nlohmann::json::parse(kCameraClips), "Test/Camera"));
        music = engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
        const auto slimes = engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Slime");
        ASSERT_TRUE(slimes);
        // Both follow-up fights draw from the Slime lottery, so a summoned monster can be counted
        // and placed without depending on the real bosses.
        GameSetting::instance()->specialLotterys.alphaFight = AssetRef<MonsterLotterySetting>(slimes);
        GameSetting::instance()->specialLotterys.hugeNightmareTailBeast = AssetRef<MonsterLotterySetting>(slimes);
    }

    // Monsters of the room other than the boss.
    std::vector<Monster*> Others(const MonsterController* boss) const {
        // Empty entries in the room's list are skipped. A null boss is accepted and means that
        // nobody is left out, so this also works after the boss's body is gone.
        std::vector<Monster*> others;
        for (const auto& mon : fight->mons)
            if (mon && (!boss || mon.get() != boss->Monster())) others.push_back(mon.get());
        return others;
    }
    bool Playing(const char* state) const { return camera->animator->GetCurrentAnimatorStateInfo(0).IsName(state); }

    AudioManager* music = nullptr;
};

// Runs the same timeline for six bosses: the scene starts and the music stops, the body vanishes
// at 0.5 s, and at 0.9 s onDead comes together with any summoned monster and its music.
TEST_F(BossSceneTest, TheLastSceneEndsWithTheCameraAndTheAlphaOpensTheLastFight) {
    struct Case {
        int species;
        bool huge;
        bool inTarget;
        const char* scene;
        bool summons;
        bool atCentre;
        AudioManager::BMG after;
    };
    const engine::Vector3 at(20.0f, 10.0f, 0.0f);
    // Species 37, 38 and 49 open a further fight, but only in the target room: 38 outside it gets
    // the common boss scene. Species 49 has its successor placed at the room's centre, the others
    // where the boss fell. Species 3 shows that huge changes the scene and nothing else.
    for (const Case& c : {Case{37, false, true, "alpha", true, false, AudioManager::BMG::AlphaFight},
                          Case{38, false, true, "alpha", true, false, AudioManager::BMG::AlphaFight},
                          Case{49, false, true, "tail", true, true, AudioManager::BMG::AlphaFight},
                          Case{38, false, false, "boss", false, false, AudioManager::BMG::None},
                          Case{3, true, true, "huge", false, false, AudioManager::BMG::None},
                          Case{3, false, true, "boss", false, false, AudioManager::BMG::None}}) {
        SCOPED_TRACE(::testing::Message() << "species " << c.species << (c.inTarget ? " in" : " outside")
                                          << " the target room");
        // The case outside relies on the current cell not being (3, 3).
        run->targetPoint = c.inTarget ? engine::Vector2Int(run->curX, run->curY) : engine::Vector2Int(3, 3);
        // Music and sky box are put back for each case, so that the changes seen below come from
        // this boss and not from the one before.
        music->bmg = AudioManager::BMG::BossFight;
        camera->UseSkyBox(false);
        engine::Ref<MonsterController> boss = Spawn(kBat, Stand::Harm, Type::Boss, at);
        boss->Monster()->idx = c.species;
        boss->Monster()->start.huge = c.huge;
        DeathLog log(boss.get());
        Hit(boss.get(), nullptr, engine::Vector3());
        app.RunFrames(2);
        EXPECT_TRUE(Playing(c.scene));
        EXPECT_EQ(music->bmg, AudioManager::BMG::None) << "the music stops";

        // The checks fall at about 0.3 s, 0.6 s and 1.0 s of the scene: before the removal event,
        // between the two events, and after the closing one.
        app.RunFor(0.3f);
        ASSERT_TRUE(boss);
        EXPECT_TRUE(boss->Monster()->baseRenderer->gameObject()->activeSelf()) << "not removed before its event";
        app.RunFor(0.3f);
        ASSERT_TRUE(boss);
        EXPECT_FALSE(boss->Monster()->baseRenderer->gameObject()->activeSelf());
        // One side is made a std::string so that the text is compared; two plain character
        // pointers would compare addresses.
        EXPECT_EQ(camera->usingSkyBox(), c.scene == std::string("alpha"));
        EXPECT_TRUE(Others(boss.get()).empty()) << "nothing is summoned before the scene is done";
        EXPECT_EQ(*log.onDead, 0);

        app.RunFor(0.4f);
        EXPECT_EQ(*log.onDead, 1);
        const std::vector<Monster*> summoned = Others(boss.get());
        ASSERT_EQ(summoned.size(), c.summons ? 1u : 0u);
        if (c.summons) {
            const engine::Vector3 p = summoned[0]->transform()->position();
            const engine::Vector3 want = c.atCentre ? fight->transform()->position() : at;
            EXPECT_FLOAT_EQ(p.x, want.x);
            EXPECT_FLOAT_EQ(p.y, want.y);
            EXPECT_EQ(summoned[0]->Controller()->stand, Stand::Harm);
        }
        EXPECT_EQ(music->bmg, c.after);
        app.RunFrames(3);
        EXPECT_EQ(*log.didDead, 1);
        EXPECT_FALSE(boss) << "the body goes after the scene";
        // The summoned monsters are destroyed so that the next case starts with no others in the
        // room.
        for (Monster* m : summoned) engine::Destroy(m->gameObject());
        // The scene states can be entered only from idle, and a scene goes back there after its
        // full second, so the next trigger needs the rig at rest.
        app.RunFor(0.5f);  // the rig is back to idle
    }
}

TEST_F(BossSceneTest, ABossDeadBeforeItsFightStartsEndsItsSceneAtOnce) {
    run->targetPoint = engine::Vector2Int(run->curX, run->curY);
    engine::Ref<MonsterController> boss = Spawn(kBat, Stand::Harm, Type::Boss);
    boss->Monster()->idx = 38;
    DeathLog log(boss.get());
    Hit(boss.get(), nullptr, engine::Vector3());
    app.RunFrames(2);
    ASSERT_TRUE(Playing("alpha"));
    EXPECT_EQ(*log.onDead, 0);
    // Starting the fight finishes the scene inside the call: onDead, the summoned monster and the
    // new music are all there without another frame.
    boss->OnStartFight();
    EXPECT_EQ(*log.onDead, 1);
    EXPECT_EQ(Others(boss.get()).size(), 1u);
    EXPECT_EQ(music->bmg, AudioManager::BMG::AlphaFight);
    // This second covers the clip's events at 0.5 s and 0.9 s, which still fire but must not raise
    // onDead or summon again.
    app.RunFor(1.0f);
    EXPECT_EQ(*log.onDead, 1) << "the scene's own events find nothing left to run";
    EXPECT_EQ(*log.didDead, 1);
}

TEST_F(DeathTest, AFallenEnemyMayRiseAsAGhostWhereItFell) {
    // This is a reference into the shared model, so the setting made here is reset at the end of
    // the test to keep it from later ones.
    auto& revive = engine::EventQueue::Instance().Model<GameModel>().ghostRevive;
    revive = std::make_shared<GameModel::GhostRevive>();
    revive->ghost = AssetRef<MonsterLotterySetting>(
        engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Ghost"));
    ASSERT_TRUE(revive->ghost);
    struct Case {
        int32_t probability;
        int species;
        size_t ghosts;
    };
    const engine::Vector3 at(15.0f, -5.0f, 0.0f);
    // For species 3 a probability of 1000 raises one ghost and 0 raises none. Species 30 raises
    // none even at 1000, so the species can rule a ghost out.
    for (const Case& c : {Case{1000, 3, 1}, Case{0, 3, 0}, Case{1000, 30, 0}}) {
        SCOPED_TRACE(::testing::Message() << "chance " << c.probability << ", species " << c.species);
        revive->probability = c.probability;
        MonsterController* bat = Spawn(kBat, Stand::Harm, Type::Default, at);
        bat->Monster()->idx = c.species;
        bat->Kill(nullptr);
        app.RunFrames(3);
        std::vector<Monster*> risen;
        // Only living monsters are counted, so the bat's own body does not pass for a ghost if it
        // is still listed.
        for (const auto& mon : fight->mons)
            if (mon && mon->Controller() && mon->Controller()->Alive()) risen.push_back(mon.get());
        ASSERT_EQ(risen.size(), c.ghosts);
        if (c.ghosts == 1) {
            EXPECT_FLOAT_EQ(risen[0]->transform()->position().x, at.x);
            EXPECT_FLOAT_EQ(risen[0]->transform()->position().y, at.y);
            // The ghost is taken out of the room, otherwise the next case would count it as its
            // own.
            fight->RemoveMonster(risen[0]);
        }
        app.RunFor(2.0f);
    }
    revive.reset();
}

TEST_F(DeathTest, ARevivalTakesTheDebuffsAndKeepsTheRest) {
    MonsterController* bat = Spawn(kBat, Stand::Harm);
    // Both buffs last 60 s and no frame runs before the check, so a missing one was taken by the
    // revival and did not run out.
    bat->InsertBuff(MonsterController::BuffType::Cold, Buff::RemoveType::Duration, Buff::StackType::Auto, 60.0f, 0,
                    1);
    bat->InsertBuff(MonsterController::BuffType::Harden, Buff::RemoveType::Duration, Buff::StackType::Auto, 60.0f,
                    0, 1);
    bat->SetHP(0);
    ASSERT_TRUE(bat->Revive(10, 0.0f));
    EXPECT_EQ(bat->HP, 10);
    // The whole list is compared: Cold has to be gone, and Harden has to be the one kind left.
    EXPECT_EQ(testing::HeldKinds(*bat), std::vector<MonsterController::BuffType>{MonsterController::BuffType::Harden});
}

}  // namespace
}  // namespace game
