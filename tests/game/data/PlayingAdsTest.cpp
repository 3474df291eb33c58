/*
 * Checks that a reward tied to an advertisement is paid only after a verified reward answer, or
 * without an advertisement when the account owns ad removal. Watch queues a work that waits for
 * the manager's answer and then adds medals, while ads->script sets in advance what the manager
 * will answer. Other tests call the manager directly or end a request early, to show that a
 * request is answered once and that the queue moves on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Localization.h"
#include "game/services/AdManager.h"
#include "tests/game/data/AccountFixture.h"

namespace game::testing {
namespace {

using Outcome = AdManager::Outcome;
using AdType = DataManager::AdType;

// An advertisement watched inside a work that pays 10 medals after it.
class PlayingAdsTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
        ads->CacheAllAds();
    }
    void TearDown() override {
        // The timeout is static and one test shortens it, so it goes back to 120 for the tests
        // that follow.
        DataManager::AdAnswerTimeout = 120.0f;
        AdManager::DelInstance();
        AccountFixture::TearDown();
    }
    // The medals are added only if the wait ends normally; on a refusal the routine gets no
    // further than co_await and the whole work fails. type is taken by value because the routine
    // runs on after the call that made it.
    engine::Routine WatchThenPay(AdType type) {
        co_await store->PlayingAds(type);
        store->IncMedal(10);
    }
    // Enqueues the paying work; true when it succeeded after frames frames.
    bool Watch(AdType type, int frames) {
        bool ok = false;
        store->TryAsync(WatchThenPay(type), [&] { ok = true; });
        Frames(frames);
        return ok;
    }

    AdManager* ads = nullptr;
};

TEST_F(PlayingAdsTest, OnlyARewardedOutcomePays) {
    struct Case {
        const char* name;
        std::vector<Outcome> script;
        AdType type;
        bool paid;
    };
    using K = Outcome::Kind;
    const std::vector<Case> cases{
        {"watched to the reward", {{K::Reward, 3}}, AdType::RewardedVideoItemShop, true},
        {"closed before the reward", {{K::Close, 2}}, AdType::RewardedVideoItemShop, false},
        {"reward event without verification", {{K::RewardUnverified, 2}}, AdType::RewardedVideoItemShop, false},
        {"a type without a slot", {{K::Reward, 1}}, AdType::RewardedVideoTurntableGame, false},
    };
    // The last case is scripted to reward, yet its type has no slot, so it is refused and nothing
    // is paid.
    for (const Case& c : cases) {
        ads->CacheAllAds();
        ads->script.assign(c.script.begin(), c.script.end());
        const int32_t before = store->data->medal;
        EXPECT_EQ(Watch(c.type, 8), c.paid) << c.name;
        EXPECT_EQ(Saved().medal - before, c.paid ? 10 : 0) << c.name;
        EXPECT_EQ(store->data->medal - before, c.paid ? 10 : 0) << c.name;
        if (!c.paid) {
            EXPECT_EQ(LastMessage(), engine::Localization::Instance().Get("100384")) << c.name;
        }
        EXPECT_FALSE(ads->Active()) << c.name;
        ads->script.clear();
    }
}

TEST_F(PlayingAdsTest, AnAdRemovalOwnerIsPaidWithoutAnAdvertisement) {
    ASSERT_TRUE(Work([&] { store->data->noads = true; }));
    EXPECT_TRUE(Watch(AdType::RewardedVideoItemShop, 3));
    EXPECT_TRUE(ads->requested.empty());
    EXPECT_EQ(Saved().medal, 10);
    store->PlayAds(AdType::RewardedVideoGameOver);
    Frames(3);
    EXPECT_TRUE(ads->requested.empty()) << "PlayAds does nothing for an ad-removal owner";
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(PlayingAdsTest, WithoutAnAdManagerTheUseIsRefused) {
    AdManager::DelInstance();
    EXPECT_FALSE(Watch(AdType::RewardedVideoItemShop, 3));
    EXPECT_EQ(LastMessage(), engine::Localization::Instance().Get("100384"));
    EXPECT_EQ(Saved().medal, 0);
}

// A screen that closes the advertisement ends it first: the reward that
// would have come later is neither paid nor answered.
TEST_F(PlayingAdsTest, TheFirstAnswerWins) {
    int done = 0, cancelled = 0;
    ads->script = {{Outcome::Kind::Reward, 4}};
    AdManager::AdRequest request;
    request.type = AdType::RewardedVideoGameOver;
    request.onDone = [&] { ++done; };
    request.onCancel = [&] { ++cancelled; };
    ads->Request(request);
    // This Cancel answers the request. Done and the second Cancel come too late and change
    // nothing, and the six frames below give the scripted reward time to come due as well.
    ads->Cancel();
    ads->Done();
    ads->Cancel();
    Frames(6);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(cancelled, 1);

    // The same rule through the store: two frames start the advertisement, the cancel fails the
    // waiting work, and its 10 medals are not added.
    ads->CacheAllAds();
    ads->script = {{Outcome::Kind::Reward, 4}};
    bool ok = false;
    store->TryAsync(WatchThenPay(AdType::RewardedVideoGameOver), [&] { ok = true; });
    Frames(2);
    ASSERT_TRUE(ads->Active());
    ads->Cancel();
    Frames(8);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Saved().medal, 0);
}

TEST_F(PlayingAdsTest, ARequestThatNeverAnswersTimesOutAndFreesTheQueue) {
    DataManager::AdAnswerTimeout = 0.25f;
    ads->script = {{Outcome::Kind::Never, 0}};
    bool ok = false;
    store->TryAsync(WatchThenPay(AdType::RewardedVideoItemShop), [&] { ok = true; });
    bool later = false;
    // Queued behind the stuck work, so it can run only when that one has ended. Its single medal
    // is the 1 found in the file at the end, with none of the 10.
    store->Try([&] { store->IncMedal(1); }, [&] { later = true; });
    Frames(10);
    EXPECT_FALSE(later) << "the queue waits while the advertisement may still answer";
    Frames(20);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(later);
    EXPECT_FALSE(ads->Active()) << "the timed-out request was ended at the manager too";
    EXPECT_EQ(Saved().medal, 1);
    EXPECT_EQ(LastMessage(), engine::Localization::Instance().Get("100384"));
}

TEST_F(PlayingAdsTest, ASecondRequestWhileOneShowsIsRefusedAtOnce) {
    ads->script = {{Outcome::Kind::Reward, 3}};
    int firstDone = 0, secondCancelled = 0;
    AdManager::AdRequest first;
    first.type = AdType::RewardedVideoGameOver;
    first.onDone = [&] { ++firstDone; };
    ads->Request(first);
    AdManager::AdRequest second;
    second.type = AdType::RewardedVideoGameOver;
    second.onCancel = [&] { ++secondCancelled; };
    ads->Request(second);
    // The refusal comes inside Request itself, before a frame has run, and leaves the first
    // request to finish as usual.
    EXPECT_EQ(secondCancelled, 1);
    Frames(5);
    EXPECT_EQ(firstDone, 1);
}

} // namespace
} // namespace game::testing
