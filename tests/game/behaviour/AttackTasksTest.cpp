/*
 * Runs the attack, defend, skill and cooldown tasks in real behaviour trees and checks their
 * phases, timing and clean-up frame by frame. The fixture supplies a source, actor, and a target,
 * other. A test builds a node as JSON, wraps it in a tree, starts it with Run and steps the app,
 * then reads the task's own fields and the tree's last result. After a tree has ended,
 * EnableBehavior starts it again with the task's state kept, which is how the cooldown tests try a
 * node repeatedly. Level cooldown factors are set through LevelFactor before the tree is made.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/AttackTasks.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

class AttackTasksTest : public testing::BehaviourFixture {
protected:
    // The base class goes first, since SpawnPair needs the world it sets up. The pair is what the
    // tests use as actor and other.
    void SetUp() override {
        BehaviourFixture::SetUp();
        SpawnPair({30, 0, 0});
    }
    static nlohmann::json AttackNode(float prepare, float idle, float cooldown) {
        // startWithSameLastAttackTime makes the stored shot time begin at 0 instead of a staggered
        // value, so the first cooldown counts from time 0 and the tests can calculate when it
        // ends.
        return {{"class", "Attack"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")},
                {"prepareTime", prepare}, {"idleTime", idle}, {"cooldown", cooldown},
                {"startWithSameLastAttackTime", true}, {"bubble", false}};
    }
    // The phase each frame until the tree stops (at most `frames`).
    std::vector<int> Trace(engine::bt::BehaviorTree* runner, int frames) {
        // The phase is read after the frame has run, so the last entry can already be 0 if the
        // node ended in that frame.
        auto* attack = runner->FindTask<tasks::Attack>();
        std::vector<int> phases;
        for (int i = 0; i < frames && runner->executionStatus() == TaskStatus::Running; ++i) {
            app.Frame();
            phases.push_back(attack->state);
        }
        return phases;
    }
    static int FramesIn(const std::vector<int>& trace, int phase) {
        int n = 0;
        for (int p : trace) n += p == phase;
        return n;
    }
    // The variable is dereferenced without a check, so the tree has to declare Attacking.
    bool Attacking(engine::bt::BehaviorTree* runner) { return *runner->GetVariableValue<bool>("Attacking"); }
    // The run's level cooldown factor, the same on every floor.
    void LevelFactor(float factor) {
        // Three level settings exist, and the run's mode decides which one counts: 0 the guide's,
        // 2 the simulator's, otherwise the normal one. The curve is flat from 0 to 100. The final
        // assertion proves that the setting changed here is the one the run reads.
        GameSetting& setting = *GameSetting::instance();
        const int32_t mode = run->save->mode;
        auto& level = mode == 0 ? setting.guideLevelSetting : mode == 2 ? setting.simulatorLevelSetting : setting.levelSetting;
        level.cooldownCurve = Curve::Constant(0.0f, 100.0f, factor);
        ASSERT_FLOAT_EQ(run->GetLevelCooldownFactor(), factor);
    }

};

TEST_F(AttackTasksTest, PhasesRunPrepareShootRestThenSucceed) {
    auto* runner = Run(actor, Tree(AttackNode(1.0f, 0.5f, 0.0f)), other);
    // One frame is enough to enter the warning phase and raise the Attacking flag, which the end
    // of the node has to lower again.
    app.Frame();
    EXPECT_EQ(runner->FindTask<tasks::Attack>()->state, 1);
    EXPECT_TRUE(Attacking(runner));
    const std::vector<int> trace = Trace(runner, 600);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_FALSE(Attacking(runner));
    // 1 s of warning at 60 frames a second, then the shot, then 0.5 s of rest.
    EXPECT_NEAR(FramesIn(trace, 1), 59, 2);
    EXPECT_GE(FramesIn(trace, 2), 1);
    EXPECT_NEAR(FramesIn(trace, 3), 30, 2);
    // Phases only go forward.
    for (size_t i = 1; i < trace.size(); ++i)
        if (trace[i] != 0) {
            // Entries of 0 are left out because the state falls back to 0 once the node has ended.
            EXPECT_GE(trace[i], trace[i - 1]) << "frame " << i;
        }
}

TEST_F(AttackTasksTest, DifficultyScalesTheWarningAndZeroShootsAtOnce) {
    // The value is a percentage of the prepare time: 1 s x 150 / 100 gives 1.5 s.
    actor->difficultyUp.Attribute(150.0f);
    auto* runner = Run(actor, Tree(AttackNode(1.0f, 0.0f, 0.0f)), other);
    app.Frame();
    auto* attack = runner->FindTask<tasks::Attack>();
    EXPECT_FLOAT_EQ(attack->prepareDuration, 1.5f);

    MonsterController* quick = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 20, 0});
    quick->difficultyUp.Attribute(0.0f);
    auto* quickRunner = Run(quick, Tree(AttackNode(1.0f, 1.0f, 0.0f)), other);
    app.Frame();
    app.Frame();
    // The first frame starts the node and the second moves it past the warning. The rest of 1 s
    // keeps it from ending and returning to 0 before the check.
    EXPECT_GE(quickRunner->FindTask<tasks::Attack>()->state, 2) << "no warning: the shot comes on the next tick";
}

TEST_F(AttackTasksTest, CooldownCountsFromTheShotAndScalesWithFrequency) {
    // 200 doubles the cooldown, so the two windows below are 2 s and 4 s.
    actor->frequencyUp.Attribute(200.0f);
    for (const float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        LevelFactor(factor);
        // cooldown x level factor x frequency / 100
        const float window = 1.0f * factor * 2.0f;
        // Past the first window the node shoots.
        if (engine::Time::time() < window + 0.1f) Play(window + 0.1f - engine::Time::time());
        auto* runner = Run(actor, Tree(AttackNode(0.0f, 0.0f, 1.0f)), other);
        auto* attack = runner->FindTask<tasks::Attack>();
        Trace(runner, 600);
        ASSERT_EQ(runner->lastResult(), TaskStatus::Success);
        const float shot = attack->lastAttackTime;
        ASSERT_GT(shot, window) << "the shot's OnAttack was heard";
        // Within the window from the shot the node refuses.
        while (engine::Time::time() < shot + window - 0.1f) {
            // A refusal ends the tree within one frame, so it can be started anew on each pass.
            // The loop stops 0.1 s short of the window's end and Play then goes 0.1 s beyond it,
            // which pins the end down from both sides.
            runner->EnableBehavior();
            app.Frame();
            EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
            ASSERT_EQ(runner->executionStatus(), TaskStatus::Inactive);
        }
        Play(0.2f);
        runner->EnableBehavior();
        app.Frame();
        EXPECT_EQ(attack->state, 1) << "the cooldown is over";
        // Stops the attack that has just begun, so it doesn't run on into the next factor.
        runner->DisableBehavior();
    }
}

TEST_F(AttackTasksTest, DefendWaitsItsCooldownTimesTheLevelFactor) {
    const nlohmann::json node = {{"class", "Defend"}, {"source", Bound("SourceMonster")},
                                 {"target", Bound("TargetMonster")}, {"cooldown", 1.0f}, {"distance", 5.0f}};
    for (const float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        LevelFactor(factor);
        // Frequency is left alone in this test, so the windows are simply 1 s and 2 s.
        const float window = 1.0f * factor;
        if (engine::Time::time() < window + 0.1f) Play(window + 0.1f - engine::Time::time());
        auto* runner = Run(actor, Tree(node), other);
        auto* defend = runner->FindTask<tasks::Defend>();
        ASSERT_TRUE(app.RunUntil([&] { return runner->executionStatus() != TaskStatus::Running; }, 600));
        ASSERT_EQ(runner->lastResult(), TaskStatus::Success) << "past its cooldown it dashes";
        // Read after the dash has succeeded, since the next cooldown counts from this stamp.
        const float dashed = defend->lastDefendTime;
        while (engine::Time::time() < dashed + window - 0.1f) {
            runner->EnableBehavior();
            app.Frame();
            EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
        }
        Play(0.2f);
        runner->EnableBehavior();
        app.Frame();
        EXPECT_TRUE(defend->defensing) << "the cooldown is over";
        runner->DisableBehavior();
        // Stopping the tree need not end the dash at once. The next factor has to start with an
        // actor that is no longer dashing.
        app.RunUntil([&] { return !actor->Defensing(); }, 600);
    }
}

// In cooldown under a repeater the node starts and ends every tick: it lets
// go of its two handlers at each end (none pile up), and events between its
// runs change nothing.
TEST_F(AttackTasksTest, ACooldownLoopLetsGoOfItsHandlersEachTick) {
    // When the attack refuses, the selector falls through to a wait of no length and the repeater
    // starts over. With 100 s of cooldown counted from 0, the ten frames never come near a shot.
    const nlohmann::json loop = {
        {"class", "Repeater"},
        {"repeatForever", true},
        {"children",
         {{{"class", "Selector"},
           {"children", {AttackNode(0.0f, 0.0f, 100.0f), {{"class", "Wait"}, {"waitTime", 0.0f}}}}}}}};
    auto* runner = Run(actor, Tree(loop), other);
    auto* attack = runner->FindTask<tasks::Attack>();
    for (int i = 0; i < 10; ++i) {
        app.Frame();
        // Sent between two runs of the node, when it should have no handlers. A leftover one would
        // change the state or the shot time checked below.
        runner->SendEvent("OnAttack");
        runner->SendEvent("OnInterrupt");
        EXPECT_EQ(attack->state, 0);
        EXPECT_EQ(attack->lastAttackTime, 0.0f);
        EXPECT_EQ(runner->events().HandlerCount("OnAttack"), 0);
        EXPECT_EQ(runner->events().HandlerCount("OnInterrupt"), 0);
    }
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
}

// Out of its cooldown the node holds one handler of each event from its
// first tick until it ends, and hears them meanwhile.
TEST_F(AttackTasksTest, AnAttackPastItsCooldownHoldsItsHandlersUntilItEnds) {
    // The warning of 0.5 s keeps the node busy for many frames, so its handlers can be counted in
    // the middle of a run.
    auto* runner = Run(actor, Tree(AttackNode(0.5f, 0.0f, 0.0f)), other);
    auto* attack = runner->FindTask<tasks::Attack>();
    app.Frame();
    ASSERT_EQ(attack->state, 1);
    EXPECT_EQ(runner->events().HandlerCount("OnAttack"), 1);
    EXPECT_EQ(runner->events().HandlerCount("OnInterrupt"), 1);
    Trace(runner, 600);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_GT(attack->lastAttackTime, 0.0f) << "the shot's OnAttack was heard";
    EXPECT_EQ(runner->events().HandlerCount("OnAttack"), 0);
    EXPECT_EQ(runner->events().HandlerCount("OnInterrupt"), 0);
}

TEST_F(AttackTasksTest, ForceAttacksInsideTheCooldown) {
    nlohmann::json node = AttackNode(0.0f, 0.0f, 100.0f);
    node["force"] = true;
    auto* runner = Run(actor, Tree(node), other);
    Trace(runner, 600);
    // The second run starts right after the first one's shot, deep inside a cooldown of 100 s.
    // Without force it would be refused.
    runner->EnableBehavior();
    app.Frame();
    EXPECT_EQ(runner->FindTask<tasks::Attack>()->state, 1);
}

TEST_F(AttackTasksTest, FirstAttacksAreStaggered) {
    nlohmann::json node = AttackNode(0.0f, 0.0f, 5.0f);
    node["startWithSameLastAttackTime"] = false;
    MonsterController* second = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 20, 0});
    auto* a = Run(actor, Tree(node), other);
    auto* b = Run(second, Tree(node), other);
    // One frame lets both nodes start and choose their first stored shot time.
    app.Frame();
    const float ta = a->FindTask<tasks::Attack>()->lastAttackTime;
    const float tb = b->FindTask<tasks::Attack>()->lastAttackTime;
    EXPECT_NE(ta, tb);
    // A stored time in the future would make the first wait longer than the cooldown itself.
    EXPECT_LE(ta, engine::Time::time());
}

TEST_F(AttackTasksTest, APausedTreeKeepsItsWarningTimeLeft) {
    auto* runner = Run(actor, Tree(AttackNode(1.0f, 0.0f, 0.0f)), other);
    Play(0.5f);
    // Passing true pauses the tree, so the next EnableBehavior resumes the warning and does not
    // begin a new one.
    runner->DisableBehavior(true);
    Play(5.0f);
    runner->EnableBehavior();
    const std::vector<int> trace = Trace(runner, 600);
    // Half of the 1 s warning was used up, which leaves 30 frames. If the 5 s pause counted, the
    // warning would be over on resuming.
    EXPECT_NEAR(FramesIn(trace, 1), 30, 2) << "the paused span does not count";
}

TEST_F(AttackTasksTest, AnInterruptWhileShootingFails) {
    auto* runner = Run(actor, Tree(AttackNode(0.0f, 0.0f, 0.0f)), other);
    auto* attack = runner->FindTask<tasks::Attack>();
    app.Frame();
    attack->state = 2;  // as if the shot were under way
    // The handler acts during the call and sets the state to -1; the failure is reported on the
    // next tick.
    runner->SendEvent("OnInterrupt");
    EXPECT_EQ(attack->state, -1);
    const float before = attack->lastAttackTime;
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
    EXPECT_FALSE(Attacking(runner));
    // An interrupted shot leaves the stored time as it was, so it starts no new cooldown.
    EXPECT_EQ(attack->lastAttackTime, before);
}

TEST_F(AttackTasksTest, AMissingSourceFailsAndNamesTreeAndTask) {
    // Has to exist before the frame that logs the failure.
    engine::LogCapture log;
    nlohmann::json node = AttackNode(0.0f, 0.0f, 0.0f);
    node["source"] = nullptr;
    node["name"] = "strike";
    auto* runner = Run(actor, Tree(node, "Test/NoSource"));
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
    EXPECT_TRUE(log.Contains("Test/NoSource")) << "the tree is named";
    EXPECT_TRUE(log.Contains("strike")) << "the task is named";
}

// --- AreaAttack ---

TEST_F(AttackTasksTest, AreaAttackWithoutSkillEndsAndTakesItsRageBack) {
    // No skill is named, so nothing can strike once the delay is over. The node must then give up
    // by itself and undo the Rage it added at the start.
    nlohmann::json node = {{"class", "AreaAttack"}, {"source", Bound("SourceMonster")},
                           {"target", Bound("TargetMonster")}, {"delay", 0.2f}, {"radius", 5.0f},
                           {"speed", 1.0f}};
    auto* runner = Run(actor, Tree(node), other);
    app.Frame();
    EXPECT_TRUE(actor->InBuff(MonsterController::BuffType::Rage));
    // One second is five times the delay, so the node is well past the point where the strike
    // would be due.
    Play(1.0f);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Inactive) << "no strike can come: it does not hang";
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
    EXPECT_FALSE(actor->InBuff(MonsterController::BuffType::Rage));
}

TEST_F(AttackTasksTest, AreaAttackAbortedOrTargetGoneLeavesNoRage) {
    // The delay of 10 s keeps the node waiting, with Rage on, while the test ends it in two
    // different ways.
    nlohmann::json node = {{"class", "AreaAttack"}, {"source", Bound("SourceMonster")},
                           {"target", Bound("TargetMonster")}, {"delay", 10.0f}, {"radius", 5.0f}};
    auto* runner = Run(actor, Tree(node), other);
    app.Frame();
    ASSERT_TRUE(actor->InBuff(MonsterController::BuffType::Rage));
    runner->DisableBehavior();
    EXPECT_FALSE(actor->InBuff(MonsterController::BuffType::Rage)) << "an abort removes it";

    runner->EnableBehavior();
    app.Frame();
    ASSERT_TRUE(actor->InBuff(MonsterController::BuffType::Rage));
    // HP is written directly, without going through Kill, so the node has to notice the dead
    // target by itself on its next tick.
    other->HP = 0;  // the target is dead
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
    EXPECT_FALSE(actor->InBuff(MonsterController::BuffType::Rage));
}

// --- UseSkillOnEvent ---

TEST_F(AttackTasksTest, UseSkillOnEventStoresTheArgumentsAndAppliesOnEachArrival) {
    // The asset is built by hand because the node needs a further variable, Hitter, to store an
    // event argument in.
    nlohmann::json variables = nlohmann::json::array();
    for (const char* name : {"SourceMonster", "TargetMonster", "Hitter"})
        variables.push_back({{"name", name}, {"type", "SharedMonsterController"}});
    // Until the event arrives the skill node ends without success, and Idle then keeps the tree
    // going. The node's registration has to survive that end.
    const nlohmann::json node = {{"class", "Selector"},
                                 {"children",
                                  {{{"class", "UseSkillOnEvent"}, {"source", Bound("SourceMonster")},
                                    {"target", Bound("TargetMonster")}, {"skill", "Settings/Skills/Explosion"},
                                    {"eventName", "OnDamage"}, {"storedValue2", Bound("Hitter")}},
                                   {{"class", "Idle"}}}}};
    auto tree = engine::bt::BehaviorTreeAsset::FromJson({{"variables", variables}, {"root", node}}, "Test/OnEvent");
    auto* runner = Run(actor, tree, other);
    app.Frame();
    auto* use = runner->FindTask<tasks::UseSkillOnEvent>();
    ASSERT_TRUE(use->registered) << "registered at its start, kept after an end without an arrival";
    // The event has three arguments, and storedValue2 takes the second one, the hitter. The cast
    // makes the boxed value hold an engine::Object pointer.
    runner->SendEvent("OnDamage", engine::bt::BoxedValue(10.0f),
                      engine::bt::BoxedValue(static_cast<engine::Object*>(other)),
                      engine::bt::BoxedValue(engine::Vector3{1, 0, 0}));
    EXPECT_TRUE(use->eventReceived);
    EXPECT_EQ(runner->GetVariableValue<engine::Ref<MonsterController>>("Hitter")->get(), other);
}

// --- SequenceWithCooldown, Cooldown ---

TEST_F(AttackTasksTest, SequenceWithCooldownCountsRealTimeDuringAPause) {
    nlohmann::json node = {{"class", "SequenceWithCooldown"}, {"cooldown", 3.0f},
                           {"children", {{{"class", "Wait"}, {"waitTime", 0.0f}}}}};
    auto* runner = Run(actor, Tree(node), other);
    app.Frame();
    ASSERT_EQ(runner->lastResult(), TaskStatus::Success);
    auto* sequence = runner->FindTask<tasks::SequenceWithCooldown>();
    EXPECT_TRUE(sequence->InCooldown());
    // With a scale of 0 game time stands still, so a cooldown counted in game time would not move
    // on.
    engine::Time::SetTimeScale(0.0f);  // the game pauses; real time goes on
    for (int i = 0; i < 60; ++i) {
        runner->EnableBehavior();
        app.Frame();
        EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);
    }
    while (sequence->InCooldown()) app.Frame();
    // The loop above could end only because the cooldown counts real time. The scale is restored
    // before the last run.
    engine::Time::SetTimeScale(1.0f);
    runner->EnableBehavior();
    app.Frame();
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
}

TEST_F(AttackTasksTest, SequenceWithCooldownTakesTheLevelFactorAtLoad) {
    // Has to come before Run, because the node takes the factor when its tree loads.
    LevelFactor(2.0f);
    nlohmann::json node = {{"class", "SequenceWithCooldown"}, {"cooldown", 1.0f},
                           {"children", {{{"class", "Wait"}, {"waitTime", 0.0f}}}}};
    auto* runner = Run(actor, Tree(node), other);
    app.Frame();
    ASSERT_EQ(runner->lastResult(), TaskStatus::Success);
    auto* sequence = runner->FindTask<tasks::SequenceWithCooldown>();
    LevelFactor(1.0f);  // taken once, when the tree loaded
    // Taken right after the sequence succeeded, as the start of the cooldown. The loop watches 1.9
    // s of the 2 s, and the Play after it passes the end.
    const float done = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() < done + 1.9f) {
        EXPECT_TRUE(sequence->InCooldown());
        app.Frame();
    }
    Play(0.2f);
    EXPECT_FALSE(sequence->InCooldown()) << "1 s x the factor 2";
}

TEST_F(AttackTasksTest, CooldownStampsTheNextTime) {
    nlohmann::json variables = nlohmann::json::array({{{"name", "Next"}, {"type", "SharedFloat"}}});
    auto tree = engine::bt::BehaviorTreeAsset::FromJson(
        {{"variables", variables},
         {"root", {{"class", "Cooldown"}, {"nowtime", 4.0f}, {"cooldown", 2.5f}, {"nexttime", Bound("Next")}}}},
        "Test/Cooldown");
    // The level factor together with the time the node should store for it.
    struct Case {
        float factor, next;
    };
    // The factor multiplies the cooldown and not the start time: 4 + 2.5 x 1 = 6.5, and 4 + 2.5 x
    // 2 = 9.
    for (const Case c : {Case{1.0f, 6.5f}, Case{2.0f, 9.0f}}) {
        LevelFactor(c.factor);
        // The behaviour is set anew for both cases, so a factor read at load is picked up as well.
        engine::bt::BehaviorTree* runner = actor->SetBehavior(tree);
        runner->EnableBehavior();
        app.Frame();
        EXPECT_FLOAT_EQ(*runner->GetVariableValue<float>("Next"), c.next) << "level factor " << c.factor;
    }
}

} // namespace
} // namespace game
