/*
 * Drives an event queue through game time and checks when events run, in what order and where they
 * go afterwards. An event is taken from a pool of its type, scheduled, run by a tick once it is
 * due, then reset and returned to the pool. Records write to a trace outside themselves because
 * their own fields are cleared on return. The fixture alternates application frames, which move
 * the time, with ticks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/events/EventQueue.h"

using namespace engine;

namespace {

using Trace = std::vector<std::string>;

// Writes its name (and the game time it ran at) to a trace.
struct Record : TimedEvent {
    // Shared by all records and so carried from test to test; the fixture zeroes it before each
    // one.
    static int resets;
    Trace* trace = nullptr;
    std::string name;
    float ranAt = -1;
    void Execute() override {
        ranAt = Time::time();
        trace->push_back(name);
    }
    void Reset() override {
        ++resets;
        trace = nullptr;
        name.clear();
        ranAt = -1;
    }
};
int Record::resets = 0;

// Schedules a no-delay follower while it runs.
struct Spawner : TimedEvent {
    Trace* trace = nullptr;
    void Execute() override {
        trace->push_back("spawner");
        EventQueue::Instance().Schedule<Record>(0, [this](Record& r) {
            r.trace = trace;
            r.name = "follower";
        });
    }
};

// Runs three times by scheduling itself again.
struct Repeater : TimedEvent {
    int runs = 0;
    void Execute() override {
        // The first two runs schedule again, the third does not. The count survives in between
        // because Reset waits for the return to the pool.
        if (++runs < 3) EventQueue::Instance().Schedule(this, 0.25f);
    }
    void Reset() override { runs = 0; }
};

struct Failing : TimedEvent {
    void Execute() override { throw std::runtime_error("boom"); }
};

struct RunConfig {
    float spikeDamageInterval = 1;
    int probability = 0;
};

struct EventQueueTest : ::testing::Test {
    // Declared before queue: Instance() gives the current application's queue, so the application
    // has to exist first.
    Application app;
    EventQueue& queue = EventQueue::Instance();
    Trace trace;
    void SetUp() override { Record::resets = 0; }

    Record* Add(const std::string& name, float delay) {
        // The setup captures name by reference, so it has to be called before Add returns.
        return queue.Schedule<Record>(delay, [&](Record& r) {
            r.trace = &trace;
            r.name = name;
        });
    }
    // The run controller's frame: the loop, then one tick.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.Frame();
            queue.Tick();
        }
    }
};

} // namespace

TEST_F(EventQueueTest, RunsByTimeThenBySchedulingOrder) {
    Record* late = Add("late", 0.5f);
    Add("early", 0.1f);
    Add("tie1", 0.2f);
    Add("tie2", 0.2f);
    Frames(5);  // 0.083 s: nothing is due yet
    EXPECT_TRUE(trace.empty());
    // A frame is 1/60 s, so nine frames pass 0.1 but fall short of the ties at 0.2.
    Frames(4);  // 0.15 s
    EXPECT_EQ(trace, (Trace{"early"}));
    Frames(51);  // 1 s
    EXPECT_EQ(trace, (Trace{"early", "tie1", "tie2", "late"}));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(late->ranAt, -1);  // back in the pool: Reset has run
    EXPECT_EQ(Record::resets, 4);
}

TEST_F(EventQueueTest, NoDelayRunsAtTheNextTickAndWhatItSchedulesAtTheOneAfter) {
    queue.Schedule<Spawner>(0)->trace = &trace;
    EXPECT_TRUE(trace.empty());  // scheduling runs nothing
    queue.Tick();
    EXPECT_EQ(trace, (Trace{"spawner"}));
    // The follower is due at once but waits for the next tick; otherwise events that schedule
    // without delay could keep one tick running forever.
    EXPECT_EQ(queue.Count(), 1);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"spawner", "follower"}));
}

TEST_F(EventQueueTest, EventsComeFromAPoolAndAreResetOnReturn) {
    Record* first = Add("a", 0);
    EXPECT_EQ(queue.PooledCount<Record>(), 0);
    Frames(1);
    EXPECT_EQ(Record::resets, 1);
    EXPECT_TRUE(first->name.empty());
    EXPECT_EQ(queue.PooledCount<Record>(), 1);

    EXPECT_EQ(queue.Allocate<Record>(), first);  // the same object again
    EXPECT_EQ(queue.PooledCount<Record>(), 0);
    // Pools are kept per type. The casts to the shared base make the two pointers comparable.
    EXPECT_NE(static_cast<TimedEvent*>(queue.Allocate<Failing>()), static_cast<TimedEvent*>(first));
    queue.Release(first);
    EXPECT_EQ(queue.PooledCount<Record>(), 1);
}

TEST_F(EventQueueTest, AnEventMayScheduleItselfAgain) {
    Repeater* repeater = queue.Schedule<Repeater>(0.25f);  // runs at 0.25, 0.5 and 0.75 s
    // 36 frames are 0.6 s, after two runs; 66 are 1.1 s, past the third. The pointer stays usable
    // because the pool keeps the object.
    Frames(36);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(repeater->runs, 2);
    Frames(30);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(repeater->runs, 0);  // reset after its third and last run
    EXPECT_EQ(queue.PooledCount<Repeater>(), 1);
}

TEST_F(EventQueueTest, TimeScaleZeroHoldsEveryEvent) {
    Time::SetTimeScale(0);
    Add("now", 0);
    Add("soon", 0.1f);
    // Even the event without delay, which a tick would otherwise run, waits while the time scale
    // is zero.
    Frames(120);
    EXPECT_TRUE(trace.empty());
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"now"}));
    // With the frame before, this makes 7/60 s, about 0.117, past the delay of 0.1.
    Frames(6);
    EXPECT_EQ(trace, (Trace{"now", "soon"}));
}

TEST_F(EventQueueTest, AFailingEventIsLoggedAndTheTickGoesOn) {
    LogCapture capture;
    // Scheduled first, so it throws before the other event runs in the same tick. It still goes
    // back to its pool.
    queue.Schedule<Failing>(0);
    Add("after", 0);
    queue.Tick();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "exception: boom"));
    EXPECT_EQ(trace, (Trace{"after"}));
    EXPECT_EQ(queue.PooledCount<Failing>(), 1);
}

TEST_F(EventQueueTest, MisusedEventsAreRefused) {
    Record* scheduled = Add("once", 1);
    EXPECT_THROW(queue.Schedule(scheduled, 0), std::logic_error);
    EventQueue other;
    EXPECT_THROW(queue.Schedule(other.Allocate<Record>(), 0), std::logic_error);
    EXPECT_THROW(queue.Schedule(nullptr), std::logic_error);
    Record* pooled = queue.Allocate<Record>();
    queue.Release(pooled);
    EXPECT_THROW(queue.Schedule(pooled), std::logic_error);
    // The refused calls left nothing queued; only the first event remains.
    EXPECT_EQ(queue.Count(), 1);
}

TEST_F(EventQueueTest, ClearReturnsEventsUnrun) {
    Add("a", 0);
    Add("b", 5);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(Record::resets, 2);
    // 400 frames are about 6.7 s, past the longer delay of 5.
    Frames(400);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventQueueTest, TheModelRegistryKeepsOneInstancePerType) {
    EXPECT_FALSE(queue.HasModel<RunConfig>());
    RunConfig& config = queue.Model<RunConfig>();
    EXPECT_EQ(config.spikeDamageInterval, 1);  // made with its defaults
    config.probability = 300;
    EXPECT_EQ(&EventQueue::Instance().Model<RunConfig>(), &config);
    EXPECT_EQ(EventQueue::Instance().Model<RunConfig>().probability, 300);

    // Writes into the existing instance, so the reference taken above sees the new values.
    queue.SetModel(RunConfig{2.5f, 50});  // authored values land in the one instance
    EXPECT_EQ(config.spikeDamageInterval, 2.5f);
    EXPECT_EQ(config.probability, 50);
    EXPECT_EQ(queue.Model<Trace>().size(), 0u);  // another type, another instance
}

TEST_F(EventQueueTest, EachApplicationHasItsOwnQueue) {
    queue.Model<RunConfig>().probability = 7;
    Add("outer", 0);
    {
        Application inner;
        EventQueue& fresh = EventQueue::Instance();
        EXPECT_NE(&fresh, &queue);
        EXPECT_EQ(fresh.Count(), 0);
        EXPECT_EQ(fresh.Model<RunConfig>().probability, 0);
        // Its trace is still null, so running it would write through a null pointer.
        fresh.Schedule<Record>(0);  // discarded with its application, never run
    }
    EXPECT_EQ(&EventQueue::Instance(), &queue);
    EXPECT_EQ(queue.Model<RunConfig>().probability, 7);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"outer"}));
}
