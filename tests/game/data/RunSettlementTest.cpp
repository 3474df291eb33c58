// The run's checkpoints and its settlement: what each copies back from
// memory, the settlement's lines, and that it always answers.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Localization.h"
#include "game/data/DataManager.h"
#include "game/data/SaveText.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {
namespace {

using Resp = DataManagerTypes::FinishGameResp;

// Each test starts with one fresh run in the normal slot, in memory and on disk. `save` is the
// very object the slot holds, so a field set on it shows in the slot too, until a reload builds
// the account anew.
class RunSettlementTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        store->Init();
        store->login = true;
        // The request's number picks the mode: 1 goes with data->game, 2 with data->simulate.game,
        // and 0 builds the tutorial run.
        save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
        store->data->game.saves = {save};
        store->Save();
        store->UpdateChecksum();
    }

    // The settlement's answer; none when it never answered.
    std::shared_ptr<Resp> Finish(const std::shared_ptr<FloorSetting>& floor = nullptr, int32_t eggUp = 0) {
        std::shared_ptr<Resp> got;
        // Kept apart from `got`, so that an answer holding a null pointer is not taken for no
        // answer. The callback writes to locals by reference, so the helper counts on FinishGame
        // answering before it returns.
        bool answered = false;
        store->FinishGame(0, save, floor, eggUp, [&](std::shared_ptr<Resp> r) {
            answered = true;
            got = r;
        });
        EXPECT_TRUE(answered) << "the settlement always answers";
        return got;
    }
    // A second run of the same slot, as the next start builds it.
    void NextRun() {
        // The settled object cannot be used again: its run has left the slot, and a second
        // settlement of it pays nothing.
        save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
        store->data->game.saves = {save};
        store->Save();
    }

    std::shared_ptr<GameData::Save> save;
};

// The rows share one account and run in order: the second row's clear is still recorded when the
// third settles, which is why the third is no first clear.
TEST_F(RunSettlementTest, TheClearFollowsTheFloorsPassedAndTheFirstClearIsMarkedOnce) {
    struct Case {
        int32_t totalFloor;
        bool cleared;
        bool firstClear;
    };
    // 15 floors do not clear a run of 15; 16 do, the first time as a first clear.
    for (const Case& c : {Case{15, false, false}, Case{16, true, true}, Case{16, true, false}}) {
        SCOPED_TRACE(c.totalFloor);
        // Set after the run was saved, so only the object in memory carries these values; the
        // settlement must judge by the run it is handed.
        save->clearTotalFloor = 15;
        save->totalFloor = c.totalFloor;
        const auto resp = Finish();
        ASSERT_TRUE(resp);
        ASSERT_EQ(resp->rewards.size(), 5u);
        EXPECT_EQ(store->data->game.clear, c.cleared || c.totalFloor == 16);
        EXPECT_EQ(store->data->game.firstClear, c.firstClear);
        EXPECT_TRUE(store->data->game.saves.empty()) << "the settled run is removed";
        NextRun();
    }
}

TEST_F(RunSettlementTest, TheLinesPayFloorsRunRewardsAndClearRewardsIntoTheAccount) {
    save->clearTotalFloor = 15;
    save->totalFloor = 16;
    save->medal = 3;
    save->clearMedalReward = 5;
    GameData::Save::Reward gathered;
    gathered.gene.push_back({});
    gathered.gene.back().count = 7;
    save->rewards = {gathered};
    const int32_t medals = store->data->medal;
    const int32_t genes = store->data->gene;
    const auto resp = Finish();
    ASSERT_TRUE(resp);
    const auto setting = GameSetting::instance();
    // The curve's value is rounded down before the run's 3 medals are added: a value of 10.7 would
    // give 10 + 3 = 13.
    const int32_t floorMedals =
        static_cast<int32_t>(std::floor(setting->levelSetting.rewardMedalCurve.Evaluate(16.0f))) + 3;
    EXPECT_EQ(resp->rewards[0].medal, floorMedals);
    EXPECT_EQ(resp->rewards[1].gene, 7);
    EXPECT_EQ(resp->rewards[2].medal, 5) << "the configured clear medals";
    // Taken from the answer, as the amount is not fixed here; the account must then grow by
    // exactly 7 plus this.
    const int32_t dailyGenes = resp->rewards[2].gene;
    EXPECT_GT(dailyGenes, 0) << "the day's clear genes";
    EXPECT_EQ(resp->total.medal, floorMedals + 5);
    EXPECT_EQ(store->data->medal, medals + floorMedals + 5);
    EXPECT_EQ(store->data->gene, genes + 7 + dailyGenes);
    EXPECT_EQ(store->data->lastClearRewardGeneTime, DataManager::GetTimeStamp());
    EXPECT_EQ(store->GetRecordData("ClearGameCount").at(0), 1);
    EXPECT_EQ(store->GetRecordData("HighestFloorMax").at(0), 16);
    EXPECT_EQ(store->data->game.saves.size(), 0u);

    // The same day a second clear earns no clear genes again.
    NextRun();
    save->clearTotalFloor = 15;
    save->totalFloor = 16;
    const auto second = Finish();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->rewards[2].gene, 0);
    EXPECT_EQ(store->GetClearRewardGene(), 0);
}

