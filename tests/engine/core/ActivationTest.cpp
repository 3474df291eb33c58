// Activation through a hierarchy, routines started from a frame callback and
// the cap on one frame's game time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Counts its frame callbacks and the frames its routine has run.
class Ticker : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;
    int routineFrames = 0;
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    // The routine is begun here and not in OnEnable, so switching the object on again does not
    // begin another. The tests rely on this to see that a stopped routine stays stopped.
    void Start() override { StartCoroutine(Count()); }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }

private:
    // Endless, so only being stopped can hold routineFrames still. The count comes after the wait:
    // it tells resumptions, and starting the routine adds nothing.
    Routine Count() {
        for (;;) {
            co_await NextFrame{};
            ++routineFrames;
        }
    }
};

// The ticker and the collider sit two levels below root, so a change made on either ancestor has
// to travel down to reach them. The pointers only observe; the fixture never deletes the objects.
struct ActivationTest : ::testing::Test {
    Application app;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    Ticker* ticker = nullptr;

    void SetUp() override {
        root = GameObject::Create("root");
        child = GameObject::Create("child", root->transform());
        grandchild = GameObject::Create("grandchild", child->transform());
        grandchild->transform()->SetPosition(Vector3(4.0f, 0.0f, 0.0f));
        ticker = grandchild->AddComponent<Ticker>();
        grandchild->AddComponent<SphereCollider>()->SetRadius(1.0f);
        // Two frames, so that the routine has been started and has resumed at least once before a
        // test begins.
        app.RunFrames(2);
    }
    // The probe shares the collider's centre, and its radius of 0.5 lies within the collider's
    // 1.0, so an empty result means the collider is out of the physics queries, not that it was
    // missed.
    bool ColliderFound() const { return !Physics::OverlapSphere(Vector3(4.0f, 0.0f, 0.0f), 0.5f).empty(); }
};

} // namespace

TEST_F(ActivationTest, DeactivatingTheRootStopsEverythingTwoLevelsDown) {
    ASSERT_TRUE(ColliderFound());
    ASSERT_GT(ticker->routineFrames, 0);
    // Each pass switches its object back on before the next begins. The counters run on across
    // passes, hence one disable after root and two after child.
    for (GameObject* top : {root, child}) {
        SCOPED_TRACE(top->name);
        top->SetActive(false);
        EXPECT_TRUE(grandchild->activeSelf());
        EXPECT_FALSE(grandchild->activeInHierarchy());
        EXPECT_EQ(ticker->disables, top == root ? 1 : 2);
        // Asked before any frame runs: the collider must leave with SetActive itself, and come
        // back the same way below.
        EXPECT_FALSE(ColliderFound());
        const std::vector<int> before{ticker->updates, ticker->lateUpdates, ticker->fixedUpdates,
                                      ticker->routineFrames};
        app.RunFrames(3);
        EXPECT_EQ((std::vector<int>{ticker->updates, ticker->lateUpdates, ticker->fixedUpdates,
                                    ticker->routineFrames}),
                  before)
            << "no callback and no routine runs two levels down";

        top->SetActive(true);
        EXPECT_TRUE(grandchild->activeInHierarchy());
        EXPECT_TRUE(ColliderFound());
        app.RunFrames(3);
        // The counts in before were taken while the object was off, so exactly the three frames
        // since then are added.
        EXPECT_EQ(ticker->updates, before[0] + 3);
        EXPECT_EQ(ticker->routineFrames, before[3]) << "a stopped routine does not come back";
    }
    // One enable from the setup and one from each of the two passes.
    EXPECT_EQ(ticker->enables, 3);
}

TEST_F(ActivationTest, AnObjectActivatedUnderAnInactiveParentStaysOff) {
    root->SetActive(false);
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // Still the one from the setup: child's own flag went off and on while root held the branch
    // off, which must not reach OnEnable. Switching root on then adds exactly one.
    EXPECT_EQ(ticker->enables, 1);
    EXPECT_FALSE(ColliderFound());
    root->SetActive(true);
    EXPECT_EQ(ticker->enables, 2);
    EXPECT_TRUE(ColliderFound());
}

