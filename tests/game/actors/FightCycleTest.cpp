/*
 * Follows a fight through its room and the actors in it: entering, starting, clearing, leaving and
 * coming back, and what each step does to buffs, behaviour trees, targets, talk and stealth. The
 * fixture supplies a room in the run's grid; tests spawn actors into it, then either call Enter
 * and step frames, or call an actor's or the room's own methods directly. The room decides when a
 * fight starts and ends, and passes that on to its actors as their battle state. Two small trees
 * built in code stand in for real behaviours, so that the values an actor writes into its tree can
 * be read back.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/data/DataManager.h"
#include "game/dungeon/FightRoom.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using RemoveType = Buff::RemoveType;
using StackType = Buff::StackType;

constexpr int kSlime = 1;
constexpr int kBat = 2;

using BuffType = MonsterController::BuffType;
using testing::HeldKinds;

class FightCycleTest : public testing::FightRoomFixture {};

TEST_F(FightCycleTest, ARoomsBuffEndsWhenTheFightClears) {
    MonsterController* help = Spawn(kSlime, Stand::Help);
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    // The four buffs differ in what ends them. Harden and Inspired count cleared rooms, 1 and 2 of
    // them, Dizzy lasts until the actor is out of the fight, and Cold runs for 60 seconds, far
    // beyond the few played here.
    help->InsertBuff(BuffType::Harden, RemoveType::Rooms, StackType::Auto, 0.0f, 1, 1);
    help->InsertBuff(BuffType::Inspired, RemoveType::Rooms, StackType::Auto, 0.0f, 2, 1);
    help->InsertBuff(BuffType::Dizzy, RemoveType::UntilOutOfFight, StackType::Auto, 0.0f, 0, 1);
    help->InsertBuff(BuffType::Cold, RemoveType::Duration, StackType::Auto, 60.0f, 0, 1);

    Enter();
    ASSERT_TRUE(fight->fighting);
    EXPECT_TRUE(help->battle);
    EXPECT_TRUE(harm->battle);

    // However long the fight runs, room-counted buffs stay.
    app.RunFor(3.0f);
    // HeldKinds does not follow the order of insertion: Cold went in last and is listed first.
    // Expected lists have to be written in its order.
    EXPECT_EQ(HeldKinds(*help),
              (std::vector<BuffType>{BuffType::Cold, BuffType::Dizzy, BuffType::Harden, BuffType::Inspired}));

    // The last hostile body leaves the room; the room's next step clears it.
    ASSERT_TRUE(fight->RemoveMonster(harm->Monster()));
    EXPECT_TRUE(fight->fighting) << "removal alone ends no fight";
    // Clearing is the work of the room's own step, so one frame has to pass between the removal
    // and the checks.
    app.Frame();
    EXPECT_TRUE(fight->cleared);
    EXPECT_FALSE(fight->fighting);
    EXPECT_FALSE(help->battle);
    EXPECT_TRUE(run->cells[0][0].cleared);
    // One clear takes a room off each counted buff: Harden goes from 1 to 0 and ends, Inspired
    // from 2 to 1 and stays. Dizzy goes with the fight, and Cold has most of its time left.
    EXPECT_EQ(HeldKinds(*help), (std::vector<BuffType>{BuffType::Cold, BuffType::Inspired}));
    ASSERT_NE(help->GetBuff(BuffType::Inspired), nullptr);
    EXPECT_EQ(help->GetBuff(BuffType::Inspired)->rooms, 1);

    // A room clears once: more frames change nothing.
    app.RunFor(1.0f);
    // A second clear would take Inspired from 1 to 0 and drop it from this list.
    EXPECT_EQ(HeldKinds(*help), (std::vector<BuffType>{BuffType::Cold, BuffType::Inspired}));
}

TEST_F(FightCycleTest, LeavingPausesAndReenteringResumes) {
    MonsterController* help = Spawn(kSlime, Stand::Help);
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    harm->InsertBuff(BuffType::Dizzy, RemoveType::UntilOutOfFight, StackType::Auto, 0.0f, 0, 1);
    Enter();
    ASSERT_TRUE(harm->battle);
    ASSERT_NE(harm->behavior.get(), nullptr);
    // The tree is started only after the actor's appear time, so the wait is derived from that
    // field and given a small margin.
    app.RunFor(harm->appear + 0.1f);  // its appearing teleport
    EXPECT_EQ(harm->behavior->executionStatus(), engine::bt::TaskStatus::Running);
    EXPECT_FALSE(harm->behavior->isPaused()) << "a hostile actor acts once it has appeared";

    // Only the flag is changed here. The room notices it on its next step, and then ends the
    // fight, pauses the trees and hides itself, all without counting as cleared.
    fight->active = false;
    app.Frame();
    EXPECT_FALSE(fight->inActive);
    EXPECT_FALSE(fight->fighting);
    EXPECT_FALSE(fight->cleared);
    EXPECT_FALSE(harm->battle);
    EXPECT_FALSE(help->battle);
    EXPECT_TRUE(harm->behavior->isPaused());
    // Leaving takes off an UntilOutOfFight buff just as clearing does.
    EXPECT_EQ(harm->GetBuff(BuffType::Dizzy), nullptr);
    EXPECT_FALSE(fight->gameObject()->activeSelf()) << "a room that is left is hidden";

    fight->gameObject()->SetActive(true);  // the run controller shows the room it enters
    Enter();
    EXPECT_TRUE(fight->fighting);
    EXPECT_TRUE(harm->battle);
}

TEST_F(FightCycleTest, AHostileAppearsInPlaceAndThenActs) {
    MonsterController* elite = Spawn(kBat, Stand::Harm, Type::Elite, engine::Vector3(3, 4, 0));
    MonsterController* boss = Spawn(kBat, Stand::Harm, Type::Boss, engine::Vector3(-3, 4, 0));
    // The waits below are built around this value: 0.9 seconds stop just short of it, and the
    // further 0.2 pass it. A species with another appear time would make them meaningless, hence
    // the assertion.
    ASSERT_FLOAT_EQ(elite->appear, 1.0f);
    Enter();
    EXPECT_TRUE(elite->invisible.Attribute()) << "gone at the fight's start";
    // While it is gone the actor can neither be seen nor controlled, and its tree is not yet
    // running. All three change together once the time is up.
    EXPECT_FALSE(elite->controlable.Attribute());
    EXPECT_FALSE(boss->invisible.Attribute()) << "a boss never teleports in";
    // Without a teleport to wait for, a boss has its tree running as soon as Enter returns.
    EXPECT_EQ(boss->behavior->executionStatus(), engine::bt::TaskStatus::Running);
    app.RunFor(0.9f);
    EXPECT_TRUE(elite->invisible.Attribute());
    EXPECT_NE(elite->behavior->executionStatus(), engine::bt::TaskStatus::Running);
    app.RunFor(0.2f);
    EXPECT_FALSE(elite->invisible.Attribute());
    EXPECT_TRUE(elite->controlable.Attribute());
    EXPECT_EQ(elite->behavior->executionStatus(), engine::bt::TaskStatus::Running);
    // Back where it stood (the activation's nudge may still carry it a little).
    EXPECT_NEAR(elite->transform()->position().x, 3.0f, 0.5f);
    EXPECT_NEAR(elite->transform()->position().y, 4.0f, 0.5f);
}

TEST_F(FightCycleTest, TheDeveloperKillSwitchEndsHostilesASecondIn) {
    // Set before Enter, so that the switch is already on when the fight starts.
    run->debug.kill = true;
    // Held by a Ref and not a raw pointer, because the body may be destroyed while frames run. The
    // Ref then tests false, whereas a raw pointer would dangle.
    engine::Ref<MonsterController> harm = Spawn(kBat, Stand::Harm);
    MonsterController* help = Spawn(kSlime, Stand::Help);
    Enter();
    app.RunFor(0.9f);
    ASSERT_TRUE(harm);
    EXPECT_GT(harm->HP, 0);
    app.RunFor(0.2f);
    // Killed, and its body may already be gone.
    EXPECT_TRUE(!harm || harm->HP <= 0);
    EXPECT_GT(help->HP, 0);
}

TEST_F(FightCycleTest, TheOpeningLineIsSaidOnceWhenTheActorStartsActing) {
    // The screen has to stand before Enter, since that is when the head bar is made.
    engine::GameObject* screen = engine::GameObject::Create("GameUI");
    screen->AddComponent<GameUI>()->top = engine::GameObject::Create("Top", screen->transform())->transform();
    MonsterController* help = Spawn(kSlime, Stand::Help);
    Spawn(kBat, Stand::Harm);
    help->openTalk = "100036";
    Enter();  // activation makes the bar; the fight's start makes a helper act
    FollowedHeadBar* follower = help->Monster()->headBar.get();
    ASSERT_TRUE(follower && follower->ui) << "the sample species carry a head bar";
    EXPECT_TRUE(follower->ui->BubbleShowing());
    // Saying the line empties the field, which leaves nothing to be said a second time.
    EXPECT_TRUE(help->openTalk.empty());
    EXPECT_EQ(follower->ui->talk->GetComponent<engine::Text>()->text(),
              engine::Localization::Instance().Get("100036"));
}

TEST_F(FightCycleTest, ARoomWithoutHostilesClearsOnEntry) {
    MonsterController* help = Spawn(kSlime, Stand::Help);
    // A neutral actor does not hold a room; only hostile ones do. Entry therefore goes straight to
    // cleared without passing through a fight.
    Spawn(kSlime, Stand::Neutral);
    Enter();
    EXPECT_TRUE(fight->cleared);
    EXPECT_FALSE(fight->fighting);
    EXPECT_FALSE(help->battle) << "no fight ever started";
}

TEST_F(FightCycleTest, NoFightStartsWhileTheDeveloperSwitchIsOff) {
    // The switch stops the fight from starting but does not touch the rule for clearing. With the
    // bat still in the room, neither state is reached.
    run->debug.fight = false;
    Spawn(kBat, Stand::Harm);
    Enter();
    app.RunFor(0.5f);
    EXPECT_FALSE(fight->fighting);
    EXPECT_FALSE(fight->cleared) << "a hostile body still holds the room";
}

TEST_F(FightCycleTest, JoiningAndLeavingARunningFight) {
    Spawn(kBat, Stand::Harm);
    Enter();
    ASSERT_TRUE(fight->fighting);

    // Joins during Spawn, before another frame runs. Anything that adds a monster in the middle of
    // a fight can count on its battle state straight away.
    MonsterController* late = Spawn(kBat, Stand::Harm);
    EXPECT_TRUE(late->battle) << "a monster added to a running fight joins it";

    // The removed actor leaves battle at once, although the first bat keeps the room's fight
    // going.
    ASSERT_TRUE(fight->RemoveMonster(late->Monster()));
    EXPECT_FALSE(late->battle);
}

TEST_F(FightCycleTest, ARoomLimitedActorDiesAtItsLastRoom) {
    MonsterController* summon = Spawn(kSlime, Stand::Help);
    // Each cleared fight takes one from the count: after the first it is 1 and the actor lives,
    // after the second it is 0 and the actor dies.
    summon->rooms = 2;
    for (int clear = 1; clear <= 2; ++clear) {
        summon->OnStartFight();
        summon->OnClearFight();
        EXPECT_EQ(summon->rooms, 2 - clear);
        EXPECT_EQ(summon->HP > 0, clear < 2) << "clear " << clear;
    }
}

TEST_F(FightCycleTest, AHostileActivationIsReportedOnce) {
    // The data manager must exist before the activation, as the event is looked for among those it
    // holds pending.
    auto* data = engine::GameObject::Create("Data")->AddComponent<DataManager>();
    MonsterController* harm = Spawn(kBat, Stand::Harm, Type::Elite);
    Spawn(kSlime, Stand::Help);
    harm->OnActive();
    harm->OnActive();
    ASSERT_EQ(data->PendingTEvents().size(), 1u) << "only the hostile actor reports, and only once";
    const DataManager::TEventData& event = data->PendingTEvents().front();
    EXPECT_EQ(event.name, "ON_ACTIVE");
    // Event values are kept as text, so numbers are converted before they are compared.
    EXPECT_EQ(event.data.at("id"), std::to_string(kBat));
    EXPECT_EQ(event.data.at("type"), "Elite");
    EXPECT_EQ(event.data.at("variation"), std::to_string(harm->Monster()->variation));
    EXPECT_TRUE(harm->behavior->isPaused() || harm->behavior->executionStatus() == engine::bt::TaskStatus::Inactive)
        << "an activated hostile actor waits for its fight";
}

// A tree declaring the variables the actor hands its behaviour.
std::shared_ptr<const engine::bt::BehaviorTreeAsset> TimingTree() {
    nlohmann::json variables = nlohmann::json::array();
    // The value -7 is one that no test here hands over, so a variable that still reads -7 was left
    // alone by the actor.
    for (const char* name : {"MinAttackDistance", "MaxAttackDistance", "AttackCooldown", "MoveDuration",
                             "AttackPrepareTime", "AttackIdleTime"})
        variables.push_back({{"name", name}, {"type", "SharedFloat"}, {"value", -7.0}});
    variables.push_back({{"name", "SourceMonster"}, {"type", "SharedMonsterController"}});
    variables.push_back({{"name", "Harder"}, {"type", "SharedBool"}, {"value", false}});
    return engine::bt::BehaviorTreeAsset::FromJson({{"variables", variables}, {"root", {{"class", "Idle"}}}},
                                                   "Test/Timings");
}

// The fallback of -1000 differs from the tree's own -7, so a failure tells a variable that could
// not be found from one that was merely not written.
float FloatVariable(MonsterController* actor, const char* name) {
    const float* value = actor->behavior->GetVariableValue<float>(name);
    return value ? *value : -1000.0f;
}

TEST_F(FightCycleTest, ARecipeHandsItsTimingsToTheTree) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    // Covers the ways a recipe can fill a timing. Of the two minimum distances the tree receives
    // 3, the first; the single cooldown is passed on as it is; a prepare time of 0.25 is written,
    // while the negative idle time is not. The lists for maximum distance and move duration stay
    // empty.
    MonsterLotterySetting::Select recipe;
    recipe.minAttackDis = {3.0f, 9.0f};
    recipe.attackCooldown = {1.5f};
    recipe.attackPrepareTime = 0.25f;
    recipe.attackIdleTime = -1.0f;  // the tree keeps its own
    harm->SetBehavior(TimingTree(), &recipe);

    EXPECT_FLOAT_EQ(FloatVariable(harm, "MinAttackDistance"), 3.0f);
    // With no maximum in the recipe the actor falls back on the reach of its attack action, unlike
    // the move duration below, which has no such fallback.
    EXPECT_FLOAT_EQ(FloatVariable(harm, "MaxAttackDistance"), harm->Monster()->attackAction().maxAttackDistance);
    EXPECT_FLOAT_EQ(FloatVariable(harm, "AttackCooldown"), 1.5f);
    EXPECT_FLOAT_EQ(FloatVariable(harm, "MoveDuration"), -7.0f) << "an empty list leaves the tree's value";
    EXPECT_FLOAT_EQ(FloatVariable(harm, "AttackPrepareTime"), 0.25f);
    EXPECT_FLOAT_EQ(FloatVariable(harm, "AttackIdleTime"), -7.0f);
    const auto* source = harm->behavior->GetVariableValue<engine::Ref<MonsterController>>("SourceMonster");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get(), harm);

    harm->SetVariableToBehavior("Harder", engine::bt::BoxedValue(true));
    // A name the tree does not declare is ignored. It is neither an error nor a way to add a
    // variable, so a tree has to declare whatever it wants to receive.
    harm->SetVariableToBehavior("Undeclared", engine::bt::BoxedValue(true));
    EXPECT_TRUE(*harm->behavior->GetVariableValue<bool>("Harder"));
    EXPECT_EQ(harm->behavior->GetVariable("Undeclared"), nullptr);
}

TEST_F(FightCycleTest, WithoutARecipeOnlyHostilesGetZeroTimings) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    MonsterController* help = Spawn(kSlime, Stand::Help);
    // Without a recipe the side decides: a hostile actor has both times set to 0, while a helper
    // keeps the -7 of its tree.
    harm->SetBehavior(TimingTree());
    help->SetBehavior(TimingTree());
    EXPECT_FLOAT_EQ(FloatVariable(harm, "AttackPrepareTime"), 0.0f);
    EXPECT_FLOAT_EQ(FloatVariable(harm, "AttackIdleTime"), 0.0f);
    EXPECT_FLOAT_EQ(FloatVariable(help, "AttackPrepareTime"), -7.0f);
    EXPECT_FLOAT_EQ(FloatVariable(help, "AttackIdleTime"), -7.0f);

    // The same tree again keeps the runner as it is.
    engine::bt::BehaviorTree* runner = harm->behavior.get();
    // The 4 is a marker. Handing the same tree over again must return early, for a rebuilt runner
    // would show 0 here, as any hostile without a recipe gets.
    harm->SetVariableToBehavior("AttackIdleTime", engine::bt::BoxedValue(4.0f));
    const auto tree = runner->externalBehavior();
    harm->SetBehavior(tree);
    EXPECT_FLOAT_EQ(FloatVariable(harm, "AttackIdleTime"), 4.0f);
}

// A tree that holds a target.
std::shared_ptr<const engine::bt::BehaviorTreeAsset> TargetTree() {
    // A target is kept in the tree's TargetMonster variable, not in the actor. An actor whose tree
    // does not declare it has nowhere to hold a target.
    return engine::bt::BehaviorTreeAsset::FromJson(
        {{"variables", {{{"name", "TargetMonster"}, {"type", "SharedMonsterController"}}}}, {"root", {{"class", "Idle"}}}},
        "Test/Target");
}

TEST_F(FightCycleTest, TargetsMustBeOppositeAndMayKeepTheOldOne) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    MonsterController* help = Spawn(kSlime, Stand::Help);
    MonsterController* other = Spawn(kSlime, Stand::Help);
    MonsterController* ally = Spawn(kBat, Stand::Harm);
    harm->SetTarget(help, false);
    EXPECT_EQ(harm->GetTarget(), nullptr) << "no tree, no target";
    harm->SetBehavior(TargetTree());
    harm->SetTarget(ally, false);
    EXPECT_EQ(harm->GetTarget(), nullptr) << "not opposite";
    harm->SetTarget(help, false);
    EXPECT_EQ(harm->GetTarget(), help);
    // The flag true means that a target already held wins over the new one. With false the new one
    // replaces it, but only if it is acceptable; a refused candidate leaves the old target in
    // place.
    harm->SetTarget(other, true);
    EXPECT_EQ(harm->GetTarget(), help) << "an existing target stays";
    other->Monster()->ignoreBullet.Attribute(true);
    harm->SetTarget(other, false);
    EXPECT_EQ(harm->GetTarget(), help) << "a target shots pass through is refused";
    harm->ClearTarget();
    EXPECT_EQ(harm->GetTarget(), nullptr);
}

TEST_F(FightCycleTest, ATauntTurnsTheOppositeSideOnTheTaunter) {
    MonsterController* help = Spawn(kSlime, Stand::Help);
    MonsterController* near = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(3, 0, 0));
    MonsterController* far = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(60, 0, 0));
    MonsterController* hidden = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(5, 0, 0));
    // Each needs a tree with a target variable first, or a taunt could not leave any trace to
    // check.
    for (MonsterController* harm : {near, far, hidden}) harm->SetBehavior(TargetTree());
    hidden->stealth.Attribute(true);
    EXPECT_TRUE(help->Taunt());
    EXPECT_EQ(near->GetTarget(), help);
    EXPECT_EQ(far->GetTarget(), help) << "any distance";
    EXPECT_EQ(hidden->GetTarget(), nullptr) << "stealthed ones do not hear it";
    // The coordinates now point at no cell of the grid. The taunt finds its listeners through the
    // current room, so it has none to reach and returns false.
    run->curX = -1;
    run->curY = -1;
    EXPECT_FALSE(help->Taunt()) << "no room, no taunt";
}

TEST_F(FightCycleTest, TwoLinesTakeThreeTalks) {
    MonsterController* trader = Spawn(kSlime, Stand::Neutral);
    // An empty list is refused, so a talk that was accepted has at least one line.
    EXPECT_FALSE(trader->SetTalk({}, nullptr));
    ASSERT_TRUE(trader->SetTalk({"100036", "100080"}, nullptr));
    // ProvideTalk only reads the prompt; Talk moves on. With two lines, steps 0 and 1 give the
    // lines, step 2 gives the done marker, and step 3 gives an empty string, which is why the
    // count ends at 3.
    EXPECT_EQ(trader->ProvideTalk(), "100036");
    trader->Talk();
    EXPECT_EQ(trader->ProvideTalk(), "100080");
    trader->Talk();
    EXPECT_EQ(trader->ProvideTalk(), ".") << "the done marker is the last prompt";
    trader->Talk();
    EXPECT_EQ(trader->ProvideTalk(), "") << "the talk is over";
    EXPECT_EQ(trader->talking, 3);
}

TEST_F(FightCycleTest, StealthExtendsAndHidesAHostile) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    EXPECT_TRUE(harm->Stealth(2.0f));
    EXPECT_TRUE(harm->inStealthing.Attribute());
    EXPECT_TRUE(harm->invisible.Attribute()) << "a hostile in stealth cannot be seen";
    EXPECT_FALSE(harm->Stealth(5.0f)) << "already stealthed: the time is added";
    EXPECT_FLOAT_EQ(harm->_stealthDuration, 7.0f);
    // No frame has run since the stealth began, so the full 2 + 5 = 7 seconds lie ahead. The
    // checks at 6.8 and 7.2 fall on either side of the end.
    app.RunFor(6.8f);
    EXPECT_TRUE(harm->inStealthing.Attribute());
    app.RunFor(0.4f);
    EXPECT_FALSE(harm->inStealthing.Attribute());
    EXPECT_FALSE(harm->invisible.Attribute());

    MonsterController* help = Spawn(kSlime, Stand::Help);
    // A duration of 0 is accepted as well and puts the actor in stealth, here until UnStealth
    // takes it off.
    EXPECT_TRUE(help->Stealth(0.0f));
    EXPECT_EQ(help->Monster()->appearance(), Monster::Appearance::Stealth);
    EXPECT_FALSE(help->invisible.Attribute()) << "the player's side stays visible, only looks different";
    EXPECT_TRUE(help->UnStealth());
    EXPECT_EQ(help->Monster()->appearance(), Monster::Appearance::Default);
}

TEST_F(FightCycleTest, ADelayedActionHoldsPendingUntilItRuns) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    int ran = 0;
    harm->DelayDoThing(0.5f, [&] { ++ran; });
    EXPECT_TRUE(harm->pending.Attribute());
    // At 0.4 seconds the action is still waiting, and at 0.6 it has run. The pending attribute is
    // released together with it, not earlier.
    app.RunFor(0.4f);
    EXPECT_EQ(ran, 0);
    app.RunFor(0.2f);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(harm->pending.Attribute());

    harm->DelayDoThing(0.5f, [&] { ++ran; });
    harm->gameObject()->SetActive(false);
    EXPECT_FALSE(harm->pending.Attribute()) << "deactivation drops what waits";
    harm->gameObject()->SetActive(true);
    // The object is active again and twice the delay passes. The count staying at 1 shows that the
    // action was dropped and not just put off.
    app.RunFor(1.0f);
    EXPECT_EQ(ran, 1);
}

// Starting a fight lifts the bans on attacking that rest put on an actor.
TEST_F(FightCycleTest, AStartingFightLetsItsActorsAttackAtOnce) {
    MonsterController* harm = Spawn(kBat, Stand::Harm);
    harm->inNoAtk.Attribute(true);
    harm->inNoAtkOrBeAtk.Attribute(true);
    harm->OnStartFight();
    ASSERT_TRUE(harm->battle);
    EXPECT_FALSE(harm->inNoAtk.Attribute());
    EXPECT_FALSE(harm->inNoAtkOrBeAtk.Attribute());
}

TEST_F(FightCycleTest, NoFightStartsWithoutAHostile) {
    MonsterController* help = Spawn(kSlime, Stand::Help);
    // StartFight is called directly, without Enter, so its own conditions are tested: it returns
    // false with no hostile present, true when it starts the fight, and false again while that
    // fight runs.
    EXPECT_FALSE(fight->StartFight());
    EXPECT_FALSE(fight->fighting);
    EXPECT_FALSE(help->battle);
    Spawn(kBat, Stand::Harm);
    EXPECT_TRUE(fight->StartFight());
    EXPECT_FALSE(fight->StartFight()) << "once";
    EXPECT_TRUE(help->battle);
}

} // namespace
} // namespace game
