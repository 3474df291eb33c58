/*
 * Checks the records a run keeps in its save: damage per floor, interpreted ciphertexts, boss
 * kills, play time, rewards, checkpoints and the step to the next floor. The tests put the save
 * into a chosen state, call methods of the run taken from the shared fixture, then read the save
 * back. Where a result needs time to pass, the fixture's app plays the frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/support/RunFixture.h"

namespace game::testing {
namespace {

class RunRecordsTest : public RunFixture {};

TEST_F(RunRecordsTest, DamageTakenIsKeptPerFloor) {
    run->save->totalFloor = 3;
    // The list is shorter than the floor number. Floor 3 writes index 2, so {4} is first padded
    // with a zero for floor 2 and becomes {4, 0, 5}.
    run->save->damageTakenFloors = {4};
    run->RecordPlayerDamageTaken(5);
    EXPECT_EQ(run->save->damageTakenFloors, (std::vector<int32_t>{4, 0, 5}));
    EXPECT_EQ(run->save->damageTaken, 5);
}

TEST_F(RunRecordsTest, ACiphertextIsInterpretedOnce) {
    run->save->ciphertexts.configs.resize(2);
    int raised = 0;
    run->onCiphertextInterpreted.Add([&] { ++raised; });
    EXPECT_TRUE(run->InterpreteCiphertext(1));
    EXPECT_FALSE(run->InterpreteCiphertext(1));
    // An index off the list from a damaged save is refused.
    EXPECT_FALSE(run->InterpreteCiphertext(2));
    EXPECT_FALSE(run->InterpreteCiphertext(-1));
    EXPECT_EQ(raised, 1);
}

TEST_F(RunRecordsTest, NewCiphertextDrawsOnTheFloorsGenerator) {
    EXPECT_EQ(run->NewCiphertext(), -1);  // no configuration: no modulo by zero
    run->save->ciphertexts.configs.resize(3);
    run->InitRandoms();
    // The twin must be copied before the draw: both generators then stand at the same point, and
    // the twin's next value modulo the 3 configurations predicts the result.
    engine::SeededRandom twin = *run->GetCurrentRandom();
    const int32_t drawn = run->NewCiphertext();
    EXPECT_EQ(drawn, twin.Next() % 3);
}

TEST_F(RunRecordsTest, BossKillsAreRememberedEvenInARecordChallenge) {
    run->save->record = "SomeChallenge";
    run->KilledMonster(47, 0, 0);
    run->KilledMonster(43, 0, 0);
    EXPECT_TRUE(run->save->weaponBossKilled);
    EXPECT_TRUE(run->save->diseaseBossKilled);
}

TEST_F(RunRecordsTest, PlayTimeAddsTheCurrentStretch) {
    // Ten stored seconds plus about one second since gameStartTime give 11. The tolerance absorbs
    // the rounding of the wait to whole frames.
    run->save->gameTime = 10.0f;
    run->gameStartTime = engine::Time::time();
    app.RunFor(1.0f);
    EXPECT_NEAR(run->GetPlayTime(), 11.0f, 0.05f);
}

TEST_F(RunRecordsTest, RewardsAndTheFloorMap) {
    GameData::Save::Reward reward;
    reward.name = "r";
    run->GetReward(reward);
    // The same reward is added twice on purpose: duplicates are kept as separate entries.
    run->GetReward(reward);
    EXPECT_EQ(run->save->rewards.size(), 2u);
    run->ClearRewards();
    EXPECT_TRUE(run->save->rewards.empty());
    EXPECT_FALSE(run->AlreadyGetFloorMap());
    run->MarkAsGetFloorMap();
    EXPECT_TRUE(run->AlreadyGetFloorMap());
    EXPECT_FALSE(run->Done());
    bool called = false;
    run->ShowAd([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(RunRecordsTest, ATutorialCheckpointOnlyCallsBack) {
    run->save->mode = 0;
    bool called = false;
    run->BackupGameSave([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(GameManager::cache);
    // Without a data manager a normal run's checkpoint lands in the cache.
    run->save->mode = 1;
    run->BackupGameSave(nullptr);
    EXPECT_EQ(GameManager::cache, run->save);
}

TEST_F(RunRecordsTest, NextFloorRunsOncePerFloor) {
    UseLevels({{Floor({}), Floor({}), Floor({})}});
    run->setUpOnFirstFrame = false;
    run->SetEnabled(true);
    run->InitRandoms();
    EXPECT_TRUE(run->NextFloor());
    // The first request is still pending here because no frame has run, so the repeat is refused
    // and the floor advances by one, not two.
    EXPECT_FALSE(run->NextFloor());  // a second request for the same floor
    ASSERT_TRUE(app.RunUntil([&] { return run->save->curFloor == 2; }, 600));
    EXPECT_EQ(run->save->totalFloor, 2);
    // Three floors less the two reached leaves one.
    EXPECT_EQ(run->floorsLeft, 1);
    // The next floor is laid out: it may be left in its turn.
    EXPECT_TRUE(run->NextFloor());
    ASSERT_TRUE(app.RunUntil([&] { return run->save->curFloor == 3; }, 600));
    EXPECT_EQ(run->save->totalFloor, 3);
}

TEST_F(RunRecordsTest, DiscoveringAnAbilityInATutorialChangesNothing) {
    run->save->mode = 0;
    run->save->pools.newAbilities = std::vector<int32_t>{0, 1};
    run->DiscoverAbility(setting->GetAbility(0));
    EXPECT_EQ(run->save->pools.newAbilities->size(), 2u);
    EXPECT_EQ(run->save->newAbDisProb, 0);
}

} // namespace
} // namespace game::testing
