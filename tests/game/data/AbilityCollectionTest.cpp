/*
 * Checks how abilities move from unknown through new and discovered to unlocked, and how unlocked
 * ones are locked into a limited number of slots. Changes pass through the store's work queue,
 * which needs frames to run, so the fixture's helpers start an operation, run frames and report
 * whether its completion callback came. Results are then compared both in memory and in the saved
 * file. Refusals matter as much as successes: a refused step must not take a price, store an entry
 * or raise an event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/SaveText.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {
namespace {

using Status = CollectData::Ability::Status;

// A new account over the sample abilities: 0 and 1 start unlocked, 2 can be
// unlocked for 40 medals and 10 genes, 5 is hidden; one lock slot.
class AbilityCollectionTest : public SaveFixture {
protected:
    // The balances are set and saved before the queue starts, so memory and file agree when the
    // first operation runs.
    void SetUp() override {
        SaveFixture::SetUp();
        store->Init();
        store->data->medal = 100;
        store->data->gene = 100;
        store->Save();
        store->login = true;
        store->StartWorking();
    }
    // Runs a queued operation; true when it held.
    bool Queued(const std::function<void(std::function<void()>)>& operation) {
        // The callback writes to this local by reference, so the operation has to finish within
        // the three frames below.
        bool ok = false;
        operation([&] { ok = true; });
        for (int i = 0; i < 3; ++i) app.Frame();
        return ok;
    }
    bool Work(std::function<void()> change) {
        return Queued([&](std::function<void()> done) { store->Try(std::move(change), std::move(done)); });
    }
    // Parses the file on disk, so a check against it proves that a change was written and not only
    // made in memory.
    UserData Saved() const { return *SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
};

TEST_F(AbilityCollectionTest, AnIndexOutsideTheMapIsRefusedBeforeItIsStored) {
    const auto count = static_cast<int32_t>(GameSetting::instance()->abilityMap.size());
    // The map's size is the first index past its end, which catches an off-by-one check; -1 covers
    // the other side.
    for (const int32_t idx : {count, count + 40, -1}) {
        // The work itself holds: CollectAbility reports a refusal by returning false, not by
        // failing the operation around it.
        EXPECT_TRUE(Work([&] { EXPECT_FALSE(store->CollectAbility(idx, Status::New)); }));
        EXPECT_FALSE(Saved().collect.abCollects.contains(std::to_string(idx))) << idx;
        EXPECT_FALSE(store->BattleDiscoverAbility(idx));
        EXPECT_FALSE(Queued([&](auto done) { store->ReadAbility(idx, done); }));
        EXPECT_FALSE(Queued([&](auto done) { store->UnlockAbility(idx, done); }));
    }
}

TEST_F(AbilityCollectionTest, AStatusOnlyRises) {
    int events = 0;
    store->onAbilityCollected.Add([&] { ++events; });
    EXPECT_TRUE(store->BattleDiscoverAbility(2));
    EXPECT_FALSE(store->BattleDiscoverAbility(2));
    EXPECT_FALSE(store->CollectAbility(0, Status::New));  // already read
    // Only the first discovery of 2 counts; the repeat and the attempt to lower ability 0 raise no
    // event.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(store->GetAbilityCollectStatus(2), Status::New);
    EXPECT_EQ(store->ReadAbilityCollect(4).status, Status::Unknown);
    // Asking for the status of an ability without an entry must not create one.
    EXPECT_FALSE(store->data->collect.abCollects.contains("4"));
}

TEST_F(AbilityCollectionTest, ReadingTakesANewAbilityToDiscover) {
    store->BattleDiscoverAbility(2);
    EXPECT_TRUE(Queued([&](auto done) { store->ReadAbility(2, done); }));
    EXPECT_EQ(Saved().collect.abCollects["2"].status, Status::Discover);
    // Reading works only from New: 2 is already at Discover by now, and 4 is still unknown.
    EXPECT_FALSE(Queued([&](auto done) { store->ReadAbility(2, done); }));
    EXPECT_FALSE(Queued([&](auto done) { store->ReadAbility(4, done); }));
}

TEST_F(AbilityCollectionTest, UnlockingPaysBothPricesOrNothing) {
    const int32_t unlockedAtStart = store->GetCollectedAbsCount();
    EXPECT_FALSE(Queued([&](auto done) { store->UnlockAbility(2, done); }));  // unknown
    EXPECT_FALSE(Queued([&](auto done) { store->UnlockAbility(0, done); }));  // cannot be unlocked
    // An unknown ability cannot be unlocked, so 2 is made known first.
    ASSERT_TRUE(Work([&] { store->CollectAbility(2, Status::New); }));
    store->data->gene = 9;
    // The field was changed directly, so the checksum is brought up to date before the next
    // operation.
    store->UpdateChecksum();
    // Nine genes are one short of the price while the medals suffice, so medals still at 100 show
    // that nothing was taken in part.
    EXPECT_FALSE(Queued([&](auto done) { store->UnlockAbility(2, done); }));
    EXPECT_EQ(store->data->medal, 100);
    EXPECT_EQ(store->GetAbilityCollectStatus(2), Status::New);
    store->data->gene = 10;
    store->UpdateChecksum();
    EXPECT_TRUE(Queued([&](auto done) { store->UnlockAbility(2, done); }));
    UserData saved = Saved();
    // 100 medals less 40 leave 60, and 10 genes less 10 leave 0.
    EXPECT_EQ(saved.medal, 60);
    EXPECT_EQ(saved.gene, 0);
    EXPECT_EQ(saved.collect.abCollects["2"].status, Status::Unlocked);
    EXPECT_EQ(store->GetCollectedAbsCount(), unlockedAtStart + 1);
    ASSERT_GE(store->PendingTEvents().size(), 2u);
    EXPECT_EQ(store->PendingTEvents().back().data.at("count"), std::to_string(unlockedAtStart + 1));
}

TEST_F(AbilityCollectionTest, LocksAreBoundedByTheSimulatedBattleLevel) {
    ASSERT_TRUE(Work([&] {
        // Setting the status directly skips the prices, leaving two unlocked abilities to compete
        // for one slot.
        store->CollectAbility(2, Status::Unlocked);
        store->CollectAbility(3, Status::Unlocked);
    }));
    EXPECT_FALSE(Queued([&](auto done) { store->LockAbility(4, done); }));  // not unlocked
    EXPECT_EQ(store->SimulateBattleLevel(), 1);
    EXPECT_TRUE(Queued([&](auto done) { store->LockAbility(2, done); }));
    EXPECT_FALSE(Queued([&](auto done) { store->LockAbility(2, done); }));  // already locked
    EXPECT_FALSE(Queued([&](auto done) { store->LockAbility(3, done); }));  // no slot left
    EXPECT_TRUE(store->IsAbilityLocked(2));
    EXPECT_EQ(Saved().lockedAbilities, (std::vector<std::string>{"2"}));
    EXPECT_FALSE(Queued([&](auto done) { store->ReleaseLockedAbility(3, done); }));
    EXPECT_TRUE(Queued([&](auto done) { store->ReleaseLockedAbility(2, done); }));
    // Releasing 2 frees the only slot, so 3, refused above, now fits.
    EXPECT_TRUE(Queued([&](auto done) { store->LockAbility(3, done); }));
}

TEST_F(AbilityCollectionTest, RandomDiscoveryTakesOnlyUnknownUnlockableShownAbilities) {
    ASSERT_TRUE(Work([&] { store->DistributeReward(Settings::AbilitySetting::Effect::Reward::Type::Resource); }));
    EXPECT_EQ(store->GetAbilityCollectStatus(2), Status::Unknown);
    ASSERT_TRUE(Work([&] {
        store->DistributeReward(Settings::AbilitySetting::Effect::Reward::Type::DiscoverRandomUndiscoveredAbility);
    }));
    EXPECT_EQ(Saved().collect.abCollects["2"].status, Status::New);  // the sample's only candidate
    EXPECT_EQ(store->GetToCollectAbsCount(), 1);
    // Ability 2 is no longer unknown, so the second draw has no candidate. The work must still
    // succeed, without adding an entry.
    const std::size_t entries = store->data->collect.abCollects.size();
    ASSERT_TRUE(Work([&] {
        store->DistributeReward(Settings::AbilitySetting::Effect::Reward::Type::DiscoverRandomUndiscoveredAbility);
    }));
    EXPECT_EQ(store->data->collect.abCollects.size(), entries);
}

TEST_F(AbilityCollectionTest, ReachableUnknownAbilitiesListARepeatOnceAsMust) {
    Settings::AbilitySetting outside;
    outside.absMust = {2};
    // Ability 2 stands in both lists and is reported once, as must. Ability 0 is already unlocked
    // and drops out, which leaves 4 as the only uncertain one.
    outside.absProb = {2, 4, 0};
    const auto found = store->SearchUndiscoveredAbilitiesCanDiscover(&outside);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, 2);
    EXPECT_TRUE(found[0].must);
    EXPECT_EQ(found[1].id, 4);
    EXPECT_FALSE(found[1].must);
    const auto summoner = GameSetting::instance()->GetAbility(3);
    const auto own = store->SearchUndiscoveredAbilitiesCanDiscover(summoner.get());
    // The searched ability is itself unknown, so it comes first, ahead of the one it leads to.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].id, 3);
    EXPECT_TRUE(own[0].must);
    EXPECT_EQ(own[1].id, 2);
}

TEST_F(AbilityCollectionTest, AHandEditedCollectionCountsOnlyWhatFitsTheMap) {
    // Of these four keys only "2" counts: "abc" is no number, "2x" has a trailing letter and 99
    // lies outside the map.
    store->data->collect.abCollects["abc"].status = Status::New;
    store->data->collect.abCollects["99"].status = Status::Discover;
    store->data->collect.abCollects["2x"].status = Status::New;
    store->data->collect.abCollects["2"].status = Status::Discover;
    store->data->lockedAbilities = {"zz"};
    EXPECT_EQ(store->GetToCollectAbsCount(), 1);
    EXPECT_FALSE(store->IsAbilityLocked(0));
    // The lock list holds only "zz", so there is nothing to release for ability 0.
    EXPECT_TRUE(Queued([&](auto done) { store->ReleaseLockedAbility(0, done) ; }) == false);
}

} // namespace
} // namespace game::testing
