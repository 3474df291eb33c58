// The coin and power bursts of the run controller in a real room: the drops
// scatter, the player's pick-up field pulls them in, and each particle that
// enters the pick-up trigger counts once.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/abilities/Ability.h"
#include "game/player/PlayerFixture.h"
#include "game/projectiles/ItemDrop.h"
#include "game/run/GameManager.h"

namespace game::testing {
namespace {

// Loads a template and keeps its path beside it in the reference.
TemplateRef Sample(const char* path) { return TemplateRef(engine::Resources::Load<engine::Template>(path), path); }

// Gives the run the four drop templates and the player a pick-up sphere, the parts a burst needs.
// The tests start bursts through the run and then read the player's purse, the run's totals and
// the particle systems left in the room.
class RunBurstTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        run->coinDrop = Sample("Templates/Effects/CoinDrop");
        run->powerDrop = Sample("Templates/Effects/PowerDrop");
        run->coinLost = Sample("Templates/Effects/CoinLost");
        run->powerLost = Sample("Templates/Effects/PowerLost");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // template that did not load.
        ASSERT_TRUE(run->coinDrop && run->powerDrop && run->coinLost && run->powerLost);
        engine::GameObject* pickup = engine::Instantiate(Sample("Templates/Effects/Pickup"), player->transform());
        ASSERT_TRUE(pickup);
        // The pick-up object is a child of the player and moves along with it. Its sphere is the
        // collider each coin burst is given as its trigger, so without it nothing could be
        // collected.
        run->playerTrigger = pickup->GetComponent<engine::SphereCollider>();
        ASSERT_TRUE(run->playerTrigger);
        app.Frame();
    }
    // Bursts still lying in the current room.
    int Bursts() const {
        // Looks below the room's effect node, where bursts are attached. A burst that has ended
        // and been removed no longer counts.
        return static_cast<int>(room->effect->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true).size());
    }
    // The player's coins after each frame, for seconds of game time.
    std::vector<int32_t> CoinsFor(float seconds) {
        std::vector<int32_t> coins;
        // One frame for each sixtieth of a second, so 8 seconds give about 480 entries. Two such
        // lists can be compared frame for frame.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            app.Frame();
            coins.push_back(player->coin);
        }
        return coins;
    }
    engine::Vector3 Player() const { return player->transform()->position(); }
    // A mission ability of the player that watches the coins gained.
    static std::shared_ptr<Settings::AbilitySetting> GoldMission() {
        auto s = TaggedSetting({});
        auto mission = std::make_shared<Settings::AbilitySetting::Effect::Mission>();
        mission->task = std::make_shared<TaskSystem::Task>();
        mission->task->id = 9;
        TaskSystem::Task::Condition c;
        c.record = "GetGoldCount";
        c.type = TaskSystem::Task::Condition::Type::GreaterOrEqualsTo;
        c.value = {1000};
        mission->task->conditions = {c};
        s->effects.front()->mission.push_back(mission);
        return s;
    }
};

// One burst: the purse before it, the coins asked for, where it starts and the purse after it.
struct CoinCase {
    int32_t start;
    int32_t count;
    engine::Vector3 offset;  // from the player
    int32_t expected;
};

TEST_F(RunBurstTest, EveryCoinOfABurstReachesThePlayerAndCountsOnce) {
    const CoinCase cases[] = {
        {0, 1, {0, 0, 0}, 1},       // at the player's feet
        {0, 7, {40, 20, 0}, 7},     // across the room
        {0, 30, {-50, -25, 0}, 30},
        {995, 10, {30, 0, 0}, 999},  // the purse holds 999
    };
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " coins");
        player->coin = c.start;
        const int32_t asked = run->burstCoins;
        run->PlayCoinEffect(Player() + c.offset, c.count);
        // The run's total grows by the count asked for, not by what the purse can take. In the
        // last case it grows by 10 while the purse goes from 995 to 999 instead of 1005.
        EXPECT_EQ(run->burstCoins, asked + c.count);
        EXPECT_EQ(Bursts(), 1);
        // Eight seconds cover the scatter and the way to the player. One more second is then given
        // for the emptied burst to be removed.
        app.RunFor(8.0f);
        EXPECT_EQ(player->coin, c.expected);
        app.RunFor(1.0f);
        EXPECT_EQ(Bursts(), 0) << "a burst whose coins are all taken is gone";
    }
}

