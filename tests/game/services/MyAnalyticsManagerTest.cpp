/*
 * Drives the analytics manager through its start, design events and rewarded advertisements, then
 * reads what reached the SDK from its recorded JSON lines. The SDK is one shared instance, so the
 * fixture resets it before and after a test and gives it a clock that the test moves by hand.
 * Advertisement events are picked out by category, which lets the tests check their order,
 * provider, placement and duration apart from other events.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/services/AdManager.h"
#include "game/services/MyAnalyticsManager.h"

using namespace game;
using engine::sdk::AnalyticsSdk;

namespace {

struct MyAnalyticsManagerTest : ::testing::Test {
    engine::Application app;
    AnalyticsSdk& sdk = AnalyticsSdk::Instance();
    // Counted in seconds: 8 of these come out as 8000 in duration_ms.
    double now = 0;
    MyAnalyticsManager* analytics = nullptr;
    void SetUp() override {
        sdk.Reset();
        // The lambda reads the fixture's now, so assigning it in a test moves the SDK's time at
        // once.
        sdk.SetClock([this] { return now; });
        analytics = engine::GameObject::Create("Analytics")->AddComponent<MyAnalyticsManager>();
        analytics->Init();
    }
    void TearDown() override {
        MyAnalyticsManager::DelInstance();
        sdk.Reset();
    }
    // Parses the recorded lines in order and keeps those in the ads category, so an index into the
    // result counts advertisement events alone.
    std::vector<engine::JsonValue> AdEvents() const {
        std::vector<engine::JsonValue> ads;
        for (const std::string& line : sdk.recorded()) {
            engine::JsonValue event = engine::ParseJson(line, "line");
            if (event["category"] == "ads") ads.push_back(std::move(event));
        }
        return ads;
    }
};

} // namespace

TEST_F(MyAnalyticsManagerTest, StartsTheSdkWithManualSessionsAndSendsDesignEvents) {
    EXPECT_TRUE(sdk.initialized());
    EXPECT_FALSE(sdk.inSession());  // the game starts no session of its own
    analytics->OnEvent("START_GAME", {{"id", "3"}, {"rank", "2"}});
    analytics->OnEvent("ON_RELEASE_MON_ID", {{"12", "40"}});
    ASSERT_EQ(sdk.recorded().size(), 2u);
    EXPECT_EQ(engine::ParseJson(sdk.recorded()[0], "l")["fields"]["rank"], "2");
    // The release event's value is a whole number, the others text.
    EXPECT_EQ(engine::ParseJson(sdk.recorded()[1], "l")["fields"]["12"], 40);
    ASSERT_EQ(analytics->sent().size(), 2u);
}

TEST_F(MyAnalyticsManagerTest, AnAdvertisementsShowTimeLeavesOutTheApplicationsPause) {
    // Shown from 0 to 3 and again from 60 to 65, which makes 3 + 5 = 8 seconds; the 57 seconds of
    // pause drop out.
    analytics->OnRewardedADStart("RewardedVideoRevive");
    now = 3;
    analytics->OnApplicationPause(true);
    now = 60;
    analytics->OnApplicationPause(false);
    now = 65;
    analytics->OnRewardedADRewardReceived("");
    analytics->OnRewardedADStop("");
    // After the stop nothing is remembered: a late reward sends nothing.
    analytics->OnRewardedADRewardReceived("fallback");
    EXPECT_FALSE(analytics->currentRewardedAdType);
    const auto ads = AdEvents();
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0]["action"], "reward_received");
    EXPECT_EQ(ads[0]["provider"], AdManager::ADProvider);
    EXPECT_EQ(ads[1]["action"], "show");
    EXPECT_EQ(ads[1]["placement"], "RewardedVideoRevive");
    EXPECT_EQ(ads[1]["duration_ms"], 8000);
}

TEST_F(MyAnalyticsManagerTest, AFailedShowNeedsNoPlacementAndKeepsTheOneShown) {
    analytics->OnRewardedADShowFailed("RewardedVideoGameOver", "fallback");
    analytics->OnRewardedADPause();  // nothing shown: nothing to pause
    analytics->OnRewardedADStart("RewardedVideoRevive");
    // This failure arrives while an advertisement is showing, and the remembered placement must
    // survive it so that a later stop can still name it.
    analytics->OnRewardedADShowFailed("RewardedVideoRevive", "");
    EXPECT_EQ(analytics->currentRewardedAdType, "RewardedVideoRevive");
    const auto ads = AdEvents();
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0]["action"], "failed_show");
    EXPECT_EQ(ads[0]["provider"], "fallback");
    EXPECT_EQ(ads[0]["placement"], "RewardedVideoGameOver");
    EXPECT_EQ(ads[1]["provider"], AdManager::ADProvider);
}
