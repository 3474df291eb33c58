/*
 * Runs behaviour trees from their JSON text to their finished result and checks the order in which
 * task hooks fire. A tree literal is parsed into a BehaviorTreeAsset, built on a BehaviorTree
 * component and ticked by application frames, while small test tasks append lines to a shared
 * trace that is compared with an exact list. Further tests look at event handlers, shared and
 * global variables, load errors, references between trees, scene moves and the memory layout of a
 * built tree. The trace belongs to the fixture and is reachable through a global pointer for the
 * length of a test. Tests that change the Resources root put it back at their end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/bt/Actions.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/Composites.h"
#include "engine/bt/GlobalVariables.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"

using namespace engine;
using namespace engine::bt;
using nlohmann::json;

namespace {
// Tasks are created by class name from JSON and cannot be handed the fixture's vector, so they
// reach it through this pointer. While it is null, Note drops its line.
std::vector<std::string>* gTrace = nullptr;
void Note(const std::string& line) {
    if (gTrace) gTrace->push_back(line);
}

// Reports Running for runFor updates (forever when negative), then its result.
class TraceAction : public Action {
public:
    std::string label = "a";
    int runFor = 0;
    bool succeed = true;
    // The strings given to the visitor are the keys used in the JSON, so they have to match what
    // Act writes.
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("runFor", runFor);
        v("succeed", succeed);
    }
    void OnStart() override {
        // A repeater or a restart starts the same task object again, so the count has to begin
        // anew here.
        updates_ = 0;
        Note(label + ".start");
    }
    TaskStatus OnUpdate() override {
        Note(label + ".update");
        // With runFor 1 the first update compares 0 < 1 and stays Running, the second compares 1 <
        // 1 and returns the result. A negative runFor short-circuits, so the counter is not
        // touched.
        if (runFor < 0 || updates_++ < runFor) return TaskStatus::Running;
        return succeed ? TaskStatus::Success : TaskStatus::Failure;
    }
    void OnEnd() override { Note(label + ".end"); }
    void OnPause(bool paused) override { Note(label + (paused ? ".pause" : ".resume")); }
    void OnBehaviorComplete() override { Note(label + ".complete"); }

private:
    int updates_ = 0;
};

class TraceCondition : public Conditional {
public:
    std::string label = "c";
    // A shared slot, so a test can bind it to a tree variable and flip the condition from outside
    // while the tree runs.
    SharedBool flag = false;
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("flag", flag);
    }
    TaskStatus OnUpdate() override {
        Note(label + ".update");
        return flag.value() ? TaskStatus::Success : TaskStatus::Failure;
    }
};

// Records its start time; the tests read when a wait before it finished.
class StampTime : public Action {
public:
    TaskStatus OnUpdate() override {
        stamp = Time::time();
        return TaskStatus::Success;
    }
    // Stays at -1 until the task has run, which cannot be mistaken for a game time.
    float stamp = -1.0f;
};

// A composite written outside the platform the way a game writes one: a
// sequence that refuses to run again for `cooldown` ticks after a success.
class CooldownSequence : public Sequence {
public:
    SharedInt cooldown = 0;
    template <class V>
    void Fields(V& v) {
        v("cooldown", cooldown);
    }
    // During the cooldown no child may start, so the sequence finishes without running its
    // children; OverrideStatus then turns that into a failure.
    bool CanExecute() const override { return !InCooldown() && Sequence::CanExecute(); }
    TaskStatus OverrideStatus(TaskStatus status) override {
        // The reported status is kept, because OnEnd takes no status and needs to know whether the
        // run succeeded.
        executionStatus_ = InCooldown() ? TaskStatus::Failure : status;
        return executionStatus_;
    }
    void OnEnd() override {
        // Stores the tick of a real success. A run refused by the cooldown leaves the old tick
        // alone, otherwise the cooldown would be extended on each try.
        if (!InCooldown() && executionStatus_ == TaskStatus::Success) lastSuccess_ = Owner()->tree()->tickCount();
        executionStatus_ = TaskStatus::Success;
        // Sequence::OnEnd is not called from here, so the child index and child status are put
        // back by hand; without that the next run would begin where this one stopped.
        currentChildIndex = 0;
        executionStatus = TaskStatus::Inactive;
    }

private:
    bool InCooldown() const {
        // Zero stands for no success yet. A success at tick 10 with cooldown 3 blocks ticks 11 and
        // 12, since both are below 13, and tick 13 may run again.
        return lastSuccess_ > 0 && Owner()->tree()->tickCount() < lastSuccess_ + static_cast<unsigned>(cooldown.value());
    }
    unsigned lastSuccess_ = 0;
    TaskStatus executionStatus_ = TaskStatus::Success;
};

// Notes its label when it ends (the tree lets go of it).
class EndNote : public Action {
public:
    // The class has no OnUpdate of its own and takes the base Action's result, which the block
    // test below expects to be a success.
    std::string label;
    template <class V>
    void Fields(V& v) {
        v("label", label);
    }
    // Noting from the destructor makes the order in which a tree destroys its tasks visible in the
    // trace.
    ~EndNote() override { Note(label + ".gone"); }
};

// Registration makes a class name usable as "class" in the JSON. A class that is not registered
// fails to load with an unknown task class error.
ENGINE_REGISTER_TASK(TraceAction)
ENGINE_REGISTER_TASK(EndNote)
ENGINE_REGISTER_TASK(TraceCondition)
ENGINE_REGISTER_TASK(StampTime)
ENGINE_REGISTER_TASK(CooldownSequence)

json Act(const std::string& label, int runFor = 0, bool succeed = true) {
    // Act("B", 0, false) fails on its first update, Act("A", 1) succeeds on its second, and
    // Act("A", -1) runs until something ends it.
    return {{"class", "TraceAction"}, {"label", label}, {"runFor", runFor}, {"succeed", succeed}};
}

struct BehaviorTreeTest : ::testing::Test {
    Application app;
    std::vector<std::string> trace;
    void SetUp() override { gTrace = &trace; }
    // Runs before the members are destroyed. The trace goes before app, so tasks that are freed
    // along with the application must not find a pointer to it.
    void TearDown() override { gTrace = nullptr; }

    BehaviorTree* Runner(const json& tree, bool startWhenEnabled = true) {
        GameObject* go = GameObject::Create("actor");
        auto* runner = go->AddComponent<BehaviorTree>();
        // Set before the tree is given, so a caller passing false can register handlers or change
        // flags first and then call EnableBehavior itself.
        runner->startWhenEnabled = startWhenEnabled;
        // FromJson throws on a malformed tree, while a failed build comes back as false. An ASSERT
        // cannot be used here because the function returns a value.
        EXPECT_TRUE(runner->SetExternalBehavior(BehaviorTreeAsset::FromJson(tree, "Test/Tree")));
        return runner;
    }
    // The trace of one frame.
    std::vector<std::string> Frame() {
        // Lines noted between frames, such as those from pausing or destroying a runner, are
        // dropped here. Tests that want them read trace directly.
        trace.clear();
        app.Frame();
        return trace;
    }
};
using Lines = std::vector<std::string>;
// The inverter turns each finished result into the other one.
TEST_F(BehaviorTreeTest, AnInverterTurnsFailureIntoSuccessAndBack) {
    for (const bool succeed : {true, false}) {
        BehaviorTree* runner =
            Runner({{"root", {{"class", "Inverter"}, {"children", {Act("A", 0, succeed)}}}}});
        Frame();
        EXPECT_EQ(runner->lastResult(), succeed ? TaskStatus::Failure : TaskStatus::Success);
        // The old runner is removed at once, so its tasks cannot add lines or ticks to the next
        // round.
        DestroyImmediate(runner->gameObject());
    }
}

} // namespace

TEST_F(BehaviorTreeTest, SequenceAndSelectorTraceOverTicks) {
    BehaviorTree* runner = Runner({{"root",
                                    {{"class", "Sequence"},
                                     {"children",
                                      {Act("A", 1),
                                       {{"class", "Selector"}, {"children", {Act("B", 0, false), Act("C"), Act("D")}}},
                                       Act("E")}}}}});
    // A has runFor 1, so its first update reports Running and the sequence goes no further in this
    // tick.
    EXPECT_EQ(Frame(), (Lines{"A.start", "A.update"}));
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    // A finishes; the selector skips past the failing B and stops at C; D never runs.
    EXPECT_EQ(Frame(), (Lines{"A.update", "A.end", "B.start", "B.update", "B.end", "C.start", "C.update", "C.end",
                              "E.start", "E.update", "E.end", "A.complete", "B.complete", "C.complete", "D.complete",
                              "E.complete"}));
    // The complete hook reaches D as well, although D never started. After that the status falls
    // back to Inactive and the outcome is kept in lastResult.
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Inactive);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    // A finished tree is not ticked again unless it is told to restart.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(BehaviorTreeTest, LoopsRunOnePassPerTickAndParallelFailsFast) {
    struct Case {
        json root;
        // A "|" stands between two frames, so there are two of them for three frames; a trace
        // ending in "|" means that the last frame was empty.
        Lines firstFrames;  // traces of three frames, joined
        TaskStatus result;
    };
    // The repeater finishes its second pass on tick 2, so frame three is empty. UntilSuccess sees
    // A's success inverted to a failure and goes on past frame three. In the parallel, B fails on
    // tick 2, and A, which would run forever, is ended within that same tick.
    const std::vector<Case> cases = {
        {{{"class", "Repeater"}, {"count", 2}, {"children", {Act("A")}}},
         {"A.start", "A.update", "A.end", "|", "A.start", "A.update", "A.end", "A.complete", "|"},
         TaskStatus::Success},
        {{{"class", "UntilSuccess"}, {"children", {{{"class", "Inverter"}, {"children", {Act("A")}}}}}},
         {"A.start", "A.update", "A.end", "|", "A.start", "A.update", "A.end", "|", "A.start", "A.update", "A.end"},
         TaskStatus::Running},
        {{{"class", "Parallel"}, {"children", {Act("A", -1), Act("B", 1, false)}}},
         {"A.start", "A.update", "B.start", "B.update", "|", "A.update", "B.update", "B.end", "A.end", "A.complete",
          "B.complete", "|"},
         TaskStatus::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root.dump());
        BehaviorTree* runner = Runner({{"root", c.root}});
        Lines all;
        for (int i = 0; i < 3; ++i) {
            const Lines f = Frame();
            all.insert(all.end(), f.begin(), f.end());
            if (i < 2) all.push_back("|");
        }
        EXPECT_EQ(all, c.firstFrames);
        // A tree still going has its state in executionStatus; a finished one reads Inactive
        // there, so its outcome has to come from lastResult.
        EXPECT_EQ(c.result == TaskStatus::Running ? runner->executionStatus() : runner->lastResult(), c.result);
        DestroyImmediate(runner->gameObject());
    }
}

TEST_F(BehaviorTreeTest, PausedTaskGetsPauseHookBothTimesAndItsWaitDoesNotRunDuringThePause) {
    BehaviorTree* runner = Runner(
        {{"root",
          {{"class", "Parallel"},
           {"children",
            {Act("A", -1),
             {{"class", "Sequence"}, {"children", {{{"class", "Wait"}, {"waitTime", 1.0}}, {{"class", "StampTime"}}}}}}}}}});
    // The first tick starts the wait, so the time read next is its starting point.
    Frame();
    const float started = Time::time();
    app.RunFor(0.5f);
    trace.clear();
    // Passing true pauses the run instead of ending it: A gets its pause hook right away, without
    // a frame, and the status stays Running.
    runner->DisableBehavior(true);
    const float pausedAt = Time::time();
    EXPECT_EQ(trace, (Lines{"A.pause"}));
    EXPECT_TRUE(runner->isPaused());
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    // Five seconds are far more than the half second left of the wait, so counting paused time
    // would finish it as soon as the tree resumes.
    app.RunFor(5.0f);
    EXPECT_TRUE(trace == (Lines{"A.pause"})) << "a paused tree does not tick";
    runner->EnableBehavior();
    const float resumedAt = Time::time();
    EXPECT_EQ(trace, (Lines{"A.pause", "A.resume"}));
    app.RunFor(1.0f);
    const float stamp = runner->FindTask<StampTime>()->stamp;
    // With the start at s, the pause at s + 0.5 and the resume at s + 5.5, the wait is due at s +
    // 1 + 5 = s + 6.
    const float due = started + 1.0f + (resumedAt - pausedAt);
    EXPECT_GE(stamp, due - 1e-4f);
    // The wait can end only on a tick, so the stamp may be up to a frame late; the extra half
    // frame and the 1e-4 above absorb rounding.
    EXPECT_LT(stamp, due + 1.5f / 60.0f);
}

TEST_F(BehaviorTreeTest, ConditionalAbortInterruptsTheRunningBranch) {
    struct Case {
        const char* abortType;
        bool flagBefore;
        // The first c.update is the watch noticing the change. The second comes from the guarded
        // sequence running its condition again, as an ordinary child.
        Lines whenFlipped;
        TaskStatus statusAfter;
    };
    // LowerPriority: the guarded branch failed and B runs below it; when the
    // condition turns true B is ended and the guarded branch runs from the
    // condition. Self: the condition held while A ran; when it fails A is
    // ended and the sequence fails with it.
    const std::vector<Case> cases = {
        {"LowerPriority", false, {"c.update", "B.end", "c.update", "A.start", "A.update"}, TaskStatus::Running},
        {"Self",
         true,
         {"c.update", "A.end", "c.update", "B.start", "B.update", "B.end", "A.complete", "B.complete"},
         TaskStatus::Inactive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abortType);
        const json guarded = {
            {"class", "Sequence"},
            {"abortType", c.abortType},
            {"children", {{{"class", "TraceCondition"}, {"flag", {{"variable", "Alarm"}}}}, Act("A", -1)}}};
        // In the Self case the lower branch must finish so that the whole tree can end: B
        // succeeds, ReturnFailure turns that round, and the selector has nothing left to try. In
        // the other case B must still be running when the condition flips.
        const json lower =
            c.flagBefore ? json{{"class", "ReturnFailure"}, {"children", {Act("B")}}} : Act("B", -1);
        BehaviorTree* runner =
            Runner({{"variables", {{{"name", "Alarm"}, {"type", "SharedBool"}, {"value", c.flagBefore}}}},
                    {"root", {{"class", "Selector"}, {"children", {guarded, lower}}}}});
        Frame();
        Frame();
        // The watched condition is asked before the running task is updated, which is why c.update
        // comes first in both lists.
        const Lines steady = c.flagBefore ? Lines{"c.update", "A.update"} : Lines{"c.update", "B.update"};
        EXPECT_EQ(Frame(), steady)
            << "the condition is asked again on every tick";
        // Writing the variable ends nothing by itself; the abort happens in the next tick, when
        // the condition is asked again.
        ASSERT_TRUE(runner->SetVariableValue("Alarm", !c.flagBefore));
        EXPECT_EQ(Frame(), c.whenFlipped);
        EXPECT_EQ(runner->executionStatus(), c.statusAfter);
        DestroyImmediate(runner->gameObject());
    }
}

TEST_F(BehaviorTreeTest, EventsReachOnlyHandlersOfTheirSignatureInRegistrationOrder) {
    BehaviorTree* runner = Runner({{"root", Act("A", -1)}});
    GameObject* source = GameObject::Create("source");
    Lines heard;
    // Handlers taking zero, one, two and three arguments share one name, so the three-argument
    // send below shows that the argument count picks the receivers.
    runner->RegisterEvent("OnDamage", [&] { heard.push_back("0"); });
    runner->RegisterEvent("OnDamage", [&](const BoxedValue&) { heard.push_back("1"); });
    runner->RegisterEvent("OnDamage", [&](const BoxedValue&, const BoxedValue&) { heard.push_back("2"); });
    const EventId first = runner->RegisterEvent(
        "OnDamage", [&](const BoxedValue& percent, const BoxedValue& who, const BoxedValue& dir) {
            float p = 0;
            Ref<GameObject> g;
            Vector3 d;
            // The boxed arguments are read back by type. A failed assertion leaves only this
            // lambda, and the comparison of heard then fails too.
            ASSERT_TRUE(percent.To(p) && who.To(g) && dir.To(d));
            heard.push_back("3:" + std::to_string(static_cast<int>(p)) + ":" + g->name + ":" +
                            std::to_string(static_cast<int>(d.x)));
        });
    runner->RegisterEvent("OnDamage",
                          [&](const BoxedValue&, const BoxedValue&, const BoxedValue&) { heard.push_back("3b"); });
    // A typed handler must stay silent here, since SendEvent boxes its arguments and sends three
    // of them.
    runner->RegisterEvent("OnDamage", [&](float&) { heard.push_back("typed float"); });

    runner->SendEvent("OnDamage", 25.0f, source, Vector3(2, 0, 0));
    EXPECT_EQ(heard, (Lines{"3:25:source:2", "3b"}));

    heard.clear();
    // The id removes this one registration; "3b" has the same name and argument count and keeps
    // hearing.
    runner->UnregisterEvent(first);
    runner->SendEvent("OnDamage", 1.0f, source, Vector3());
    runner->SendEvent("OnOther", 1.0f);
    EXPECT_EQ(heard, (Lines{"3b"}));

    // A typed argument reaches handlers of that type only.
    struct Contact {
        int cell = 0;
    };
    Lines contacts;
    runner->RegisterEvent("CollideWith", [&](Contact& c) { contacts.push_back("typed " + std::to_string(c.cell)); });
    runner->RegisterEvent("CollideWith", [&](const BoxedValue&) { contacts.push_back("untyped"); });
    Contact contact{7};
    // The untyped handler also takes one argument, yet it is not called: a typed send does not
    // fall back to boxing.
    runner->SendTypedEvent("CollideWith", contact);
    EXPECT_EQ(contacts, (Lines{"typed 7"}));
}

// A sender may skip boxing its arguments when no handler of that arity
// listens: only live untyped handlers of the name and arity count.
TEST(EventTableTest, HearsOnlyLiveUntypedHandlersOfTheNameAndArity) {
    EventTable table;
    struct Contact {};
    // Takes one argument but is typed, so asking for CollideWith with arity 1 gives false.
    table.Register("CollideWith", [](Contact&) {});
    const EventId two = table.Register("OnDamage", [](const BoxedValue&, const BoxedValue&) {});
    table.Register("OnDamage", []() {});
    struct Case {
        std::string_view name;
        int arity;
        bool hears;
    };
    for (const Case& c : {Case{"CollideWith", 1, false}, Case{"OnDamage", 0, true}, Case{"OnDamage", 1, false},
                          Case{"OnDamage", 2, true}, Case{"Nobody", 0, false}})
        EXPECT_EQ(table.Hears(c.name, c.arity), c.hears) << c.name << "/" << c.arity;
    // Takes away the one handler of arity 2 and must leave the handler without arguments under the
    // same name in place.
    table.Unregister(two);
    EXPECT_FALSE(table.Hears("OnDamage", 2));
    EXPECT_TRUE(table.Hears("OnDamage", 0));
}

// A task that lets go of its handler at its end and registers again at its
// next start; a handler may let go of itself and register anew while it runs.
TEST(EventTableTest, HandlersLetGoAndRegisteredAgainHearAsNewOnes) {
    EventTable table;
    std::vector<std::string> heard;
    // Declared ahead of the handler and captured by reference, because the id is known only once
    // Register has returned, while the handler needs it when it runs.
    EventId self = 0;
    self = table.Register("OnAttack", [&] {
        heard.push_back("first");
        // The handler drops its own registration in the middle of a send. The send has to survive
        // that and still reach "other" after it.
        table.Unregister(self);
        table.Register("OnAttack", [&] { heard.push_back("second"); });
    });
    table.Register("OnAttack", [&] { heard.push_back("other"); });
    table.Send("OnAttack");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "other"}));  // the new one hears the next
    heard.clear();
    // Sending by message id reaches the handlers that were registered by name. The newly added
    // handler was appended, so it comes after "other".
    table.Send(Message::Id("OnAttack"));
    EXPECT_EQ(heard, (std::vector<std::string>{"other", "second"}));
    for (int start = 0; start < 3; ++start) {
        const EventId id = table.Register("OnInterrupt", [&, start] { heard.push_back(std::to_string(start)); });
        table.Send("OnInterrupt");
        EXPECT_TRUE(table.Unregister(id));
        // Sent again after the handler is gone: each round may add its number once, so a leftover
        // handler would show up as a repeated number.
        table.Send("OnInterrupt");
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"other", "second", "0", "1", "2"}));
    EXPECT_EQ(table.HandlerCount("OnInterrupt"), 0);
}

TEST_F(BehaviorTreeTest, StockSendEventCarriesItsArgumentsIntoTheTree) {
    BehaviorTree* runner = Runner(
        {{"variables", {{{"name", "Count"}, {"type", "SharedInt"}, {"value", 7}}}},
         {"root",
          {{"class", "SendEvent"},
           {"eventName", "Ping"},
           {"argument1", {{"variable", "Count"}}},
           {"argument2", {{"type", "SharedString"}, {"value", "hello"}}}}}},
        false);
    std::vector<std::pair<int, std::string>> received;
    // The runner was made without starting, so this handler is in place before the tree sends its
    // event in the first tick.
    runner->RegisterEvent("Ping", [&](const BoxedValue& a, const BoxedValue& b) {
        int n = 0;
        std::string s;
        EXPECT_TRUE(a.To(n) && b.To(s));
        received.emplace_back(n, s);
    });
    runner->EnableBehavior();
    Frame();
    // The second frame would show a repeated send; the pair is expected exactly once.
    Frame();
    EXPECT_EQ(received, (std::vector<std::pair<int, std::string>>{{7, "hello"}}));
}

TEST_F(BehaviorTreeTest, VariablesAreWrittenByNameOnlyWhenDeclared) {
    BehaviorTree* runner = Runner({{"variables",
                                    {{{"name", "Speed"}, {"type", "SharedFloat"}, {"value", 2.0}},
                                     {{"name", "Target"}, {"type", "SharedGameObject"}}}},
                                   {"root",
                                    {{"class", "Sequence"},
                                     {"children",
                                      {{{"class", "Wait"}, {"name", "bound"}, {"waitTime", {{"variable", "Speed"}}}},
                                       {{"class", "Wait"}, {"name", "none"}, {"waitTime", nullptr}}}}}}});
    // The count is compared again after the refused write, to show that an unknown name does not
    // quietly add a variable.
    const size_t declared = runner->tree()->variables().size();

    EXPECT_FALSE(runner->SetVariableValue("Harder", true));
    EXPECT_EQ(runner->GetVariable("Harder"), nullptr);
    EXPECT_EQ(runner->tree()->variables().size(), declared);

    // A declared variable is shared with the slots bound to it.
    EXPECT_TRUE(runner->SetVariableValue("Speed", 3.5f));
    // FindTask by name returns the base type; the cast holds because the node named "bound" is
    // declared as a Wait above.
    auto* bound = static_cast<bt::Wait*>(runner->FindTask("bound"));
    EXPECT_EQ(bound->waitTime.value(), 3.5f);
    EXPECT_TRUE(bound->waitTime.isShared());
    EXPECT_EQ(bound->waitTime.name(), "Speed");

    // A slot marked none reads empty and keeps no write.
    auto* none = static_cast<bt::Wait*>(runner->FindTask("none"));
    EXPECT_TRUE(none->waitTime.isNone());
    // The write is dropped, and the read after it gives the type's zero value instead of 9.
    none->waitTime.SetValue(9.0f);
    EXPECT_EQ(none->waitTime.value(), 0.0f);

    // An object variable: set by pointer, read back typed, none once destroyed.
    GameObject* target = GameObject::Create("target");
    EXPECT_TRUE(runner->SetVariableValue("Target", target));
    ASSERT_NE(runner->GetVariableValue<Ref<GameObject>>("Target"), nullptr);
    EXPECT_EQ(runner->GetVariableValue<Ref<GameObject>>("Target")->get(), target);
    // The variable holds a reference that notices the destruction, so it reads as null afterwards
    // and does not give out a dangling pointer.
    DestroyImmediate(target);
    EXPECT_TRUE(runner->GetVariable("Target")->GetBoxedValue().isNull());

    // A value of another kind is refused and logged.
    LogCapture capture;
    // A string does not convert to a float. The call returns false, and the slot bound to Speed
    // keeps the 3.5 written earlier.
    EXPECT_FALSE(runner->SetVariableValue("Speed", std::string("fast")));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"Speed\""));
    EXPECT_EQ(bound->waitTime.value(), 3.5f);
}

TEST_F(BehaviorTreeTest, RestartWhenCompleteRunsAgainWithOrWithoutResetValues) {
    // Each run checks Count == 0, then sets it to 5: only a reset lets the check pass again.
    const json tree = {
        {"variables", {{{"name", "Count"}, {"type", "SharedInt"}, {"value", 0}}}},
        {"root",
         {{"class", "Sequence"},
          {"children",
           {{{"class", "IntComparison"}, {"operation", "EqualTo"}, {"integer1", {{"variable", "Count"}}}, {"integer2", 0}},
            Act("A"),
            {{"class", "SetSharedVariable"},
             {"variable", {{"variable", "Count"}}},
             {"value", {{"type", "SharedInt"}, {"value", 5}}}}}}}}};
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset values" : "keep values");
        BehaviorTree* runner = Runner(tree, false);
        // Both flags are set while the runner has not started yet, so the first completion already
        // follows them.
        runner->restartWhenComplete = true;
        runner->resetValuesOnRestart = reset;
        runner->EnableBehavior();
        // With reset, Count is 0 again at each restart and A starts in each of the four frames.
        // Without it, Count stays 5 after the first run, the comparison fails ahead of A, and the
        // count stops at 1.
        int runsOfA = 0;
        for (int i = 0; i < 4; ++i)
            for (const auto& line : Frame()) runsOfA += line == "A.start";
        EXPECT_EQ(runsOfA, reset ? 4 : 1);
        // Running even after a failed run, since the restart has already begun the next one; the
        // outcome of the finished run is in lastResult.
        EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
        EXPECT_EQ(runner->lastResult(), reset ? TaskStatus::Success : TaskStatus::Failure);
        DestroyImmediate(runner->gameObject());
    }
}

TEST_F(BehaviorTreeTest, DisablingTheRunnerPausesOrStopsAsConfigured) {
    struct Case {
        bool pauseWhenDisabled;
        // Lines noted during the SetActive calls themselves, before another frame has run.
        Lines onDisable, onEnable;
        TaskStatus whileDisabled;
    };
    const std::vector<Case> cases = {
        {true, {"A.pause"}, {"A.resume"}, TaskStatus::Running},
        {false, {"A.end", "A.complete"}, {}, TaskStatus::Inactive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauseWhenDisabled ? "pause" : "stop");
        BehaviorTree* runner = Runner({{"root", Act("A", -1)}});
        runner->pauseWhenDisabled = c.pauseWhenDisabled;
        Frame();
        trace.clear();
        // Deactivating the object disables the runner with it, and the hooks fire inside this
        // call.
        runner->gameObject()->SetActive(false);
        EXPECT_EQ(trace, c.onDisable);
        EXPECT_EQ(runner->executionStatus(), c.whileDisabled);
        // Neither a paused nor a stopped runner ticks while its object is inactive.
        EXPECT_TRUE(Frame().empty());
        trace.clear();
        runner->gameObject()->SetActive(true);
        // A stopped runner notes nothing on being enabled: its new run starts A in the next tick
        // and not in this call.
        EXPECT_EQ(trace, c.onEnable);
        // Paused: the same run goes on. Stopped: start-when-enabled begins a new one.
        const Lines expected = c.pauseWhenDisabled ? Lines{"A.update"} : Lines{"A.start", "A.update"};
        EXPECT_EQ(Frame(), expected);
        DestroyImmediate(runner->gameObject());
    }
}

TEST_F(BehaviorTreeTest, SeededRandomSelectorTriesChildrenInTheSameOrderForTheSameSeed) {
    auto orders = [&](int seed) {
        // All four children fail, so the selector has to try each of them, and the start lines
        // spell out its full order.
        const json tree = {{"root",
                            {{"class", "RandomSelector"},
                             {"useSeed", true},
                             {"seed", seed},
                             {"children", {Act("A", 0, false), Act("B", 0, false), Act("C", 0, false), Act("D", 0, false)}}}}};
        BehaviorTree* runner = Runner(tree, false);
        // Each completed run restarts in the next frame, giving three orders from one seeded
        // runner. Comparing them all also covers how the random sequence goes on between runs.
        runner->restartWhenComplete = true;
        runner->EnableBehavior();
        std::string picks;
        for (int run = 0; run < 3; ++run) {
            for (const auto& line : Frame())
                if (line.size() > 6 && line.compare(1, 6, ".start") == 0) picks += line[0];
            picks += '|';
        }
        DestroyImmediate(runner->gameObject());
        return picks;
    };
    std::set<std::string> distinct;
    for (const int seed : {1, 7, 42, 1000}) {
        const std::string first = orders(seed);
        EXPECT_EQ(first, orders(seed)) << "seed " << seed;
        // Three runs of four letters and one separator: 3 * (4 + 1) = 15. A child skipped or tried
        // twice would change the length.
        EXPECT_EQ(first.size(), 15u);
        distinct.insert(first);
    }
    // Two seeds may happen to give the same order, so it is enough that the four do not all agree.
    EXPECT_GT(distinct.size(), 1u) << "the seed drives the order";
}

TEST_F(BehaviorTreeTest, GameWrittenCompositeUsesTheSequenceHooks) {
    BehaviorTree* runner = Runner({{"root",
                                    {{"class", "Repeater"},
                                     {"repeatForever", true},
                                     {"children", {{{"class", "CooldownSequence"}, {"cooldown", 3}, {"children", {Act("A")}}}}}}}});
    std::string runs;
    for (int i = 0; i < 8; ++i) {
        const Lines f = Frame();
        // Each frame gives one character. A success in frame 1 blocks frames 2 and 3 and lets
        // frame 4 run, and the same step leads on to frame 7.
        runs += std::find(f.begin(), f.end(), "A.start") != f.end() ? 'A' : '.';
    }
    // One pass a tick; after a success the sequence fails without running A
    // until 3 ticks have passed.
    EXPECT_EQ(runs, "A..A..A.");
    // The failures during the cooldown do not end a repeater that runs forever.
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
}

TEST_F(BehaviorTreeTest, MalformedTreesFailToLoadNamingTheNodeAndFile) {
    const std::map<std::string, json> files = {
        {"Trees/A", {{"root", {{"class", "Sequence"}, {"children", {{{"class", "BehaviorReference"}, {"name", "toB"}, {"tree", "Trees/B"}}}}}}}},
        {"Trees/B", {{"root", {{"class", "Selector"}, {"children", {Act("x"), {{"class", "BehaviorReference"}, {"name", "backToA"}, {"tree", "Trees/A"}}}}}}}},
    };
    // Stands in for reading files: it returns the JSON stored under a path, or nullopt when there
    // is none, which the loader reports as a tree not found.
    const BehaviorTreeAsset::Source source = [&](const std::string& path) -> std::optional<json> {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<json>(it->second);
    };
    struct Case {
        const char* what;
        json tree;
        // Pieces of text that must all occur in the error message; their order and the words
        // between them are left open.
        Lines mentions;
    };
    // The cases check that a message leads to the spot: the tree's path, the node's name or class,
    // its place as child indices ("root/1" is the root's second child) and the field concerned.
    // The cycle is reported at the node that closes it, "backToA" in Trees/B, along with the whole
    // chain.
    const std::vector<Case> cases = {
        {"unknown class",
         {{"root", {{"class", "Sequence"}, {"children", {Act("ok"), {{"class", "Chase"}, {"name", "hunt"}}}}}}},
         {"Test/Bad", "\"hunt\"", "root/1", "unknown task class \"Chase\""}},
        {"undeclared binding",
         {{"root", {{"class", "Wait"}, {"name", "rest"}, {"waitTime", {{"variable", "RestTime"}}}}}},
         {"Test/Bad", "\"rest\"", "waitTime", "undeclared variable \"RestTime\""}},
        {"binding of another kind",
         {{"variables", {{{"name", "RestTime"}, {"type", "SharedInt"}}}},
          {"root", {{"class", "Wait"}, {"waitTime", {{"variable", "RestTime"}}}}}},
         {"(Wait) at root", "SharedFloat", "SharedInt"}},
        {"unknown field", {{"root", {{"class", "Wait"}, {"waitTme", 2}}}}, {"(Wait)", "unknown field \"waitTme\""}},
        {"bad value", {{"root", {{"class", "Wait"}, {"waitTime", "long"}}}}, {"(Wait)", "waitTime", "expected a number"}},
        {"decorator without child", {{"root", {{"class", "Inverter"}}}}, {"(Inverter) at root", "needs its child"}},
        {"unknown variable kind",
         {{"variables", {{{"name", "X"}, {"type", "SharedNothing"}}}}, {"root", Act("a")}},
         {"variable \"X\"", "SharedNothing"}},
        {"cycle of external trees",
         {{"root", {{"class", "BehaviorReference"}, {"tree", "Trees/A"}}}},
         {"\"backToA\"", "\"Trees/B\"", "cycle of external trees", "\"Trees/A\" -> \"Trees/B\" -> \"Trees/A\""}},
        {"missing external tree",
         {{"root", {{"class", "BehaviorReference"}, {"tree", "Trees/None"}}}},
         {"external tree \"Trees/None\" not found"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BehaviorTreeAsset::FromJson(c.tree, "Test/Bad", source);
            // Reached only when no error was thrown, so a bad tree that loads fails its case
            // without stopping the others.
            ADD_FAILURE() << "loaded";
        } catch (const BehaviorTreeError& e) {
            for (const auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }

    // Through Load: logged, nothing built, and the actor keeps no tree.
    LogCapture capture;
    BehaviorTree* runner = GameObject::Create("actor")->AddComponent<BehaviorTree>();
    // Load turns the error that FromJson throws into a log entry and a null result.
    EXPECT_EQ(BehaviorTreeAsset::Load("Trees/A", source), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cycle of external trees"));
    trace.clear();
    app.Frame();
    EXPECT_EQ(runner->tree(), nullptr);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Inactive);
}

TEST_F(BehaviorTreeTest, ATreeThatCannotBeBuiltLeavesTheRunnerWithoutATree) {
    GlobalVariables::Instance().Declare<float>("Difficulty", 2.0f);
    // The asset is parsed once and built twice. The global is looked up when a tree is built, so
    // the second build can fail on an asset that worked before.
    const auto asset = BehaviorTreeAsset::FromJson(
        {{"root",
          {{"class", "Sequence"},
           {"children", {Act("A"), {{"class", "Wait"}, {"waitTime", {{"variable", "Difficulty"}, {"global", true}}}}}}}}},
        "Test/Global");
    BehaviorTree* runner = GameObject::Create("actor")->AddComponent<BehaviorTree>();
    ASSERT_TRUE(runner->SetExternalBehavior(asset));
    EXPECT_EQ(runner->FindTask<bt::Wait>()->waitTime.value(), 2.0f);

    GlobalVariables::Instance().Remove("Difficulty");
    LogCapture capture;
    trace.clear();
    // A failed build also lets go of the tree and the asset the runner had before, so it does not
    // carry on with the old tree.
    EXPECT_FALSE(runner->SetExternalBehavior(asset));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "undeclared global variable \"Difficulty\""));
    EXPECT_EQ(runner->tree(), nullptr);
    EXPECT_EQ(runner->externalBehavior(), nullptr);
    app.Frame();
    EXPECT_TRUE(trace.empty()) << "no task of the failed build ever ran";
}

TEST_F(BehaviorTreeTest, ExternalTreesAreBuiltInPlaceAndShareVariables) {
    const std::map<std::string, json> files = {
        {"Trees/Rest",
         {{"variables", {{{"name", "RestTime"}, {"type", "SharedFloat"}, {"value", 4.0}}}},
          {"root", {{"class", "Wait"}, {"waitTime", {{"variable", "RestTime"}}}}}}},
    };
    const BehaviorTreeAsset::Source source = [&](const std::string& path) -> std::optional<json> {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<json>(it->second);
    };
    const auto asset = BehaviorTreeAsset::FromJson(
        {{"root", {{"class", "Sequence"}, {"children", {Act("A"), {{"class", "BehaviorReference"}, {"tree", "Trees/Rest"}}}}}}},
        "Test/Outer", source);
    BehaviorTree* runner = GameObject::Create("actor")->AddComponent<BehaviorTree>();
    ASSERT_TRUE(runner->SetExternalBehavior(asset));
    EXPECT_TRUE(runner->SetVariableValue("RestTime", 0.5f)) << "the external tree's variables join the tree";
    EXPECT_EQ(runner->FindTask<bt::Wait>()->waitTime.value(), 0.5f);
    // The sequence, A and the wait. The reference leaves no task of its own behind; the referenced
    // root takes its place.
    EXPECT_EQ(runner->tree()->tasks().size(), 3u);
}

TEST_F(BehaviorTreeTest, EachExternalTreeIsReadOnceHoweverOftenItIsReferenced) {
    // Trees/0 refers twice to Trees/1, which refers twice to Trees/2, ...:
    // read at each reference this would build 2^24 subtrees.
    constexpr int kChain = 24;
    std::map<std::string, json> files;
    for (int i = 0; i < kChain; ++i) {
        const json next = {{"class", "BehaviorReference"}, {"tree", "Trees/" + std::to_string(i + 1)}};
        files["Trees/" + std::to_string(i)] = {{"root", {{"class", "Sequence"}, {"children", {next, next}}}}};
    }
    files["Trees/" + std::to_string(kChain)] = {{"root", Act("leaf")}};
    std::map<std::string, int> reads;
    const BehaviorTreeAsset::Source source = [&](const std::string& path) -> std::optional<json> {
        // Counts how often each path is asked for, which is the property under test.
        ++reads[path];
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<json>(it->second);
    };
    const auto asset = BehaviorTreeAsset::FromJson(files["Trees/0"], "Trees/0", source);
    ASSERT_NE(asset, nullptr);
    for (const auto& [path, count] : reads) EXPECT_EQ(count, 1) << path;
    // Trees/0 is passed in directly and its path is not asked for, which leaves Trees/1 to
    // Trees/24: 24 paths.
    EXPECT_EQ(reads.size(), static_cast<std::size_t>(kChain));
    // Both references of a tree share the one parsed asset.
    const auto& root = asset->root();
    ASSERT_EQ(root.children.size(), 2u);
    // Compares the parsed assets by identity, not by content.
    EXPECT_EQ(root.children[0].reference, root.children[1].reference);
}

TEST_F(BehaviorTreeTest, ATreeFileWithANumberPastDoubleIsRefusedNamingIt) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("bt-hostile-" + std::to_string(::getpid()));
    fs::create_directories(root / "Behaviors");
    // Written as raw text, because a json value holds numbers as doubles and could not carry
    // 1e999. The temporary stream closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(root / "Behaviors/Huge.json") << R"({"root": {"class": "Wait", "waitTime": 1e999}})";
    Resources::SetRoot(root.string());
    LogCapture capture;
    EXPECT_EQ(BehaviorTreeAsset::Load("Behaviors/Huge"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "behaviour tree \"Behaviors/Huge\": malformed JSON: number overflow"));
    // Later loads must look in the normal asset folder again, and the temporary one is deleted
    // next.
    Resources::SetRoot(Application::AssetsRoot());
    fs::remove_all(root);
}

TEST_F(BehaviorTreeTest, TreeAssetsLoadThroughResources) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("bt-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "Behaviors");
    // Rest binds RestTime without declaring it. The name is declared by Patrol, so it resolves
    // only if the variables of the outer tree are visible in the referenced one. Loop refers to
    // itself, the shortest possible cycle.
    const std::map<std::string, json> files = {
        {"Behaviors/Patrol",
         {{"$type", "BehaviorTreeAsset"},
          {"variables", {{{"name", "RestTime"}, {"type", "SharedFloat"}, {"value", 1.5}}}},
          {"root", {{"class", "Sequence"}, {"children", {Act("A"), {{"class", "BehaviorReference"}, {"tree", "Behaviors/Rest"}}}}}}}},
        {"Behaviors/Rest", {{"root", {{"class", "Wait"}, {"waitTime", {{"variable", "RestTime"}}}}}}},
        {"Behaviors/Loop", {{"root", {{"class", "BehaviorReference"}, {"name", "again"}, {"tree", "Behaviors/Loop"}}}}},
    };
    for (const auto& [path, content] : files) std::ofstream(root / (path + ".json")) << content.dump();
    Resources::SetRoot(root.string());

    const auto patrol = Resources::Load<BehaviorTreeAsset>("Behaviors/Patrol");
    ASSERT_NE(patrol, nullptr);
    BehaviorTree* runner = GameObject::Create("actor")->AddComponent<BehaviorTree>();
    ASSERT_TRUE(runner->SetExternalBehavior(patrol));
    // The 1.5 comes from Patrol's declaration and has reached the wait inside Rest.
    EXPECT_EQ(runner->FindTask<bt::Wait>()->waitTime.value(), 1.5f);

    LogCapture capture;
    EXPECT_EQ(Resources::Load<BehaviorTreeAsset>("Behaviors/Loop"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cycle of external trees"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"again\""));
    // A failed load leaves nothing in the cache, so asking for the path again cannot return a
    // broken entry.
    EXPECT_FALSE(Resources::IsCached("Behaviors/Loop"));

    Resources::SetRoot(Application::AssetsRoot());
    fs::remove_all(root);
}

TEST_F(BehaviorTreeTest, AHeardEventEndsTheBranchBelowItsGuard) {
    // The way a monster's tree stops when it hears of its own death.
    BehaviorTree* runner = Runner(
        {{"variables", {{{"name", "Killer"}, {"type", "SharedString"}, {"value", ""}}}},
         {"root",
          {{"class", "Selector"},
           {"children",
            {{{"class", "Sequence"},
              {"abortType", "LowerPriority"},
              {"children",
               {{{"class", "HasReceivedEvent"}, {"eventName", "OnDead"}, {"storedValue1", {{"variable", "Killer"}}}}}}},
             Act("Idle", -1)}}}}});
    // The first pass finds no event, so the guard fails and Idle starts. From then on the guard is
    // watched while Idle runs.
    Frame();
    Frame();
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    runner->SendEvent("OnOther");
    Frame();
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running) << "another name is not heard";
    // The argument is stored in Killer through the bound slot. On the next tick the guard holds,
    // Idle is ended, and the sequence with its single child succeeds, which completes the selector
    // and the tree.
    runner->SendEvent("OnDead", std::string("slime"));
    Frame();
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Inactive);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_EQ(*runner->GetVariableValue<std::string>("Killer"), "slime");

    // A new run has heard nothing yet.
    runner->EnableBehavior();
    // Two frames without an event: if the OnDead of the earlier run were still remembered, the
    // tree would finish here.
    Frame();
    Frame();
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    // Sent without an argument this time; the slot for a stored value does not make one necessary.
    runner->SendEvent("OnDead");
    Frame();
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Inactive) << "heard with no arguments too";
}

// A runner whose object goes to another scene (kept through loads, or put
// under an object there) is ticked by that scene's manager: once a frame,
// like the runners that stayed.
TEST_F(BehaviorTreeTest, ARunnerMovedToAnotherSceneTicksOnceAFrame) {
    BehaviorTree* a = Runner({{"root", Act("A", -1)}});
    BehaviorTree* b = Runner({{"root", Act("B", -1)}});
    BehaviorTree* c = Runner({{"root", Act("C", -1)}});
    Frame();
    // Exactly one update per frame is asked for: zero means that no manager ticks the runner after
    // its move, two that the old and the new one both do. Three frames also catch a slip that
    // shows up only after the first.
    const auto expectOnceEach = [&](const std::string& what) {
        for (int f = 0; f < 3; ++f) {
            const Lines lines = Frame();
            for (const char* update : {"A.update", "B.update", "C.update"})
                EXPECT_EQ(std::count(lines.begin(), lines.end(), update), 1) << what << ", " << update << ", frame " << f;
        }
    };
    expectOnceEach("all in the scene");
    // Moves b out of the active scene while its run goes on; the same run has to continue under
    // the other manager.
    DontDestroyOnLoad(b->gameObject());
    EXPECT_EQ(b->gameObject()->scene(), SceneManager::GetSurvivorScene());
    expectOnceEach("one kept through loads");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // Here the scene changes through the new parent and not through a call on the runner's own
    // object.
    c->transform()->SetParent(keeper->transform());
    EXPECT_EQ(c->gameObject()->scene(), SceneManager::GetSurvivorScene());
    expectOnceEach("one put under a kept object");
    EXPECT_EQ(a->gameObject()->scene(), SceneManager::GetActiveScene());
    // These objects sit in the survivor scene, so they are removed by hand here.
    DestroyImmediate(b->gameObject());
    DestroyImmediate(keeper);
}

// A runner freed after its object went to another scene, before the old
// scene's manager saw the move, is still listed there: that manager's next
// pass finds it gone (a freed runner makes it read the handles again).
TEST_F(BehaviorTreeTest, ARunnerFreedAfterAMoveIsNotTickedByItsOldManager) {
    Runner({{"root", Act("A", -1)}});
    BehaviorTree* b = Runner({{"root", Act("B", -1)}});
    Runner({{"root", Act("C", -1)}});
    Frame();
    DontDestroyOnLoad(b->gameObject());
    // No frame runs between the move and this, so the old manager has had no chance to drop the
    // runner from its list.
    DestroyImmediate(b->gameObject());
    // A and C stand before and after the freed runner in creation order; both must still be ticked
    // exactly once, so the gap may neither skip nor repeat a neighbour.
    for (int f = 0; f < 2; ++f) {
        const Lines lines = Frame();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "A.update"), 1) << f;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "B.update"), 0) << f;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "C.update"), 1) << f;
    }
}

// A tree's tasks sit in one block in build order, each from a cache line of
// its own, with every parent's children as built; they end in build order.
TEST_F(BehaviorTreeTest, TasksAreBuiltInOneBlockInBuildOrder) {
    auto note = [](const std::string& label) { return json{{"class", "EndNote"}, {"label", label}}; };
    std::map<std::string, json> files;
    files["Trees/Inner"] = {{"root", {{"class", "Selector"}, {"children", {note("x"), note("y")}}}}};
    const BehaviorTreeAsset::Source source = [&](const std::string& path) -> std::optional<json> {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<json>(it->second);
    };
    // Used twice in the tree below, so its tasks must be built twice, each set in its own place.
    const json inner = {{"class", "BehaviorReference"}, {"tree", "Trees/Inner"}};
    const json tree = {
        {"root",
         {{"class", "Sequence"},
          {"children",
           {note("a"),
            {{"class", "Repeater"},
             {"count", 2},
             {"children", {{{"class", "Parallel"}, {"children", {note("b"), inner}}}}}},
            {{"class", "Inverter"}, {"children", {note("c")}}},
            inner}}}}};
    GameObject* go = GameObject::Create("actor");
    auto* runner = go->AddComponent<BehaviorTree>();
    ASSERT_TRUE(runner->SetExternalBehavior(BehaviorTreeAsset::FromJson(tree, "Test/Block", source)));
    const auto& tasks = runner->tree()->tasks();
    // Sequence, a, Repeater, Parallel, b, Selector, x, y, Inverter, c, Selector, x, y: a parent
    // comes before its children, and the two references add no tasks.
    ASSERT_EQ(tasks.size(), 13u);
    std::vector<std::string> order;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task* t = tasks[i].get();
        EXPECT_EQ(t->id(), static_cast<int>(i));
        // 64 bytes is the cache line size assumed here; a task starting at a multiple of it shares
        // its first line with no other task.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % 64, 0u) << i;
        if (i > 0) {
            EXPECT_GT(reinterpret_cast<uintptr_t>(t), reinterpret_cast<uintptr_t>(tasks[i - 1].get())) << i;
        }
        // Picks out the leaves, so their labels give the build order in a form that is easy to
        // compare.
        if (const auto* n = dynamic_cast<const EndNote*>(t)) order.push_back(n->label);
        // Each parent lists exactly the tasks that name it, in their order.
        if (const auto* p = dynamic_cast<const ParentTask*>(t)) {
            // The children are worked out a second time from the parent links and compared by
            // position, so both directions of the links have to agree.
            std::vector<const Task*> named;
            for (const auto& u : tasks)
                if (u->parent() == p) named.push_back(u.get());
            ASSERT_EQ(p->childCount(), static_cast<int>(named.size())) << i;
            for (size_t k = 0; k < named.size(); ++k) EXPECT_EQ(p->children()[k], named[k]) << i;
        }
    }
    EXPECT_EQ(order, (Lines{"a", "b", "x", "y", "c", "x", "y"}));
    // It runs as a tree: the repeater's two passes, then the rest.
    app.RunFrames(4);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);  // the inverter fails on c's success
    // Taking the tree away destroys its tasks, and from here on the trace records only that.
    trace.clear();
    runner->SetExternalBehavior(nullptr);
    EXPECT_EQ(trace, (Lines{"a.gone", "b.gone", "x.gone", "y.gone", "c.gone", "x.gone", "y.gone"}));
}

// A tree's variables sit side by side in one block in declared order; a
// bound slot reads and writes the tree's one copy in place, a literal lives
// in its task, and a slot bound to a global keeps the global it bound.
TEST_F(BehaviorTreeTest, VariablesSitSideBySideAndSlotsReadThemInPlace) {
    GlobalVariables::Instance().Declare<float>("Pace", 3.0f);
    auto wait = [](const std::string& name, const json& waitTime) {
        return json{{"class", "Wait"}, {"name", name}, {"waitTime", waitTime}};
    };
    BehaviorTree* runner = Runner(
        {{"variables",
          {{{"name", "Speed"}, {"type", "SharedFloat"}, {"value", 2.0}},
           {{"name", "Flag"}, {"type", "SharedBool"}, {"value", true}},
           {{"name", "Target"}, {"type", "SharedGameObject"}},
           {{"name", "Dir"}, {"type", "SharedVector3"}, {"value", {{"x", 1}, {"y", 2}, {"z", 3}}}},
           {{"name", "Count"}, {"type", "SharedInt"}, {"value", 4}}}},
         {"root",
          {{"class", "Sequence"},
           {"children",
            {wait("bound", {{"variable", "Speed"}}), wait("literal", 0.25), wait("none", nullptr),
             wait("global", {{"variable", "Pace"}, {"global", true}}),
             {{"class", "TraceCondition"}, {"name", "flag"}, {"flag", {{"variable", "Flag"}}}}}}}}},
        false);
    // A reference into the tree, good only until the tree is replaced at the end of the test.
    const auto& vars = runner->tree()->variables();
    ASSERT_EQ(vars.size(), 5u);
    const std::vector<std::string> names = {"Speed", "Flag", "Target", "Dir", "Count"};
    for (size_t i = 0; i < vars.size(); ++i) {
        EXPECT_EQ(vars[i]->name(), names[i]);
        if (i == 0) continue;
        // Where the variable before this one ends. The next must start at that address rounded up
        // to its own alignment: an end at 100 with alignment 8 gives (100 + 7) / 8 * 8 = 104, so
        // no further gap is allowed.
        const auto end = reinterpret_cast<uintptr_t>(vars[i - 1].get()) + vars[i - 1]->placeSize();
        const uintptr_t align = vars[i]->placeAlign();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(vars[i].get()), (end + align - 1) / align * align) << names[i];
    }

    auto* bound = static_cast<bt::Wait*>(runner->FindTask("bound"));
    auto* literal = static_cast<bt::Wait*>(runner->FindTask("literal"));
    auto* none = static_cast<bt::Wait*>(runner->FindTask("none"));
    auto* global = static_cast<bt::Wait*>(runner->FindTask("global"));
    auto* flag = static_cast<TraceCondition*>(runner->FindTask("flag"));
    // Equal addresses and not just equal values: the slot reads the variable's own storage,
    // without a copy to keep in step.
    EXPECT_EQ(&bound->waitTime.value(), &vars[0]->As<float>()->value());
    EXPECT_EQ(&flag->flag.value(), &vars[1]->As<bool>()->value());
    // True when the field's address lies within the bytes of the task object, which shows that a
    // literal needs no storage elsewhere.
    auto inside = [](const void* field, const void* task, size_t size) {
        const auto at = reinterpret_cast<uintptr_t>(field), from = reinterpret_cast<uintptr_t>(task);
        return at >= from && at < from + size;
    };
    EXPECT_TRUE(inside(&literal->waitTime.value(), literal, sizeof(bt::Wait)));
    EXPECT_EQ(literal->waitTime.value(), 0.25f);
    EXPECT_FALSE(literal->waitTime.isShared());
    EXPECT_EQ(literal->waitTime.name(), "");
    EXPECT_TRUE(none->waitTime.isNone());
    EXPECT_EQ(none->waitTime.name(), "");

    // Writes either way meet in the one copy; a reset brings the declared values back.
    bound->waitTime.SetValue(5.0f);
    EXPECT_EQ(*runner->GetVariableValue<float>("Speed"), 5.0f);
    EXPECT_TRUE(runner->SetVariableValue("Speed", 6.0f));
    EXPECT_EQ(bound->waitTime.value(), 6.0f);
    // The boxed int 7 is accepted and converted for the float slot, unlike the string refused in
    // an earlier test.
    EXPECT_TRUE(bound->waitTime.SetBoxedValue(BoxedValue(7)));
    EXPECT_EQ(*runner->GetVariableValue<float>("Speed"), 7.0f);
    EXPECT_TRUE(runner->SetVariableValue("Flag", false));
    EXPECT_FALSE(flag->flag.value());
    // Puts Speed back to 2 and Flag to true. The literal belongs to no variable, so a reset does
    // not concern it.
    runner->tree()->ResetVariables();
    EXPECT_EQ(bound->waitTime.value(), 2.0f);
    EXPECT_TRUE(flag->flag.value());
    EXPECT_EQ(*runner->GetVariableValue<Vector3>("Dir"), Vector3(1, 2, 3));
    EXPECT_EQ(*runner->GetVariableValue<int>("Count"), 4);
    EXPECT_EQ(literal->waitTime.value(), 0.25f) << "a literal is the task's own";

    // A global removed and declared anew: the slot keeps the one it bound.
    EXPECT_EQ(global->waitTime.value(), 3.0f);
    EXPECT_EQ(global->waitTime.name(), "Pace");
    // The slot bound the variable object and not the name. It goes on reading 3 after Pace is
    // declared again as 9, and a write to it leaves the new Pace alone.
    GlobalVariables::Instance().Remove("Pace");
    GlobalVariables::Instance().Declare<float>("Pace", 9.0f);
    EXPECT_EQ(global->waitTime.value(), 3.0f);
    global->waitTime.SetValue(4.0f);
    EXPECT_EQ(global->waitTime.value(), 4.0f);
    EXPECT_EQ(GlobalVariables::Instance().GetVariable("Pace")->GetBoxedValue(), BoxedValue(9.0f));
    // Takes the second Pace away again, so it does not linger among the globals.
    GlobalVariables::Instance().Remove("Pace");

    // A variable held past its tree keeps the block alive.
    const std::shared_ptr<SharedVariable> held = vars[3];
    runner->SetExternalBehavior(nullptr);
    EXPECT_EQ(held->GetBoxedValue(), BoxedValue(Vector3(1, 2, 3)));
}

// A composite's own state shares the first cache line with the task header.
TEST_F(BehaviorTreeTest, CompositesFitTheirFirstLine) {
    EXPECT_LE(sizeof(Sequence), 64u);
    EXPECT_LE(sizeof(Selector), 64u);
    // With at most 56 bytes in the base, 8 bytes of the 64-byte line remain for what a composite
    // adds. A new field in Task or ParentTask can break these limits.
    EXPECT_LE(sizeof(ParentTask), 56u);
}

// Every conditional of a guarding composite holds its watch at once (the
// tree keeps room for all of them), asked in tree order each tick; a fresh
// run of the composite forgets them.
TEST_F(BehaviorTreeTest, AllOfAGuardsConditionalsAreWatchedAtOnce) {
    auto cond = [](const std::string& label) {
        return json{{"class", "TraceCondition"}, {"label", label}, {"flag", true}};
    };
    BehaviorTree* runner = Runner({{"root",
                                    {{"class", "Sequence"},
                                     {"abortType", "Self"},
                                     {"children", {cond("c1"), cond("c2"), cond("c3"), cond("c4"), Act("A", -1)}}}}});
    // In the first tick the conditions run as ordinary children, one after the other, and each
    // becomes watched once it has finished.
    EXPECT_EQ(Frame(), (Lines{"c1.update", "c2.update", "c3.update", "c4.update", "A.start", "A.update"}));
    for (int f = 0; f < 2; ++f)
        EXPECT_EQ(Frame(), (Lines{"c1.update", "c2.update", "c3.update", "c4.update", "A.update"})) << f;
    // Index 0 is the sequence and its children follow in order, so index 3 is c3.
    Task* third = runner->tree()->tasks()[3].get();
    // The flag is a literal, so the write changes this one condition and leaves the other three
    // true.
    static_cast<TraceCondition*>(third)->flag.SetValue(false);
    // The check stops at c3, so c4 is not asked. A is ended, the sequence runs c3 again as a
    // child, and its failure completes the tree. TraceCondition has no complete hook, so only A
    // notes one.
    EXPECT_EQ(Frame(), (Lines{"c1.update", "c2.update", "c3.update", "A.end", "c3.update", "A.complete"}));
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Inactive);
    DestroyImmediate(runner->gameObject());
}
