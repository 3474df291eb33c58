#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
class Host : public Component {};

struct RoutineTest : ::testing::Test {
    Application app;
    Host* host = nullptr;
    std::vector<std::string> trace;
    void SetUp() override { host = GameObject::Create("host")->AddComponent<Host>(); }

    // Frame in which the routine (started before frame 1) passed its wait.
    int FrameWhen(Routine r, int maxFrames = 600) {
        bool done = false;
        auto wrapper = [](Routine inner, bool& flag) -> Routine {
            co_await std::move(inner);
            flag = true;
        };
        host->StartCoroutine(wrapper(std::move(r), done));
        for (int i = 1; i <= maxFrames; ++i) {
            app.Frame();
            if (done) return i;
        }
        return -1;
    }
};

Routine Seconds(float s) { co_await WaitForSeconds{s}; }
Routine Realtime(float s) { co_await WaitRealtime{s}; }
Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame{};
}
} // namespace

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWait) {
    auto r = [](std::vector<std::string>& t) -> Routine {
        t.push_back("a");
        co_await NextFrame{};
        t.push_back("b");
    };
    host->StartCoroutine(r(trace));
    EXPECT_EQ(trace, std::vector<std::string>{"a"});
    app.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
}

// Frames are 1/60 s; scaled waits follow the time scale, real ones do not.
TEST_F(RoutineTest, WaitsUnderTimeScales) {
    struct Case {
        float scale;
        const char* kind;
        float seconds;
        int frame;  // -1: never within the limit
    };
    const Case cases[] = {
        {1.0f, "scaled", 1.0f, 60}, {2.0f, "scaled", 1.0f, 30},  {0.0f, "scaled", 1.0f, -1},
        {1.0f, "real", 1.0f, 60},   {0.0f, "real", 1.0f, 60},    {2.0f, "real", 0.5f, 30},
        {1.0f, "frames", 3, 3},     {0.0f, "frames", 3, 3},      {1.0f, "scaled", 0.0f, 1},
    };
    for (const auto& c : cases) {
        Time::SetTimeScale(c.scale);
        Routine r = std::string(c.kind) == "scaled" ? Seconds(c.seconds)
                    : std::string(c.kind) == "real" ? Realtime(c.seconds)
                                                    : Frames(static_cast<int>(c.seconds));
        EXPECT_EQ(FrameWhen(std::move(r), 200), c.frame) << c.kind << " " << c.seconds << " at scale " << c.scale;
    }
}

TEST_F(RoutineTest, FixedUpdateAndEndOfFrameWaits) {
    auto r = [](std::vector<std::string>& t) -> Routine {
        co_await WaitForFixedUpdate{};
        t.push_back(Time::inFixedTimeStep() ? "fixed" : "not fixed");
        co_await WaitForEndOfFrame{};
        t.push_back("end of frame " + std::to_string(Time::frameCount()));
    };
    host->StartCoroutine(r(trace));
    app.RunFrames(3);
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0], "fixed");
    // The first physics step comes in frame 2 (0.02 s of 1/60 s frames).
    EXPECT_EQ(trace[1], "end of frame 2");

    trace.clear();
    Time::SetTimeScale(0);
    host->StartCoroutine(r(trace));
    app.RunFrames(10);
    EXPECT_TRUE(trace.empty());  // no physics steps while time stands still
}

TEST_F(RoutineTest, PredicatesAndNestedRoutines) {
    int counter = 0;
    auto child = [](std::vector<std::string>& t) -> Routine {
        t.push_back("child start");
        co_await NextFrame{};
        t.push_back("child end");
    };
    auto parent = [&](std::vector<std::string>& t) -> Routine {
        co_await WaitUntil{[&] { return counter >= 2; }};
        t.push_back("until");
        co_await child(t);
        t.push_back("after child");
        co_await WaitWhile{[&] { return counter < 5; }};
        t.push_back("while");
    };
    host->StartCoroutine(parent(trace));
    for (int i = 0; i < 10; ++i) {
        ++counter;
        app.Frame();
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"until", "child start", "child end", "after child", "while"}));
}

TEST_F(RoutineTest, StopsWithItsHost) {
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    int ticks = 0;
    host->StartCoroutine(loop(ticks));
    app.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    host->SetEnabled(false);  // disabling stops it
    app.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);

    host->SetEnabled(true);
    RoutineHandle h = host->StartCoroutine(loop(ticks));
    EXPECT_TRUE(h.Running());
    host->gameObject()->SetActive(false);  // deactivating stops it
    EXPECT_FALSE(h.Running());

    host->gameObject()->SetActive(true);
    host->StartCoroutine(loop(ticks));
    const int before = ticks;
    Destroy(host->gameObject());
    app.RunFrames(3);  // the frame of the Destroy still ticks once
    EXPECT_EQ(ticks, before + 1);
    EXPECT_EQ(app.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopOneAndHostElsewhere) {
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    int a = 0, b = 0;
    RoutineHandle ha = host->StartCoroutine(loop(a));
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartCoroutine(loop(b));  // hosted on another object
    host->StopCoroutine(ha);
    app.RunFrames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    DestroyImmediate(other->gameObject());
    app.RunFrames(1);
    EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, ManualSteppingCatchesFailuresPerStep) {
    auto work = [](std::vector<std::string>& t) -> Routine {
        t.push_back("step 1");
        co_await NextFrame{};
        throw std::runtime_error("100036");
    };
    Routine r = work(trace);
    EXPECT_TRUE(r.MoveNext());
    EXPECT_EQ(r.Current().kind, Wait::Kind::NextFrame);
    try {
        r.MoveNext();
        FAIL() << "the failure of the second step must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "100036");
    }
    EXPECT_TRUE(r.Done());
    EXPECT_FALSE(r.MoveNext());
}