// The card of a simulated battle's new best score, once settled.
class BestScoreCards : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string&, const std::string&, std::function<void()>, bool) override {}
    void SetNextGameMode(int32_t) override {}
    void ShowBestScore(const std::string& title, const std::string& name, int32_t score) override {
        cards.push_back(title + " " + name + " " + std::to_string(score));
    }
    std::vector<std::string> cards;
};

// The rows build on each other. 40 becomes the best, 30 stays below it, and 90 after only 15
// floors must not be stored, or the last row's 90 would no longer be new.
TEST_F(RunSettlementTest, ASimulatedBattlePastItsFloorsShowsANewBestScoreOnce) {
    BestScoreCards cards;
    // The presenter is shared by the whole process, and `cards` dies with this test, so the former
    // one is put back at the end.
    DataPresenter* const previous = DataManager::Presenter();
    DataManager::SetPresenter(&cards);
    struct Case {
        int32_t totalFloor, score;
        bool shown;
    } const cases[] = {
        {16, 40, true},   // past 15 floors: a best of 40
        {16, 30, false},  // below the best
        {15, 90, false},  // not past the floors
        {16, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalFloor * 1000 + c.score);
        cards.cards.clear();
        save = DataManager::NewGameSave(DataManager::StartGameReq(2), store);
        ASSERT_TRUE(save);
        store->data->simulate.game.saves = {save};
        store->Save();
        store->UpdateChecksum();
        save->totalFloor = c.totalFloor;
        save->score = c.score;
        const auto resp = Finish();
        ASSERT_TRUE(resp);
        EXPECT_EQ(cards.cards, c.shown ? std::vector<std::string>{"100259 100510 " + std::to_string(c.score)}
                                       : std::vector<std::string>{});
    }
    EXPECT_EQ(store->data->simulate.bestScore, 90);
    DataManager::SetPresenter(previous);
}

TEST_F(RunSettlementTest, AnEggPastTheTableIsTheLastEgg) {
    auto floor = std::make_shared<FloorSetting>();
    // An index this high ends at the last egg: a table of 12 eggs would give 11.
    floor->eggidx = 1000;
    save->curFloor = 2;
    save->totalFloor = 2;
    const size_t lotteries = store->data->lottery.lotterys.size();
    const auto resp = Finish(floor, 5);
    ASSERT_TRUE(resp);
    ASSERT_FALSE(resp->rewards.empty()) << "settled, not failed";
    const auto eggs = static_cast<int32_t>(GameSetting::instance()->eggSetting.eggSettings.size());
    bool found = false;
    for (const auto& bundle : resp->rewards[0].rewards)
        if (!bundle.egg.empty()) {
            found = true;
            EXPECT_EQ(bundle.egg[0].idx, eggs - 1);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(store->data->lottery.lotterys.size(), lotteries + 1);
}

TEST_F(RunSettlementTest, ARunSettlesOnceAndATutorialSettlesNothing) {
    save->totalFloor = 3;
    ASSERT_TRUE(Finish());
    const int32_t medals = store->data->medal;
    // `save` still points to the settled run, which has left the slot. The answer is then an
    // object without lines, not a null pointer.
    const auto again = Finish();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->rewards.empty()) << "a second settlement of the run pays nothing";
    EXPECT_EQ(store->data->medal, medals);

    auto tutorial = DataManager::NewGameSave(DataManager::StartGameReq(0), nullptr);
    std::shared_ptr<Resp> got;
    store->FinishGame(0, tutorial, nullptr, 0, [&](std::shared_ptr<Resp> r) { got = r; });
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->rewards.empty());
    EXPECT_EQ(store->data->medal, medals);
}