TEST_F(RunBurstTest, ABurstLeavesFromTwelveInFrontOfThePositionWithItsCount) {
    run->PlayCoinEffect(engine::Vector3(10, 20, 0), 6);
    const auto systems = room->effect->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_EQ(systems.size(), 1u);
    engine::ParticleSystem* ps = systems.front();
    EXPECT_EQ(ps->transform()->parent(), room->effect.get()) << "under the room's effect node";
    EXPECT_EQ(ps->transform()->position(), engine::Vector3(10, 20, -12));
    // The smallest and the largest count are both set to 6, which leaves the emission no room to
    // vary.
    EXPECT_EQ(ps->emission.GetBurst(0).minCount, 6);
    EXPECT_EQ(ps->emission.GetBurst(0).maxCount, 6);
    EXPECT_EQ(ps->trigger.GetCollider(0), run->playerTrigger.get());
    // The particles are counted only after a frame has run, as the burst is emitted during the
    // update.
    app.Frame();
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(RunBurstTest, NothingIsCollectedWhileTheDropsScatter) {
    run->PlayCoinEffect(Player(), 5);
    // Stops just short of the half second. The burst starts at the player's own position, so
    // distance cannot be the reason that nothing has been collected yet.
    app.RunFor(0.45f);
    EXPECT_EQ(player->coin, 0) << "the trigger is off for the first half second";
    app.RunFor(6.0f);
    EXPECT_EQ(player->coin, 5);
}

TEST_F(RunBurstTest, PowerBecomesStoredBullets) {
    player->SetStoredBullet(0);
    // With less room than 4 bullets the limit could swallow part of the burst, and the count below
    // would say nothing about the pick-up.
    ASSERT_GE(player->bullet.Attribute(), 4) << "room for them";
    run->PlayPowerEffect(Player() + engine::Vector3(-30, 10, 0), 4);
    EXPECT_EQ(run->burstPower, 4);
    app.RunFor(8.0f);
    EXPECT_EQ(player->GetStoredBullet(), 4);
    EXPECT_EQ(player->coin, 0);
}

TEST_F(RunBurstTest, LostCoinsAndPowerShowButAreNotCollected) {
    run->PlayLostCoinEffect(Player(), 5);
    run->PlayLostPowerEffect(Player(), 3);
    EXPECT_EQ(Bursts(), 2);
    // Losses have totals of their own, apart from burstCoins and burstPower.
    EXPECT_EQ(run->lostCoins, 5);
    EXPECT_EQ(run->lostPower, 3);
    app.RunFor(3.0f);
    EXPECT_EQ(player->coin, 0);
    EXPECT_EQ(Bursts(), 0) << "they fade where they are";
}

TEST_F(RunBurstTest, WithoutACurrentRoomOrACountNothingIsMadeAndNothingLogged) {
    engine::LogCapture log;
    run->PlayCoinEffect(Player(), 0);
    run->PlayCoinEffect(Player(), -3);
    EXPECT_EQ(Bursts(), 0);
    // With curX at -1 there is no current room. The counts of 5 are valid this time, yet the
    // bursts are dropped and not added to the totals either.
    run->curX = -1;
    run->PlayCoinEffect(Player(), 5);
    run->PlayPowerEffect(Player(), 5);
    run->PlayLostCoinEffect(Player(), 5);
    run->PlayLostPowerEffect(Player(), 5);
    EXPECT_EQ(run->burstCoins, 0);
    EXPECT_EQ(run->burstPower, 0);
    // As long as the collecting tests run, so that coins arriving late would be noticed.
    app.RunFor(8.0f);
    run->curX = 0;
    EXPECT_EQ(Bursts(), 0);
    EXPECT_EQ(player->coin, 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RunBurstTest, BurstsDrawOnlyTheirOwnSeedSoTheyRepeatFrameForFrame) {
    // Two bursts of one kind from one place scatter and arrive alike, whatever
    // was made between them and whatever the engine's random source holds.
    const auto kept = engine::Random::state();
    const engine::Vector3 from = Player() + engine::Vector3(45, -20, 0);
    run->PlayCoinEffect(from, 12);
    const std::vector<int32_t> first = CoinsFor(8.0f);
    ASSERT_EQ(first.back(), 12);
    for (int i = 0; i < 5; ++i) engine::GameObject::Create("Between");
    // Reseeding the shared source and creating five objects change what surrounds the second
    // burst. If a burst drew from either, the two lists would differ.
    engine::Random::InitState(99);
    // Both recordings have to start from an empty purse, because the lists hold totals and not
    // gains.
    player->coin = 0;
    run->PlayCoinEffect(from, 12);
    const std::vector<int32_t> second = CoinsFor(8.0f);
    // Puts the shared random state back before the checks, so that later tests find it as it was.
    engine::Random::SetState(kept);
    EXPECT_EQ(first, second);
    // Counts the frames with 1 to 11 coins. If all 12 arrived in one frame, equal lists would
    // prove little about the scatter.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](int32_t c) { return c > 0 && c < 12; }), 0)
        << "the coins arrive over several frames";
}

TEST_F(RunBurstTest, CollectedCoinsReachThePlayersAbilitiesMissionRecords) {
    // Learned before the burst, as the record is to count the coins while they come in.
    ASSERT_TRUE(player->LearnCertainAbility(GoldMission(), false, 1000, true, MonsterController::LearnTrigger::None));
    Ability* watcher = player->abilities.back()->ability.get();
    ASSERT_TRUE(watcher);
    ASSERT_EQ(run->data, nullptr) << "no data manager in this scene";
    run->PlayCoinEffect(Player() + engine::Vector3(20, 0, 0), 3);
    app.RunFor(8.0f);
    EXPECT_EQ(watcher->GetSave("GetGoldCount"), 3);
    // A record challenge of another record keeps the user data from it, not the abilities.
    run->save->record = "SomethingElse";
    run->RecordTaskData("GetGoldCount", 4, DataManagerTypes::RecordMergeType::COUNT);
    // 3 coins from the burst plus the 4 recorded here.
    EXPECT_EQ(watcher->GetSave("GetGoldCount"), 7);
    // The last argument keeps the abilities out: the 5 are not added, and the record stays at 7
    // instead of reaching 12.
    run->RecordTaskData("GetGoldCount", 5, DataManagerTypes::RecordMergeType::COUNT, 0, false);
    EXPECT_EQ(watcher->GetSave("GetGoldCount"), 7) << "without abilities";
}

} // namespace
} // namespace game::testing
