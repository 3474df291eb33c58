/*
 * Tests the Animator state machine from controller data to the calls that clip events make.
 * Controllers come from JSON text, from asset files or from SingleState, and are given to an
 * Animator whose object also carries a component that records events. Time moves either through
 * Application frames of 1/60 s, where the AnimationSystem steps the listed animators, or through a
 * direct Step of a chosen length that needs no frame. The tests then compare state names,
 * normalized times, parameters, recorded calls and captured log messages. Later groups cover
 * changes to the animator list during a pass, malformed data, controllers of many sizes and the
 * resource round trip.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/IoFixture.h"
#include "engine/io/Resources.h"

using namespace engine;

namespace {

// A monster's controller: idle loops; the trigger "attack" plays the attack
// clip once, and its end leads back to idle.
constexpr const char* kMonsterController = R"({
  "name": "Monster",
  "parameters": [
    {"name": "attack", "type": "Trigger"},
    {"name": "moving", "type": "Bool"},
    {"name": "attackspeed", "type": "Float", "defaultFloat": 1},
    {"name": "rank", "type": "Int", "defaultInt": 2}
  ],
  "clips": [
    {"name": "idle", "length": 1, "loop": true},
    {"name": "walk", "length": 0.5, "loop": true},
    {"name": "attack", "length": 0.5,
     "events": [{"time": 0.1, "functionName": "Prepare"},
                {"time": 0.25, "functionName": "Attack"},
                {"time": 0.4, "functionName": "Skill", "intParameter": 7}]}
  ],
  "layers": [{
    "name": "Base Layer", "defaultState": "idle",
    "states": [
      {"name": "idle", "clip": "idle"},
      {"name": "walk", "clip": "walk"},
      {"name": "Attack", "clip": "attack", "speedParameter": "attackspeed", "tag": "fight"}
    ],
    "transitions": [
      {"from": "Attack", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
      {"from": "idle", "to": "walk", "conditions": [{"parameter": "moving", "mode": "If"}]},
      {"from": "walk", "to": "idle", "conditions": [{"parameter": "moving", "mode": "IfNot"}]}
    ],
    "anyStateTransitions": [
      {"to": "Attack", "duration": 0, "conditions": [{"param": "attack", "mode": "If"}]}
    ]
  }]
})";

// Parses the text anew on each call, so a test may change its controller without touching
// another's. The path given here is the one that load errors quote.
std::shared_ptr<AnimatorController> MonsterController() {
    return AnimatorController::FromJson(nlohmann::json::parse(kMonsterController), "Anim/Monster.json");
}

// Records the clip events it receives, in order.
class EventLog : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    std::vector<std::string> calls;
    void Prepare() { calls.push_back("Prepare"); }
    // Adds the frame number so that a test can pin down the frame of the call; it is 0 when Step
    // is called before a frame has run.
    void Attack() { calls.push_back("Attack@" + std::to_string(Time::frameCount())); }
    void Skill(int id) { calls.push_back("Skill " + std::to_string(id)); }
    void Hit(float power) { calls.push_back("Hit " + std::to_string(power)); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    void Audio(AudioClip* clip) { calls.push_back(std::string("Audio ") + (clip ? clip->name : "none")); }
    // Takes the event itself, and so can read its function name and parameters together.
    void Whole(AnimationEvent& e) { calls.push_back("Whole " + e.functionName + " " + std::to_string(e.intParameter)); }
    void Tick() { calls.push_back("Tick"); }
};
// Handlers that take one event parameter use ENGINE_ANIMATION_EVENT; those that take nothing or
// the whole AnimationEvent use ENGINE_RECEIVER. A handler left out of this list could not be found
// by the name in an event.
ENGINE_MESSAGES(EventLog, Component, ENGINE_RECEIVER(EventLog, "Prepare", Prepare),
                ENGINE_RECEIVER(EventLog, "Attack", Attack), ENGINE_ANIMATION_EVENT(EventLog, "Skill", Skill),
                ENGINE_ANIMATION_EVENT(EventLog, "Hit", Hit), ENGINE_ANIMATION_EVENT(EventLog, "Say", Say),
                ENGINE_ANIMATION_EVENT(EventLog, "Audio", Audio), ENGINE_RECEIVER(EventLog, "Whole", Whole),
                ENGINE_RECEIVER(EventLog, "Tick", Tick))

// At each "Tick" it switches another animator off and on again, or frees it.
class Switcher : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    // Not owned. While it is null, Tick does nothing.
    Animator* target = nullptr;
    bool free = false;
    void Tick() {
        if (!target) return;
        if (free) {
            // The pointer is cleared before the object is freed, so a later Tick returns early
            // instead of using a dead animator. The tests also read the null as proof that the
            // event was delivered.
            DestroyImmediate(std::exchange(target, nullptr)->gameObject());
            return;
        }
        target->SetEnabled(false);
        // Both calls happen inside the driver's event, so the target leaves the system's list and
        // enters it again while the pass over that list is still running.
        target->SetEnabled(true);
    }
};
ENGINE_MESSAGES(Switcher, Component, ENGINE_RECEIVER(Switcher, "Tick", Tick))

struct AnimatorFixture : ::testing::Test {
    // The order of these members matters: the Application is constructed first, then the object,
    // then the components on it. The log shares the animator's object because clip events are
    // delivered there.
    Application app;
    GameObject* go = GameObject::Create("Slime");
    Animator* animator = go->AddComponent<Animator>();
    EventLog* log = go->AddComponent<EventLog>();

    // A controller of one state playing `clip`.
    static std::shared_ptr<AnimatorController> SingleState(std::shared_ptr<AnimationClip> clip) {
        // Built by hand instead of from JSON. The layer has no transitions, so the state named
        // "Play" is never left and a test sees nothing but the clip's own timing.
        auto c = std::make_shared<AnimatorController>();
        c->name = "Single";
        AnimatorControllerLayer layer;
        layer.name = "Base Layer";
        AnimatorState s;
        s.name = "Play";
        s.motion = std::move(clip);
        layer.states.push_back(std::move(s));
        c->layers.push_back(std::move(layer));
        // Resolve comes last, once the layers and states are in place; what is added after it
        // would not have been seen by it.
        c->Resolve();
        return c;
    }
};

// An any-state transition may restart the state it leads to only when it says so.
TEST_F(AnimatorFixture, AnAnyStateTransitionRestartsItsOwnStateOnlyWhenAllowed) {
    for (const bool toSelf : {true, false}) {
        SCOPED_TRACE(toSelf ? "may restart" : "may not restart");
        nlohmann::json j = nlohmann::json::parse(kMonsterController);
        // Both values are written out, so the test does not depend on the default for a missing
        // field.
        j["layers"][0]["anyStateTransitions"][0]["canTransitionToSelf"] = toSelf;
        animator->SetRuntimeAnimatorController(AnimatorController::FromJson(j, "Anim/Monster.json"));
        app.Frame();
        animator->SetTrigger("attack");
        // Ten frames are 0.167 s, a third of the 0.5 s attack, so it is still playing when the
        // second trigger comes. One frame later a restarted attack stands at about 0.033 and an
        // undisturbed one at about 0.367.
        app.RunFrames(10);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
        const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        animator->SetTrigger("attack");
        app.Frame();
        const float after = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        if (toSelf)
            EXPECT_LT(after, before) << "the attack starts over";
        else
            EXPECT_GT(after, before) << "the attack plays on";
    }
}

// With events switched off a clip plays through without calling anyone.
TEST_F(AnimatorFixture, ClipEventsStaySilentWhileSwitchedOff) {
    animator->SetRuntimeAnimatorController(MonsterController());
    animator->SetFireEvents(false);
    app.Frame();
    animator->SetTrigger("attack");
    // Forty frames are 0.667 s, longer than the 0.5 s attack, so the clip plays past its three
    // events and returns to idle before events are switched on again.
    app.RunFrames(40);
    EXPECT_TRUE(log->calls.empty());
    animator->SetFireEvents(true);
    animator->SetTrigger("attack");
    app.RunFrames(40);
    // Three calls, not six: the events passed over in silence are not kept for later.
    EXPECT_EQ(log->calls.size(), 3u);
}

} // namespace

// The static_asserts are evaluated at compile time, so a wrong hash stops the build before a test
// runs. The check value does not fit a signed int, hence the cast: hashes are plain ints and may
// be negative.
TEST(AnimatorHash, IsCrc32OfTheName) {
    static_assert(Animator::StringToHash("") == 0);
    // CRC-32 check value of "123456789" is 0xCBF43926.
    static_assert(Animator::StringToHash("123456789") == static_cast<int>(0xCBF43926u));
    // Case counts, which lets the trigger "attack" and the state "Attack" live in one controller
    // without sharing a hash.
    EXPECT_NE(Animator::StringToHash("attack"), Animator::StringToHash("Attack"));
}

TEST_F(AnimatorFixture, TriggerPlaysAttackAndExitTimeReturnsToIdle) {
    animator->SetRuntimeAnimatorController(MonsterController());
    ASSERT_TRUE(animator->isInitialized());
    app.RunFrames(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    // A state answers to its bare name and to its name with the layer's in front.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.idle"));

    static constexpr int kAttack = Animator::StringToHash("attack");
    animator->SetTrigger(kAttack);
    // A pending trigger reads as a true bool until a transition uses it up.
    EXPECT_TRUE(animator->GetBool(kAttack));
    app.Frame();  // the step of this frame takes the transition
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Attack"));
    EXPECT_TRUE(info.IsTag("fight"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    // The frame that takes the transition gives its whole step to the new state: 1/60 s of a 0.5 s
    // clip is about 0.033, not 0.
    EXPECT_NEAR(info.normalizedTime, (1.0f / 60.0f) / 0.5f, 1e-5f);
    EXPECT_FALSE(animator->GetBool(kAttack)) << "the transition consumed the trigger";

    app.RunFrames(28);  // 29 frames = 0.483 s of a 0.5 s clip
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    // The event at 0.25 s is due after 15 frames of attack. Three idle frames, the frame of the
    // transition and 14 more make frame 18.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Prepare", "Attack@" + std::to_string(3 + 1 + 14), "Skill 7"}));
    // The 30th attack frame lands right on 0.5 s, where rounding could decide either way. The
    // 31st, at 0.517 s, is clearly past the exit time.
    app.RunFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_EQ(log->calls.size(), 3u) << "each event once";
}

TEST_F(AnimatorFixture, SpeedParameterAndAnimatorSpeedScaleTheClip) {
    animator->SetRuntimeAnimatorController(MonsterController());
    animator->SetFloat("attackspeed", 2.0f);
    animator->SetSpeed(0.5f);
    animator->SetTrigger("attack");
    app.Frame();
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.speedMultiplier, 2.0f);
    // The state's own multiplier shortens the reported length, 0.5 / 2 = 0.25. The animator's
    // speed of 0.5 does not enter it, or the result would be 0.5.
    EXPECT_FLOAT_EQ(info.length, 0.25f);  // the game reads this as the attack duration
    // Progress takes both factors: 1/60 s times 0.5 times 2 is again 1/60 s of clip time, divided
    // by the clip's own 0.5 s.
    EXPECT_NEAR(info.normalizedTime, (1.0f / 60.0f) * 0.5f * 2.0f / 0.5f, 1e-5f);
}

TEST_F(AnimatorFixture, ConditionTransitionsFollowABool) {
    animator->SetRuntimeAnimatorController(MonsterController());
    animator->SetBool("moving", true);
    // The transitions between idle and walk give no duration or exit time, so one frame is enough
    // to complete either of them.
    app.Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("walk"));
    app.RunFrames(5);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("walk")) << "a bool is not consumed";
    animator->SetBool("moving", false);
    app.Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    // The parameter was never set in this test, so this is the defaultInt of the controller data.
    EXPECT_EQ(animator->GetInteger("rank"), 2);
}

TEST_F(AnimatorFixture, OneLongStepPlaysThroughAttackIntoIdleWithEveryEventInOrder) {
    animator->SetRuntimeAnimatorController(MonsterController());
    animator->SetTrigger("attack");
    animator->Step(0.75f);  // the whole attack and a quarter of idle
    // No frame has run, so the frame number recorded with Attack is 0. The order of the calls
    // follows the times 0.1, 0.25 and 0.4 in the clip.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Prepare", "Attack@0", "Skill 7"}));
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("idle"));
    // Of the 0.75 s step the attack uses 0.5, and the remaining 0.25 s is a quarter of the one
    // second idle clip.
    EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-5f) << "the rest of the step went to idle";
}

TEST_F(AnimatorFixture, EventsFireOnceEachAcrossLongFramesAndLoopWraps) {
    auto clip = AnimationClip::Create("spin", 0.25f, true);
    for (const char* f : {"Tick", "Prepare"}) {
        AnimationEvent e;
        e.functionName = f;
        // Puts Tick at the very start of the clip, where the end of one loop meets the beginning
        // of the next, and Prepare well inside it.
        e.time = f[0] == 'T' ? 0.0f : 0.1f;
        clip->AddEvent(e);
    }
    animator->SetRuntimeAnimatorController(SingleState(clip));
    animator->Step(0.3f);  // 0 and 0.1 of the first loop, 0 of the second
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Tick", "Prepare", "Tick"}));
    log->calls.clear();
    // The step goes on from 0.3, so the Tick already fired at 0.25 must not come again. The Tick
    // at 1.0 belongs to this step, because an event that lies exactly on its end is included.
    animator->Step(0.7f);  // to 1.0 s: 0.35, 0.5, 0.6, 0.75, 0.85, 1.0
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Prepare", "Tick", "Prepare", "Tick", "Prepare", "Tick"}));
    // 1.0 s of a 0.25 s clip is 4 loops, counted from when the state was entered and across both
    // steps.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 4.0f, 1e-5f);
}

TEST_F(AnimatorFixture, AHugeSpeedFiresTheEventsOfABoundedNumberOfLoops) {
    auto clip = AnimationClip::Create("spin", 0.25f, true);
    AnimationEvent e;
    e.functionName = "Tick";
    clip->AddEvent(e);
    auto controller = SingleState(clip);
    // Changed directly on the controller before the animator receives it. At this speed 0.1 s of
    // time covers about 4e29 loops, so firing each one's event would never finish.
    controller->layers[0].states[0].speed = 1e30f;
    animator->SetRuntimeAnimatorController(controller);
    animator->Step(0.1f);
    EXPECT_EQ(log->calls.size(), 64u) << "the last 64 loops of the step";
    log->calls.clear();
    // This speed times the state's own is beyond the range of a float, so from here the test asks
    // for nothing but the upper bound and that the call returns.
    animator->SetSpeed(std::numeric_limits<float>::max());  // about 3e68 loops a second
    animator->Step(0.1f);
    EXPECT_LE(log->calls.size(), 64u);
}

TEST_F(AnimatorFixture, ReceiversTakeTheParameterTheyAskFor) {
    auto clip = AnimationClip::Create("talk", 1.0f);
    auto roar = AudioClip::Create("roar", 2.0f);
    struct Authored {
        float time;
        const char* function;
    };
    // The times rise in the order of the list, which fixes the order of the calls compared below.
    for (const Authored& a : {Authored{0.1f, "Hit"}, Authored{0.2f, "Say"}, Authored{0.3f, "Audio"},
                              Authored{0.4f, "Whole"}, Authored{0.5f, "Skill"}}) {
        AnimationEvent e;
        e.time = a.time;
        e.functionName = a.function;
        // Each event carries all four parameters. Which one a receiver gets depends on the
        // argument type of its handler, so the values can be told apart in the log.
        e.intParameter = 3;
        e.floatParameter = 1.5f;
        e.stringParameter = "hello";
        e.objectReferenceParameter = roar;
        clip->AddEvent(e);
    }
    animator->SetRuntimeAnimatorController(SingleState(clip));
    LogCapture capture;
    animator->Step(1.0f);
    // In "Whole Whole 3" the first word is the prefix written by the handler and the second is the
    // event's function name. The 1.5 prints with six decimals because of std::to_string.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Hit 1.500000", "Say hello", "Audio roar", "Whole Whole 3", "Skill 3"}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(AnimatorFixture, PlayJumpsToAStateAtANormalizedTime) {
    animator->SetRuntimeAnimatorController(MonsterController());
    // Play takes effect at once: the state can be read below before a frame or Step has run.
    animator->Play("Attack", 0, 0.7f);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Attack"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.7f);
    // 0.7 of the clip is 0.35 s, past the events at 0.1 and 0.25. The frame ends at about 0.367 s,
    // still short of Skill at 0.4, so silence is expected from all three.
    app.Frame();
    EXPECT_TRUE(log->calls.empty()) << "events before the start time do not fire";
    // Without a time, Play on the state already playing does not rewind it, whereas on another
    // state, as below, it starts that state at 0.
    animator->Play(info.shortNameHash);  // playing already: goes on
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7f);
    animator->Play("idle");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorFixture, RebindAndDisableResetStatesAndParameters) {
    animator->SetRuntimeAnimatorController(MonsterController());
    animator->SetBool("moving", true);
    app.Frame();
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("walk"));
    animator->Rebind();
    // Rebind works at once: the default state and default parameters are back before another frame
    // runs.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_FALSE(animator->GetBool("moving"));

    animator->SetBool("moving", true);
    app.Frame();
    animator->SetEnabled(false);
    app.RunFrames(3);
    // The reset to defaults can be read while the animator is still off, and the frames in between
    // do not move it.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_FALSE(animator->GetBool("moving"));
    // An animator that is off leaves the system's list, and the fixture has no other, so the count
    // drops to 0.
    EXPECT_EQ(AnimationSystem::Current()->animatorCount(), 0u);

    animator->SetEnabled(true);
    // The flag has to be set before the animator is switched off, as that is the moment when the
    // reset would happen.
    animator->SetKeepAnimatorStateOnDisable(true);
    animator->SetBool("moving", true);
    app.Frame();
    animator->SetEnabled(false);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("walk")) << "kept when asked to";
    EXPECT_TRUE(animator->GetBool("moving"));
}

// Animators switched off and on or freed by another's event in the middle
// of the pass: each live one steps once a frame from then on, none twice.
TEST_F(AnimatorFixture, AnimatorsSwitchedOrFreedMidPassStepOnceAFrame) {
    // The switcher sits on the driver's object, since that is where the driver's events are
    // delivered. Together the two flags cover a target that was stepped earlier in the pass and
    // one whose turn is still to come.
    struct Case {
        std::string what;
        bool free;
        bool targetFirst;  // the target was listed (and stepped) before the switcher
    };
    for (const Case& c : {Case{"switched, stepped before", false, true}, Case{"switched, stepped after", false, false},
                          Case{"freed, stepped before", true, true}, Case{"freed, stepped after", true, false}}) {
        auto ticking = AnimationClip::Create("tick", 1.0f, true);
        AnimationEvent tick;
        tick.functionName = "Tick";
        // Sooner than one frame of 1/60 s, so the event fires in the first pass.
        tick.time = 0.01f;
        ticking->AddEvent(tick);
        auto plain = AnimationClip::Create("plain", 1.0f, true);
        GameObject* a = GameObject::Create("a");
        GameObject* b = GameObject::Create("b");
        GameObject* targetObject = c.targetFirst ? a : b;
        GameObject* switcherObject = c.targetFirst ? b : a;
        // Made in list order: a's animator is listed first.
        Animator* first = a->AddComponent<Animator>();
        Animator* second = b->AddComponent<Animator>();
        Animator* target = targetObject == a ? first : second;
        Animator* driver = target == first ? second : first;
        auto* switcher = switcherObject->AddComponent<Switcher>();
        switcher->target = target;
        switcher->free = c.free;
        target->SetRuntimeAnimatorController(SingleState(plain));
        driver->SetRuntimeAnimatorController(SingleState(ticking));
        // Compared as a difference, so animators other than this pair, such as the fixture's, do
        // not affect the check.
        const size_t before = AnimationSystem::Current()->animatorCount();
        app.Frame();  // the driver's event fires in this frame's pass
        // Null is expected exactly in the cases that free the target. It also guards the reads of
        // target below, which would otherwise touch freed memory.
        ASSERT_EQ(switcher->target == nullptr, c.free) << c.what;
        EXPECT_EQ(AnimationSystem::Current()->animatorCount(), before - (c.free ? 1u : 0u)) << c.what;
        const float driverAt = driver->GetCurrentAnimatorStateInfo(0).normalizedTime;
        const float targetAt = c.free ? 0.0f : target->GetCurrentAnimatorStateInfo(0).normalizedTime;
        app.RunFrames(6);
        // Six frames are 0.1 s of a one second clip. An animator stepped twice a frame would have
        // gained 0.2, and one dropped from the list nothing.
        EXPECT_NEAR(driver->GetCurrentAnimatorStateInfo(0).normalizedTime - driverAt, 0.1f, 1e-4f) << c.what;
        if (!c.free) {
            EXPECT_NEAR(target->GetCurrentAnimatorStateInfo(0).normalizedTime - targetAt, 0.1f, 1e-4f) << c.what;
        }
        // Clears the pair away so that the next case starts with a list free of this one's
        // animators.
        DestroyImmediate(switcherObject);
        if (!c.free) DestroyImmediate(targetObject);
    }
}

// Animators that leave a list which has stood still for frames (the pass
// then reads the players' own pointers): switched off, freed or listed again
// between frames or by another's event in the middle of a pass, each live
// one steps once a frame and a gone one is never touched (a freed pointer
// read would fail under the address checks).
TEST_F(AnimatorFixture, AnimatorsLeavingASteadyListStepOnceAFrameAndAGoneOneNever) {
    // The first two act from inside a pass, through the driver's event, and the other three act
    // between frames, from the switch further down.
    enum class How { EventSwitch, EventFree, SwitchBetweenFrames, FreeBetweenFrames, DisableBetweenFrames };
    struct Case {
        std::string what;
        How how;
        bool targetFirst;  // the target is listed (and stepped) before the driver
    };
    const Case cases[] = {{"switched by an event, listed before", How::EventSwitch, true},
                          {"switched by an event, listed after", How::EventSwitch, false},
                          {"freed by an event, listed before", How::EventFree, true},
                          {"freed by an event, listed after", How::EventFree, false},
                          {"switched off and on between frames", How::SwitchBetweenFrames, false},
                          {"freed between frames", How::FreeBetweenFrames, false},
                          {"switched off between frames", How::DisableBetweenFrames, false}};
    for (const Case& c : cases) {
        const bool byEvent = c.how == How::EventSwitch || c.how == How::EventFree;
        const bool freed = c.how == How::EventFree || c.how == How::FreeBetweenFrames;
        // The driver's event comes half a second in: the list has stood still since the first frame.
        auto ticking = AnimationClip::Create("tick", 1.0f, true);
        AnimationEvent tick;
        tick.functionName = "Tick";
        tick.time = 0.5f;
        // In the other cases no Tick is ever sent. That matters when the target is freed between
        // frames: the switcher still holds its pointer and must not be called to use it.
        if (byEvent) ticking->AddEvent(tick);
        auto plain = AnimationClip::Create("plain", 1.0f, true);
        GameObject* a = GameObject::Create("a");
        GameObject* b = GameObject::Create("b");
        GameObject* after = GameObject::Create("after");
        Animator* first = a->AddComponent<Animator>();
        Animator* second = b->AddComponent<Animator>();
        // Being listed behind the pair, it would show an entry skipped or stepped twice when one
        // ahead of it goes away.
        Animator* last = after->AddComponent<Animator>();  // listed after both, always live
        Animator* target = c.targetFirst ? first : second;
        Animator* driver = target == first ? second : first;
        // The objects are fetched while both animators live, because at the end of the case the
        // target may no longer exist to be asked for its own.
        GameObject* targetObject = target->gameObject();
        GameObject* driverObject = driver->gameObject();
        auto* switcher = driverObject->AddComponent<Switcher>();
        switcher->target = target;
        switcher->free = c.how == How::EventFree;
        target->SetRuntimeAnimatorController(SingleState(plain));
        driver->SetRuntimeAnimatorController(SingleState(ticking));
        last->SetRuntimeAnimatorController(SingleState(plain));
        // Ten frames are 0.167 s, so the list is steady while the event at 0.5 s is still ahead.
        app.RunFrames(10);
        const size_t before = AnimationSystem::Current()->animatorCount();
        const float driverAt = driver->GetCurrentAnimatorStateInfo(0).normalizedTime;
        const float lastAt = last->GetCurrentAnimatorStateInfo(0).normalizedTime;
        switch (c.how) {
        case How::SwitchBetweenFrames:
            target->SetEnabled(false);
            target->SetEnabled(true);
            break;
        case How::FreeBetweenFrames: DestroyImmediate(targetObject); break;
        case How::DisableBetweenFrames: target->SetEnabled(false); break;
        default: break;
        }
        // The passes run from 0.167 s to 0.667 s of the driver's clip, crossing 0.5 s once. Driver
        // and last must each gain exactly 30/60 = 0.5, whatever happens to the target.
        app.RunFrames(30);  // the event fires in one of these passes
        ASSERT_EQ(switcher->target == nullptr, c.how == How::EventFree) << c.what;
        // The count drops when the target was freed or left off. Switching it off and on again
        // leaves the number as before.
        const bool gone = freed || c.how == How::DisableBetweenFrames;
        EXPECT_EQ(AnimationSystem::Current()->animatorCount(), before - (gone ? 1u : 0u)) << c.what;
        EXPECT_NEAR(driver->GetCurrentAnimatorStateInfo(0).normalizedTime - driverAt, 0.5f, 1e-4f) << c.what;
        EXPECT_NEAR(last->GetCurrentAnimatorStateInfo(0).normalizedTime - lastAt, 0.5f, 1e-4f) << c.what;
        if (c.how == How::DisableBetweenFrames) {
            EXPECT_FLOAT_EQ(target->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << c.what << ": reset, not stepped";
        } else if (!freed) {
            // Switched off and on starts again from the default state; it then steps once a frame.
            const float at = target->GetCurrentAnimatorStateInfo(0).normalizedTime;
            EXPECT_GT(at, 0.0f) << c.what;
            // How far the target got depends on when it was switched: about 30 frames if before
            // the run, far fewer if by the event. Hence a range here, and an exact check over the
            // six frames that follow.
            EXPECT_LE(at, 0.5f + 1e-4f) << c.what;
            app.RunFrames(6);
            EXPECT_NEAR(target->GetCurrentAnimatorStateInfo(0).normalizedTime - at, 0.1f, 1e-4f) << c.what;
        }
        DestroyImmediate(driverObject);
        // A target already freed must not be destroyed a second time.
        if (!freed) DestroyImmediate(targetObject);
        DestroyImmediate(after);
    }
}

// Time scale 0 makes the scaled step zero, so ten frames leave the normalized time at 0 in spite
// of the trigger. Only the update mode changes before the next frame, which shows that the
// animator then takes unscaled time.
TEST_F(AnimatorFixture, ANotEnabledOrStoppedTimeAnimatorStandsStill) {
    animator->SetRuntimeAnimatorController(MonsterController());
    animator->SetTrigger("attack");
    Time::SetTimeScale(0.0f);
    app.RunFrames(10);
    const float frozen = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_FLOAT_EQ(frozen, 0.0f);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    app.Frame();
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "unscaled time runs under time scale 0";
    // The scale is set through a static function and not through the animator, so the test puts it
    // back to 1 when done.
    Time::SetTimeScale(1.0f);
}

// Five calls go wrong or nearly so but two warnings are expected: one for the name "atack",
// however often it is used, and one for the type of "moving". Reading the unknown name yields
// false.
TEST_F(AnimatorFixture, UnknownParametersAreLoggedOnceAndChangeNothing) {
    animator->SetRuntimeAnimatorController(MonsterController());
    LogCapture capture;
    animator->SetTrigger("atack");
    animator->SetTrigger("atack");
    EXPECT_FALSE(animator->GetBool("atack"));
    animator->SetFloat("moving", 1.0f);  // a bool
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Parameter 'atack' does not exist."));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Parameter type 'moving' does not match."));
    app.Frame();
    // Had the float been stored into the bool, the animator would be in walk after this frame.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
}

// A hash the caller keeps, given with its name, sets what the name sets and
// warns naming the parameter as the name would.
TEST_F(AnimatorFixture, AKeptHashWithItsNameSetsAndWarnsAsTheName) {
    animator->SetRuntimeAnimatorController(MonsterController());
    LogCapture capture;
    constexpr int speed = Animator::StringToHash("attackspeed");
    // The hash finds the parameter and the name is there for messages: a hash alone could not tell
    // a reader which parameter was meant.
    animator->SetFloat(speed, "attackspeed", 2.5f);
    EXPECT_EQ(animator->GetFloat("attackspeed"), 2.5f);
    animator->SetFloat(Animator::StringToHash("spede"), "spede", 1.0f);
    animator->SetFloat(Animator::StringToHash("moving"), "moving", 1.0f);  // a bool
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Parameter 'spede' does not exist."));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Parameter type 'moving' does not match."));
    // The call with the wrong type left the bool at its default.
    EXPECT_FALSE(animator->GetBool("moving"));
}

TEST_F(AnimatorFixture, AnEventWithoutReceiverIsReportedOnceAndPlayGoesOn) {
    auto clip = AnimationClip::Create("loop", 0.5f, true);
    AnimationEvent missing;
    missing.functionName = "OnBossDeadRemove";
    missing.time = 0.1f;
    clip->AddEvent(missing);
    AnimationEvent tick;
    tick.functionName = "Tick";
    tick.time = 0.2f;
    clip->AddEvent(tick);
    animator->SetRuntimeAnimatorController(SingleState(clip));
    LogCapture capture;
    // The clip loops twice, so the events come at 0.1, 0.2, 0.6 and 0.7 s. The missing receiver is
    // met at 0.1 and 0.6 but reported once, and the Tick behind it fires both times.
    animator->Step(1.0f);  // both events twice
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'OnBossDeadRemove' AnimationEvent has no receiver"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "clip 'loop' on object 'Slime'"));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Tick", "Tick"}));
}

TEST(AnimatorControllerAsset, UnknownParameterIsLoggedAndTheConditionNeverHolds) {
    Application app;
    auto json = nlohmann::json::parse(kMonsterController);
    // This condition spells its key "param" where the others in the data have "parameter", and
    // both are read. The misspelt name has to go under the key that is already there.
    json["layers"][0]["anyStateTransitions"][0]["conditions"][0]["param"] = "atack";
    LogCapture capture;
    auto controller = AnimatorController::FromJson(json, "Anim/Broken.json");
    ASSERT_TRUE(controller) << "a bad parameter does not stop the load";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Anim/Broken.json: layer 'Base Layer', transition 'AnyState' -> "
                                                  "'Attack': unknown parameter 'atack'; the condition never holds"));
    GameObject* go = GameObject::Create("Slime");
    auto* animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    animator->SetTrigger("attack");
    app.RunFrames(5);
    // The trigger is a real parameter and is set, but the sole transition that asked for it now
    // refers to an unknown one, so nothing leaves idle.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_TRUE(animator->GetBool("attack")) << "nothing consumed the trigger";
}

TEST(AnimatorControllerAsset, MalformedDataNamesTheFileAndField) {
    struct Case {
        const char* path;
        nlohmann::json value;
        const char* message;
    };
    // Each path is a JSON pointer into the monster data and each message gives the same place in
    // dotted form, so "/clips/2/length" is reported as clips[2].length. The numbers 1e300 and 1e39
    // are valid doubles but exceed the largest float, about 3.4e38.
    const Case cases[] = {
        {"/clips/2/length", "long", "Anim/Bad.json: clips[2].length: expected a number, found string"},
        {"/layers/0/states/2/clip", "attak", "Anim/Bad.json: layers[0].states[2].clip: unknown clip 'attak'"},
        {"/parameters/1/type", "Boolean", "Anim/Bad.json: parameters[1].type: unknown parameter type 'Boolean'"},
        {"/layers/0/transitions/0/from", "Atack", "Anim/Bad.json: layers[0].transitions[0].from: unknown state 'Atack'"},
        {"/layers/0/anyStateTransitions/0/conditions/0/mode", "When",
         "Anim/Bad.json: layers[0].anyStateTransitions[0].conditions[0].mode: unknown condition mode 'When'"},
        {"/layers/0/states/2/speed", 1e300, "Anim/Bad.json: layers[0].states[2].speed: number out of range for float"},
        {"/layers/0/states/2/speed", 1e39, "Anim/Bad.json: layers[0].states[2].speed: number out of range for float"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps it to one wrong field, so the logged message can be
        // tied to that field.
        auto json = nlohmann::json::parse(kMonsterController);
        // The pointer also creates what is missing: the Attack state has no "speed" in the source
        // text, and the assignment adds it.
        json[nlohmann::json::json_pointer(c.path)] = c.value;
        LogCapture capture;
        EXPECT_FALSE(AnimatorController::FromJson(json, "Anim/Bad.json")) << c.path;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.path;
    }
}

namespace {
// `layers` layers, layer k one looping state "S<k>" of (k + 1) seconds that a
// trigger "go<k>" crossfades for 0.1 s into a state "T<k>"; the triggers
// first, then up to `params` parameters "p<j>" of each kind in turn: a float
// of j + 0.5, an int of j, a bool of j's lowest bit.
std::shared_ptr<AnimatorController> LayeredController(int layers, int params) {
    // The lists start as empty arrays instead of nulls, so with 0 layers and 0 parameters the
    // controller still has all of its fields in the right form.
    nlohmann::json json = {{"name", "Layered"}, {"parameters", nlohmann::json::array()},
                           {"clips", nlohmann::json::array()}, {"layers", nlohmann::json::array()}};
    for (int k = 0; k < layers; ++k) {
        const std::string n = std::to_string(k);
        json["parameters"].push_back({{"name", "go" + n}, {"type", "Trigger"}});
        // A different length in each layer makes the same step give a different normalized time,
        // so layers that mixed up their states would show. S and T of one layer share the clip.
        json["clips"].push_back({{"name", "c" + n}, {"length", k + 1}, {"loop", true}});
        // In a brace list of this JSON library, pairs that start with a string form an object and
        // other lists form an array. The extra braces around the single transition and the single
        // condition are what make them arrays.
        json["layers"].push_back(
            {{"name", "L" + n},
             {"states", {{{"name", "S" + n}, {"clip", "c" + n}}, {{"name", "T" + n}, {"clip", "c" + n}}}},
             {"anyStateTransitions",
              {{{"to", "T" + n}, {"duration", 0.1}, {"canTransitionToSelf", false},
                {"conditions", {{{"parameter", "go" + n}, {"mode", "If"}}}}}}}});
    }
    // Counting starts at `layers` because the triggers take the first places. With 2 layers and 8
    // parameters this adds p2 to p7; with 5 and 5 it adds none, so the total is the larger of the
    // two numbers.
    for (int j = layers; j < params; ++j) {
        const std::string name = "p" + std::to_string(j);
        if (j % 3 == 0) json["parameters"].push_back({{"name", name}, {"type", "Float"}, {"defaultFloat", j + 0.5}});
        if (j % 3 == 1) json["parameters"].push_back({{"name", name}, {"type", "Int"}, {"defaultInt", j}});
        // For bools j is 2, 5, 8 and so on, so the defaults alternate between false and true.
        if (j % 3 == 2) json["parameters"].push_back({{"name", name}, {"type", "Bool"}, {"defaultBool", j % 2 == 1}});
    }
    return AnimatorController::FromJson(json, "Anim/Layered.json");
}

// Parameter p<j> of LayeredController: its default, or the value set apart
// from every other's; and setting it so.
void ExpectParam(Animator& a, int j, bool set) {
    // Must agree with the defaults in LayeredController and with the values in SetParam. For
    // example p3 is 3.5 and then -3, p4 is 4 and then -4, p5 is true and then false.
    const std::string name = "p" + std::to_string(j);
    switch (j % 3) {
    case 0: EXPECT_FLOAT_EQ(a.GetFloat(name), set ? -static_cast<float>(j) : static_cast<float>(j) + 0.5f) << name; break;
    case 1: EXPECT_EQ(a.GetInteger(name), set ? -j : j) << name; break;
    default: EXPECT_EQ(a.GetBool(name), set ? j % 2 == 0 : j % 2 == 1) << name; break;
    }
}
// Each value differs from the parameter's default and, for numbers, from that of every other
// parameter, so a write to the wrong place is noticed.
void SetParam(Animator& a, int j) {
    const std::string name = "p" + std::to_string(j);
    if (j % 3 == 0) a.SetFloat(name, -static_cast<float>(j));
    if (j % 3 == 1) a.SetInteger(name, -j);
    if (j % 3 == 2) a.SetBool(name, j % 2 == 0);
}
} // namespace

// However many layers and parameters a controller has (a few kept inside the
// animator, more on the heap), each layer plays and crossfades on its own and
// each parameter keeps its own value; a controller of another size played
// next starts from its own defaults.
TEST_F(AnimatorFixture, EveryLayerAndParameterKeepsItsOwnStateWhateverTheirNumber) {
    struct Case {
        int layers, params;
    };
    // One animator goes through all of these in turn, so the order counts: sizes grow and shrink,
    // and {0, 0} leaves it with no layer at all. The checks after the loop rely on the last entry
    // having one layer.
    const Case sizes[] = {{1, 1}, {2, 8}, {3, 9}, {1, 12}, {5, 5}, {2, 2}, {0, 0}, {4, 20}, {1, 8}};
    for (const Case& c : sizes) {
        SCOPED_TRACE("layers " + std::to_string(c.layers) + ", parameters " + std::to_string(c.params));
        animator->SetRuntimeAnimatorController(LayeredController(c.layers, c.params));
        ASSERT_EQ(animator->layerCount(), c.layers);
        ASSERT_EQ(animator->parameterCount(), std::max(c.layers, c.params));
        // The values set for the previous controller must be gone, even where the parameter names
        // are the same.
        for (int j = c.layers; j < c.params; ++j) ExpectParam(*animator, j, false);
        // Every other layer crossfades (the first one too), weights and parameters set apart.
        for (int k = 0; k < c.layers; ++k) {
            animator->SetLayerWeight(k, 0.25f * static_cast<float>(k));
            if (k % 2 == 0) animator->SetTrigger("go" + std::to_string(k));
        }
        for (int j = c.layers; j < c.params; ++j) SetParam(*animator, j);
        // Half of the 0.1 s crossfade, so the even layers are caught in the middle of it.
        animator->Step(0.05f);
        for (int k = 0; k < c.layers; ++k) {
            const std::string n = std::to_string(k);
            SCOPED_TRACE("layer " + n);
            EXPECT_EQ(animator->GetLayerName(k), "L" + n);
            EXPECT_FLOAT_EQ(animator->GetLayerWeight(k), 0.25f * static_cast<float>(k));
            const AnimatorStateInfo now = animator->GetCurrentAnimatorStateInfo(k);
            EXPECT_TRUE(now.IsName("S" + n));
            // During the crossfade the old state keeps playing. Layer 2, with its 3 s clip, stands
            // at 0.05 / 3, about 0.0167.
            EXPECT_NEAR(now.normalizedTime, 0.05f / static_cast<float>(k + 1), 1e-6f);
            const bool fades = k % 2 == 0;
            EXPECT_EQ(animator->IsInTransition(k), fades);
            const AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(k);
            EXPECT_EQ(next.IsName("T" + n), fades);
            // The next state starts with the crossfade and so has run the same 0.05 s. A layer
            // that is not fading reports a time of 0 here and a state that is not T.
            EXPECT_NEAR(next.normalizedTime, fades ? 0.05f / static_cast<float>(k + 1) : 0.0f, 1e-6f);
            const std::vector<AnimatorClipInfo> clips = animator->GetCurrentAnimatorClipInfo(k);
            ASSERT_EQ(clips.size(), 1u);
            // The old clip's share has dropped to 1 - 0.05 / 0.1 = 0.5. The layer's own weight is
            // not part of it: layer 0 has weight 0 and still reports 0.5.
            EXPECT_NEAR(clips[0].weight, fades ? 0.5f : 1.0f, 1e-6f) << "half the crossfade";
            EXPECT_FALSE(animator->GetBool("go" + n)) << "no trigger left set";
        }
        for (int j = c.layers; j < c.params; ++j) ExpectParam(*animator, j, true);
        // Brings the total to 0.15 s, past the end of the crossfade, so T has become the current
        // state in the even layers.
        animator->Step(0.1f);
        for (int k = 0; k < c.layers; ++k) {
            const std::string n = std::to_string(k);
            EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(k).IsName((k % 2 == 0 ? "T" : "S") + n)) << "layer " << n;
            EXPECT_FALSE(animator->IsInTransition(k)) << "layer " << n;
        }
    }
    EXPECT_EQ(animator->layerCount(), 1);
    // Asking about a layer that does not exist gives false instead of failing.
    EXPECT_FALSE(animator->IsInTransition(1)) << "no layer past the count";
}

using AnimatorAssets = AssetsDir;

TEST_F(AnimatorAssets, LoadsAsAResourceWithClipsAndEventObjectsByPath) {
    Application app;
    Write("Audio/roar.json", R"({"$type": "AudioClip", "length": 1.25})");
    // The clip's event refers to the sound by path in turn, so loading the controller brings in a
    // chain of three assets.
    Write("Anim/roar.json", R"({"$type": "AnimationClip", "length": 2,
        "events": [{"time": 1, "functionName": "Audio", "objectReferenceParameter": "Audio/roar"}]})");
    auto json = nlohmann::ordered_json::parse(kMonsterController);
    json["$type"] = "AnimatorController";
    // A clip entry may be a path as well as an object written in place. The file gives no name, so
    // the state below finds the clip as "roar", the last part of the path.
    json["clips"].push_back("Anim/roar");
    json["layers"][0]["states"].push_back({{"name", "Roar"}, {"clip", "roar"}});
    Write("Anim/Monster.json", json.dump());

    auto controller = Resources::Load<AnimatorController>("Anim/Monster");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->name, "Monster");
    EXPECT_FLOAT_EQ(controller->FindClip("attack")->length, 0.5f);
    const AnimationClip* roarClip = controller->FindClip("roar");
    ASSERT_NE(roarClip, nullptr);
    // Comparing addresses shows that the controller shares the cached clip instead of holding a
    // copy.
    EXPECT_EQ(roarClip, Resources::Load<AnimationClip>("Anim/roar").get()) << "the same path, the same clip";
    ASSERT_EQ(roarClip->events().size(), 1u);
    EXPECT_EQ(roarClip->events()[0].objectReferenceParameter, Resources::Load<AudioClip>("Audio/roar"));

    // The roar's event reaches the receiver with the audio clip.
    GameObject* go = GameObject::Create("Boss");
    auto* animator = go->AddComponent<Animator>();
    auto* log = go->AddComponent<EventLog>();
    animator->SetRuntimeAnimatorController(controller);
    animator->Play("Roar");
    // From the start of the 2 s clip, 1.5 s passes its one event at 1 s and stays short of the
    // end.
    animator->Step(1.5f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Audio roar"}));

    // Written and read back, it is the same controller.
    const std::string text = Resources::WriteAsset(*controller);
    // ReadAsset returns a general asset pointer; the cast gives null if another type came back,
    // which the assert below catches.
    auto again = std::dynamic_pointer_cast<AnimatorController>(
        Resources::ReadAsset(text, "Anim/Again", AssetType::Of<AnimatorController>()));
    ASSERT_TRUE(again);
    // The three states of the monster data and the added Roar.
    EXPECT_EQ(again->layers[0].states.size(), 4u);
    // Index 0 is "attack", the first entry of the parameter list, so the condition was tied to its
    // parameter again on reading.
    EXPECT_EQ(again->layers[0].anyStateTransitions[0].conditions[0].parameterIndex, 0);
    EXPECT_EQ(again->FindClip("attack")->events().size(), 3u);
    // The roar clip comes back as the very same object, found again through its path, while the
    // attack clip above was written out with its three events.
    EXPECT_EQ(again->FindClip("roar"), roarClip) << "a clip asset is written as its path";
}

TEST_F(AnimatorAssets, AMissingClipAssetFailsTheLoadNamingIt) {
    Application app;
    auto json = nlohmann::ordered_json::parse(kMonsterController);
    json["$type"] = "AnimatorController";
    json["clips"].push_back("Anim/nothing");
    Write("Anim/Monster.json", json.dump());
    LogCapture capture;
    EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Monster"));
    // If the expected text is absent, the failure prints the last captured entry, or nothing when
    // the log stayed empty.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Anim/nothing")) << (capture.Entries().empty() ? "" : capture.Entries().back().text);
    // A failed load leaves no entry under its path, so a half-built controller cannot be handed
    // out later.
    EXPECT_FALSE(Resources::IsCached("Anim/Monster"));
}