namespace {

// Starts a routine from its Update that waits one frame.
class Starter : public Component {
public:
    std::vector<int> startedIn;
    std::vector<int> resumedIn;
    bool once = false;
    void Update() override {
        // Without this guard the second frame would start a second routine, and startedIn would
        // hold two entries instead of one.
        if (once) return;
        once = true;
        StartCoroutine(WaitOne());
    }

private:
    Routine WaitOne() {
        startedIn.push_back(Time::frameCount());
        co_await NextFrame{};
        resumedIn.push_back(Time::frameCount());
    }
};

} // namespace

// The first found below an object is the first the gathering walk lists
// (own components, then children depth first), inactive parts counted only
// when asked for.
TEST_F(ActivationTest, TheFirstFoundBelowIsTheFirstGathered) {
    // The side branch is made after child, so from root the walk gives ticker, second, sideTicker,
    // underTicker.
    GameObject* side = GameObject::Create("side", root->transform());
    GameObject* under = GameObject::Create("under", side->transform());
    Ticker* sideTicker = side->AddComponent<Ticker>();
    Ticker* underTicker = under->AddComponent<Ticker>();
    Ticker* second = grandchild->AddComponent<Ticker>();
    app.RunFrames(1);
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (GameObject* top : {root, child, grandchild, side, under})
            for (const bool inactive : {false, true}) {
                const std::vector<Ticker*> all = top->GetComponentsInChildren<Ticker>(inactive);
                // The single search must agree with the front of the full list, or give null where
                // that list is empty.
                EXPECT_EQ(top->GetComponentInChildren<Ticker>(inactive), all.empty() ? nullptr : all.front())
                    << top->name << (inactive ? " with inactive" : "");
            }
    };
    check("all active");
    // The check above only compares the two searches with each other; naming the expected ticker
    // also catches both being wrong in the same way.
    EXPECT_EQ(root->GetComponentInChildren<Ticker>(), ticker);
    child->SetActive(false);
    check("first branch off");
    EXPECT_EQ(root->GetComponentInChildren<Ticker>(), sideTicker);
    EXPECT_EQ(root->GetComponentInChildren<Ticker>(true), ticker);
    side->SetActive(false);
    check("both branches off");
    // Root is still active but has no ticker of its own, so nothing is left to find.
    EXPECT_EQ(root->GetComponentInChildren<Ticker>(), nullptr);
    EXPECT_EQ(side->GetComponentInChildren<Ticker>(true), sideTicker);
    EXPECT_EQ(under->GetComponentInChildren<Ticker>(true), underTicker);
    EXPECT_EQ(grandchild->GetComponentsInChildren<Ticker>(true), (std::vector<Ticker*>{ticker, second}));
}

TEST(FrameLoop, ARoutineStartedInUpdateResumesInTheNextFrame) {
    Application app;
    auto* starter = GameObject::Create("starter")->AddComponent<Starter>();
    // One frame to start the routine and one to resume it.
    app.RunFrames(2);
    ASSERT_EQ(starter->startedIn.size(), 1u);
    ASSERT_EQ(starter->resumedIn.size(), 1u);
    EXPECT_EQ(starter->resumedIn[0], starter->startedIn[0] + 1);
}

TEST(FrameLoop, ALongFrameAdvancesGameTimeByTheMaximumStepOnly) {
    Application app;
    app.Frame();
    const float cap = Time::maximumDeltaTime();
    // The cap must lie below the two seconds passed in later, or that frame would not be cut and
    // the test would show nothing.
    ASSERT_GT(cap, 0.0f);
    ASSERT_LT(cap, 2.0f);
    const float before = Time::time();
    const float fixedBefore = Time::fixedTime();
    app.Frame(2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), cap);
    EXPECT_NEAR(Time::time() - before, cap, 1e-5f);
    EXPECT_LE(Time::fixedTime(), Time::time() + 1e-5f) << "physics catches up with game time, no more";
    // Fixed time moves in whole steps, so it may trail game time by less than one step. With a
    // step of 0.02 and a cap of 0.1, say, it must advance by more than 0.08.
    EXPECT_GT(Time::fixedTime() - fixedBefore, cap - Time::fixedDeltaTime());
}
