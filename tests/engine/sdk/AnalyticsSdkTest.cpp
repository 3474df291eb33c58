/*
 * Drives the process-wide analytics SDK through recording, timing and sending, with a pinned clock
 * and a local collector as the far end. Events become JSON lines that can be read back from the
 * SDK at once, while a copy waits to be sent in batches. The sending tests call Flush and Poll
 * over and over, because a batch finishes some time after it was started. The SDK outlives a
 * single test, so the fixture resets it before and after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "servers/AnalyticsCollector.h"

using namespace engine;
using engine::sdk::AnalyticsSdk;

namespace {

// The process's SDK, fresh and started, its clock pinned to `now`.
struct AnalyticsSdkTest : ::testing::Test {
    AnalyticsSdk& sdk = AnalyticsSdk::Instance();
    double now = 100;
    void SetUp() override {
        // The order matters: Initialize is refused until InitializeInternal has run, and nothing
        // is recorded until both have. The reset comes first because the instance may carry state
        // from an earlier test.
        sdk.Reset();
        sdk.SetClock([this] { return now; });
        sdk.InitializeInternal();
        sdk.SetCustomDimension01("official");
        sdk.SetEnabledManualSessionHandling(true);
        sdk.Initialize();
    }
    void TearDown() override { sdk.Reset(); }
    JsonValue Line(std::size_t i) const { return ParseJson(sdk.recorded().at(i), "line"); }
    // Polls until nothing waits or is in flight, or a few seconds pass.
    void SendAll() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The second half of the condition keeps the loop going until some batch has been counted
        // as sent or failed. These counters add up over the test, so in a later call it is
        // pending() alone that holds the loop.
        do {
            sdk.Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while ((sdk.pending() > 0 || sdk.batchesSent() + sdk.sendFailures() == 0) &&
                 std::chrono::steady_clock::now() < until);
        sdk.Poll();
    }
};

} // namespace

TEST_F(AnalyticsSdkTest, EventsAreJsonLinesWithTheirFieldsEscaped) {
    sdk.AddDesignEvent("START_GAME", {{"id", "3"}, {"rank", "1"}});
    sdk.AddDesignEvent("ON_RELEASE_MON_ID", "12", 40);
    sdk.AddDesignEvent("quote\"and\\slash\n", {});
    sdk.AddAdEvent(AnalyticsSdk::AdAction::FailedShow, AnalyticsSdk::AdType::RewardedVideo, "primary", "RewardedVideoGameOver");
    sdk.AddBusinessEvent("CNY", 600, "formula", "7", "shop");
    ASSERT_EQ(sdk.recorded().size(), 5u);
    JsonValue first = Line(0);
    EXPECT_EQ(first["category"], "design");
    EXPECT_EQ(first["event_id"], "START_GAME");
    EXPECT_EQ(first["fields"]["id"], "3");
    EXPECT_EQ(first["custom_01"], "official");
    EXPECT_EQ(first["client"], sdk.clientId());
    // In this overload the second argument becomes the field's name and the number its value, kept
    // as a JSON number and not as text.
    EXPECT_EQ(Line(1)["fields"]["12"], 40);
    EXPECT_EQ(Line(2)["event_id"], "quote\"and\\slash\n");
    EXPECT_EQ(Line(3)["action"], "failed_show");
    // An ad event given no duration leaves the key out instead of writing a zero.
    EXPECT_FALSE(Line(3).contains("duration_ms"));
    EXPECT_EQ(Line(4)["amount"], 600);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Line(i)["n"], static_cast<int>(i + 1));
}

TEST_F(AnalyticsSdkTest, TimersLeaveOutTheirPausedStretches) {
    sdk.StartTimer("RewardedVideoRevive");
    now += 2;
    sdk.PauseTimer("RewardedVideoRevive");
    now += 50;  // the application in the background
    // A second pause changes nothing. The clock runs 100, 102, 152, 153.5, and the running
    // stretches are 2 s and 1.5 s, which gives 3500 ms.
    sdk.PauseTimer("RewardedVideoRevive");
    sdk.ResumeTimer("RewardedVideoRevive");
    now += 1.5;
    EXPECT_EQ(sdk.StopTimer("RewardedVideoRevive"), 3500);
    EXPECT_EQ(sdk.StopTimer("RewardedVideoRevive"), 0);  // stopped: forgotten
    EXPECT_EQ(sdk.StopTimer("never started"), 0);
}

TEST_F(AnalyticsSdkTest, NothingIsRecordedBeforeTheSdkStarts) {
    sdk.Reset();
    sdk.AddDesignEvent("ACCOUNT_0");
    sdk.Initialize();  // before the internal set-up: refused
    sdk.AddDesignEvent("ACCOUNT_0");
    EXPECT_TRUE(sdk.recorded().empty());
    EXPECT_EQ(sdk.pending(), 0u);
}

TEST_F(AnalyticsSdkTest, WithoutACollectorEventsWaitUpToTheCapAndTheOldestGo) {
    for (std::size_t i = 0; i < AnalyticsSdk::kMaxPending + 5; ++i) sdk.AddDesignEvent("E", {});
    EXPECT_EQ(sdk.pending(), AnalyticsSdk::kMaxPending);
    EXPECT_EQ(sdk.dropped(), 5u);
    // The first five lines were pushed out, from the recorded list too, so the oldest one left
    // carries number 6.
    EXPECT_EQ(Line(0)["n"], 6);
}

TEST_F(AnalyticsSdkTest, BatchesReachTheCollectorInOrderAndOnceAcrossAnOutage) {
    standin::AnalyticsCollector collector;
    const int port = collector.Start();
    ASSERT_GT(port, 0);
    sdk.Connect("127.0.0.1", port);
    for (int i = 0; i < 40; ++i) sdk.AddDesignEvent("E" + std::to_string(i), {});
    SendAll();
    EXPECT_EQ(collector.Events().size(), 40u);

    // The collector goes away: what is sent meanwhile fails and waits.
    collector.Stop();
    for (int i = 40; i < 45; ++i) sdk.AddDesignEvent("E" + std::to_string(i), {});
    // The failure count only grows during the test, so the loop waits for it to pass this mark,
    // not for it to be non-zero.
    const std::size_t failuresBefore = sdk.sendFailures();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sdk.sendFailures() == failuresBefore && std::chrono::steady_clock::now() < until) {
        sdk.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(sdk.sendFailures(), failuresBefore);
    // A failure can be counted while a send is still under way; the waiting lines are counted once
    // that has ended. The deadline is shared with the loop above.
    while (sdk.sending() && std::chrono::steady_clock::now() < until) {
        sdk.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(sdk.pending(), 5u);

    // A new collector on another port: the waiting lines arrive, in order.
    standin::AnalyticsCollector second;
    sdk.Connect("127.0.0.1", second.Start());
    SendAll();
    const std::vector<std::string> events = second.Events();
    ASSERT_EQ(events.size(), 5u);
    // The lines that failed are E40 to E44. The new collector gets them without the first 40,
    // which were already delivered.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ParseJson(events[i], "line")["event_id"], "E" + std::to_string(40 + i));
    EXPECT_EQ(second.duplicates(), 0u);
}