TEST_F(RoutineTest, FailureInTheLoopIsLoggedAndTheRoutineEnds) {
    LogCapture capture;
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    host->StartCoroutine(bad());
    app.RunFrames(2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(app.RoutineCount(), 0u);
}

namespace {
// A routine whose frame holds a buffer of its own; it writes its tag in it
// across waits, so a frame kept from an ended routine that was handed out
// twice, or a buffer not its own, shows as a wrong sum.
Routine Tally(int tag, int waits, std::vector<int>& sums) {
    int buffer[40];
    for (int& b : buffer) b = tag;
    for (int i = 0; i < waits; ++i) {
        co_await NextFrame{};
        for (int& b : buffer) b += tag;
    }
    int sum = 0;
    for (int b : buffer) sum += b;
    sums.push_back(sum);
}
} // namespace

TEST_F(RoutineTest, FramesOfEndedRoutinesServeNewOnesAlone) {
    std::vector<int> sums;
    // Waves of routines that start while others of the same size end.
    for (int wave = 0; wave < 4; ++wave) {
        for (int tag = 1; tag <= 5; ++tag) host->StartCoroutine(Tally(tag + wave * 10, tag % 3, sums));
        app.Frame();
    }
    for (int i = 0; i < 4; ++i) app.Frame();
    ASSERT_EQ(sums.size(), 20u);
    std::vector<int> expected;
    for (int wave = 0; wave < 4; ++wave)
        for (int tag = 1; tag <= 5; ++tag) expected.push_back((tag + wave * 10) * (tag % 3 + 1) * 40);
    std::sort(sums.begin(), sums.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sums, expected);
}

// The loop keeps each waiting routine's wait beside its record: every step
// must renew it, whatever kind of wait comes next.
TEST_F(RoutineTest, EachStepRenewsTheKeptWait) {
    auto r = [](std::vector<std::string>& t) -> Routine {
        const auto note = [&t](const char* what) {
            t.push_back(std::string(what) + " " + std::to_string(Time::frameCount()) +
                        (Time::inFixedTimeStep() ? " fixed" : ""));
        };
        co_await WaitForSeconds{0.1f};
        note("seconds");
        co_await NextFrame{};
        note("next");
        co_await WaitForEndOfFrame{};
        note("end");
        co_await NextFrame{};
        note("next");
        co_await WaitRealtime{0.1f};
        note("real");
        co_await WaitForFixedUpdate{};
        t.push_back(Time::inFixedTimeStep() ? "in a fixed step" : "outside");
        co_await WaitForSeconds{0.0f};
        note("no time");
    };
    host->StartCoroutine(r(trace));
    app.RunFrames(30);
    ASSERT_EQ(trace.size(), 7u);
    EXPECT_EQ(trace[0], "seconds 6");
    EXPECT_EQ(trace[1], "next 7");
    EXPECT_EQ(trace[2], "end 7");
    EXPECT_EQ(trace[3], "next 8");
    EXPECT_EQ(trace[4], "real 14");
    EXPECT_EQ(trace[5], "in a fixed step");
}

// A routine stopped while it waits leaves the loop's list at the next pass,
// not at its due time; stopped by another routine's step, by the frame's end.
TEST_F(RoutineTest, StoppedWaitersLeaveTheLoop) {
    RoutineHandle a = host->StartCoroutine(Seconds(100));
    RoutineHandle b = host->StartCoroutine(Seconds(100));
    app.Frame();
    EXPECT_EQ(app.RoutineCount(), 2u);
    host->StopCoroutine(a);
    app.Frame();
    EXPECT_EQ(app.RoutineCount(), 1u);
    EXPECT_TRUE(b.Running());

    RoutineHandle c = host->StartCoroutine(Seconds(100));
    auto stopper = [](Host* h, RoutineHandle& one, RoutineHandle& two, int& steps) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++steps;
            h->StopCoroutine(one);
            h->StopCoroutine(two);
        }
    };
    int steps = 0;
    host->StartCoroutine(stopper(host, b, c, steps));
    EXPECT_EQ(app.RoutineCount(), 3u);
    app.Frame();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(b.Running());
    EXPECT_FALSE(c.Running());
    EXPECT_EQ(app.RoutineCount(), 1u);
    app.Frame();
    EXPECT_EQ(steps, 2);

    // One that ends within its start leaves as well.
    host->StartCoroutine([]() -> Routine { co_return; }());
    app.Frame();
    EXPECT_EQ(app.RoutineCount(), 1u);
}

// A routine stopped while it waits lets go of what its wait captured, once.
// The wait is named before the await, as routines whose predicates own state
// write it (GCC 12 releases such a state twice when it sits in a temporary
// of the co_await).
TEST_F(RoutineTest, AStoppedRoutineReleasesWhatItsNamedWaitCapturedOnce) {
    auto held = std::make_shared<int>(7);
    auto waiting = [](std::shared_ptr<int> kept) -> Routine {
        WaitUntil until{[kept] { return *kept == 0; }};
        co_await std::move(until);
    };
    host->StartCoroutine(waiting(held));
    app.Frame();
    EXPECT_GT(held.use_count(), 1);
    host->StopAllCoroutines();
    EXPECT_EQ(held.use_count(), 1);
}