TEST_F(RunSettlementTest, AFailedSettlementKeepsTheRunForARetryAndStillAnswers) {
    save->totalFloor = 3;
    const std::string before = ReadFile("data.txt");
    // Throws at whichever stage comes first, so nothing of the new account reaches data.txt.
    SaveFileStore::beforeStage = [](SaveFileStore::Stage) { throw std::runtime_error("disk full"); };
    const auto failed = Finish();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->rewards.empty());
    EXPECT_EQ(ReadFile("data.txt"), before);
    ASSERT_EQ(store->data->game.saves.size(), 1u) << "kept for the retry";
    // The clear event must not be queued for a settlement that was not stored. The empty check
    // comes first because back() on an empty list is undefined.
    EXPECT_TRUE(store->PendingTEvents().empty() || store->PendingTEvents().back().name != "CLEAR_GAME");
    SaveFileStore::beforeStage = nullptr;
    const auto retried = Finish();
    ASSERT_TRUE(retried);
    EXPECT_FALSE(retried->rewards.empty());
    EXPECT_TRUE(store->data->game.saves.empty());
}

TEST_F(RunSettlementTest, AStaleSeedIsRefusedAndTheFileStaysAsItWas) {
    const std::string before = ReadFile("data.txt");
    // A copy, so that the slot's own run keeps its seed and the two differ in the seed alone.
    auto stale = std::make_shared<GameData::Save>(*save);
    stale->seed = save->seed + 1;
    std::shared_ptr<Resp> got;
    store->FinishGame(0, stale, nullptr, 0, [&](std::shared_ptr<Resp> r) { got = r; });
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->rewards.empty());
    EXPECT_EQ(ReadFile("data.txt"), before);
}

// Each checkpoint reloads the file and copies back only what it keeps.
TEST_F(RunSettlementTest, EachCheckpointCopiesBackWhatItKeeps) {
    struct Case {
        const char* name;
        std::function<void(DataManager&, const std::shared_ptr<GameData::Save>&)> run;
        // Which changes made in memory since the last save survive the checkpoint's reload.
        bool keepsTask, keepsConfig, keepsMedals;
    };
    const std::vector<Case> cases = {
        {"backup", [](DataManager& d, const auto& s) { d.BackupGameSave(s, nullptr); }, true, true, false},
        {"claim", [](DataManager& d, const auto&) { d.ClaimGameSave(1, true, nullptr); }, false, true, false},
        {"revive", [](DataManager& d, const auto&) { d.ReviveGame(1, true, nullptr); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t medals = store->data->medal;
        // A name per row, so that a record kept by an earlier row cannot pass for this one's.
        store->RecordTaskData(std::string("Probe") + c.name, 1, DataManager::RecordMergeType::COUNT);
        // Flipped in memory only. The file has the opposite value, so after the reload the new one
        // is there only if the checkpoint copied it back.
        store->data->config.music = !store->data->config.music;
        const bool music = store->data->config.music;
        store->data->medal = medals + 100;  // not through a work: dropped by every checkpoint
        store->UpdateChecksum();
        c.run(*store, save);
        EXPECT_EQ(!store->GetRecordData(std::string("Probe") + c.name).empty(), c.keepsTask);
        EXPECT_EQ(store->data->config.music == music, c.keepsConfig);
        EXPECT_EQ(store->data->medal, c.keepsMedals ? medals + 100 : medals);
        // Puts the same run back in slot and file, so that each row starts from it whatever the
        // checkpoint changed.
        store->data->game.saves = {save};
        store->Save();
    }
}

TEST_F(RunSettlementTest, RevivesAndClaimsAreRefusedAsTheRunAllows) {
    save->showAd = false;
    store->Save();
    std::vector<bool> answers;
    store->ReviveGame(1, true, [&](bool ad) { answers.push_back(ad); });
    bool refused = false;
    // A refusal goes to the second callback alone; had the first run too, `answers` would hold two
    // entries.
    store->ReviveGame(1, true, [&](bool ad) { answers.push_back(ad); }, [&] { refused = true; });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(refused) << "one advertisement per checkpoint";
    EXPECT_EQ(store->GetRecordData("ReviveTimesCount").at(0), 1);

    store->data->game.saves.back()->saveTimes = 0;
    store->Save();
    bool claimed = false;
    // With saveTimes at 0 the claim is refused while its second argument is false. With true it
    // goes through and takes saveTimes from 0 to -1.
    store->ClaimGameSave(1, false, [&] { claimed = true; });
    EXPECT_FALSE(claimed);
    EXPECT_FALSE(store->data->game.claim);
    store->ClaimGameSave(1, true, [&] { claimed = true; });
    EXPECT_TRUE(claimed);
    EXPECT_EQ(store->data->game.saves.back()->saveTimes, -1);
    EXPECT_TRUE(store->data->game.claim);
}

} // namespace
} // namespace game::testing
