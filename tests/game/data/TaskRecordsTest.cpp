/*
 * Follows a monster kill from the store's battle call to the records, the species tasks that watch
 * them, the daily tasks and the save file. SetUp registers a species table and the daily task
 * settings before it logs in, because the login reads them. Tests then record kills either
 * directly, which changes the data in memory at once, or through Try, which needs frames to run
 * and reaches the file. Restart replaces the store, so whatever a test finds afterwards came from
 * disk. The species table, the presenter and the blessing settings outlive a test and are put back
 * in TearDown.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/events/EventQueue.h"
#include "game/data/MonsterBook.h"
#include "game/data/RecordPositions.h"
#include "game/data/SaveText.h"
#include "game/settings/GameModel.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {
namespace {

using Merge = DataManager::RecordMergeType;
using SpeciesTask = MonsterStart::Task;
constexpr int32_t kSpecies = 50;
constexpr int32_t kWild = 2;
constexpr int32_t kBoss = 4;

// Builds a "greater or equal" task on one record. The two numbers in value are a position and a
// threshold: {3, 2} is met when the entry at position 3 reaches 2.
SpeciesTask Watch(const char* record, SpeciesTask::Type type, std::vector<int32_t> value, int32_t variation = 0) {
    SpeciesTask t;
    t.no = 1;
    t.name = record;
    t.type = type;
    t.condition = SpeciesTask::Condition::GreaterOrEqualsTo;
    t.value = std::move(value);
    t.variation = variation;
    t.loyalty = 5;
    t.description = "task";
    return t;
}

std::shared_ptr<TaskSystem::Task> Daily(int32_t id, const char* record) {
    auto t = std::make_shared<TaskSystem::Task>();
    t->id = id;
    TaskSystem::Task::Condition c;
    c.record = record;
    c.type = TaskSystem::Task::Condition::Type::GreaterOrEqualsTo;
    // A single number is compared with position 0, so one count on the record meets the task.
    c.value = {1};
    t->conditions = {c};
    return t;
}

// A presenter that keeps the rewards handed to a run.
class RunRewards : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string&, const std::string&, std::function<void()>, bool) override {}
    void SetNextGameMode(int32_t) override {}
    void GiveRunReward(const GameData::Save::Reward& reward) override { given.push_back(reward); }
    std::vector<GameData::Save::Reward> given;
};

// A logged-in account over a table of 50 species, species 3 with three
// tasks: a monster for two kills of it, its unlock at one wild kill of it,
// and a variant look's task that gives no monster.
class TaskRecordsTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // Kept before a test puts in a presenter of its own, so that TearDown has the original to
        // restore.
        presenter = DataManager::Presenter();
        std::vector<std::shared_ptr<MonsterFacts>> table;
        for (int32_t i = 0; i < kSpecies; ++i) {
            table.push_back(std::make_shared<MonsterFacts>());
            table.back()->available = true;
        }
        // The table is indexed from 0 and species from 1, so index 2 is species 3. The order of
        // the tasks matters too: their indexes 0, 1 and 2 are what taskHistory stores.
        table[2]->tasks = {Watch("MonsterKillCount", SpeciesTask::Type::REWARDED, {3, 2}),
                           Watch("WildMonsterKillCount", SpeciesTask::Type::UNLOCK, {3, 1}),
                           Watch("MonsterKillCount", SpeciesTask::Type::REWARDED, {3, 3}, 2)};
        MonsterBook::Set(table);
        for (int i = 0; i < 5; ++i) daily.easyTasks.push_back(Daily(100 + i, "Easy"));
        daily.normalTasks = {Daily(200, "Normal"), Daily(201, "Normal")};
        daily.hardTasks = {Daily(300, "Hard")};
        // Only the easy tier gets a reward, 5 of the first medal; the normal and hard tiers stay
        // without one.
        daily.easyReward = std::make_shared<GameData::Save::Reward>();
        daily.easyReward->medal.resize(1);
        daily.easyReward->medal[0].count = 5;
        // Must come before LogIn, which draws and registers the day's tasks from this model.
        engine::EventQueue::Instance().SetModel(daily);
        LogIn();
    }
    void TearDown() override {
        DataManager::SetPresenter(presenter);  // the game's own, for the suites after this one
        MonsterBook::Set({});
        DataManager::monsterBlessSetting = MonsterBlessSetting{};
        SaveFixture::TearDown();
    }
    // A program start: a new store over the same folder.
    void Restart() {
        // The old store is gone after this, so pointers and references into its data must be
        // fetched again.
        DataManager::DelInstance();
        store = DataManager::NewInstance();
        LogIn();
    }
    void LogIn() {
        bool ok = false;
        // The result is read straight after the call, with no frames between, so the login must
        // answer before it returns.
        store->Login([&](bool logged) { ok = logged; });
        ASSERT_TRUE(ok);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
    std::vector<int32_t> R(const char* name) const { return store->GetRecordData(name); }
    std::shared_ptr<UserData> Saved() const { return SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
    // A zero-filled record with the given entries set. Each position must be below size, as
    // nothing checks it.
    static std::vector<int32_t> At(std::initializer_list<std::pair<int32_t, int32_t>> entries, size_t size) {
        std::vector<int32_t> r(size, 0);
        for (auto [pos, v] : entries) r[static_cast<size_t>(pos)] = v;
        return r;
    }

    DailyTaskSetting daily;
    DataPresenter* presenter = nullptr;
};

TEST_F(TaskRecordsTest, AWildKillOfAVariantLookCountsAtAllAndAtItsSpecies) {
    store->Try([&] { store->BattleKilledMonster(12, kWild, 2, 1, 0); });
    Frames(3);
    // Position 0 counts kills of any species and position 12 those of species 12. The record is as
    // long as its highest position needs, hence 13.
    EXPECT_EQ(R("WildMonsterKillCount"), At({{0, 1}, {12, 1}}, 13));
    EXPECT_EQ(R("MonsterKillCount"), At({{0, 1}, {12, 1}}, 13));
    EXPECT_EQ(store->data->collect.infos["12"].killedVariations, std::vector<int32_t>{2});
    EXPECT_EQ(R("MonsterKillVarCount"), At({{0, 1}, {12, 1}}, 13));
    store->Try([&] { store->BattleKilledMonster(12, kWild, 2, 1, 0); });
    Frames(3);
    EXPECT_EQ(store->data->collect.infos["12"].killedVariations, std::vector<int32_t>{2}) << "a look is added once";
    // The two positions part ways here: position 0 counts each kill that had a look, while the
    // species' own entry counts distinct looks and stays at 1.
    EXPECT_EQ(R("MonsterKillVarCount"), At({{0, 2}, {12, 1}}, 13));
    EXPECT_EQ(Saved()->task.records["MonsterKillCount"].record, At({{0, 2}, {12, 2}}, 13)) << "through the queue";
    EXPECT_EQ(store->DailyTask().TryGetRecord("MonsterKillCount")->record, At({{0, 2}, {12, 2}}, 13));
}

TEST_F(TaskRecordsTest, BossKillsRecordTheBossAndTheTeamThatKilledIt) {
    // The boss decides which killer set is used: 47 puts its killers 5 and 9 in the weapon set, 43
    // puts 5 in the disease set. The look of -1 stands for none.
    store->BattleKilledMonster(47, kBoss, -1, 5, 9);
    store->BattleKilledMonster(43, kBoss, -1, 5, 0);
    EXPECT_EQ(R("BossKillSet"), (std::vector<int32_t>{47, 43}));
    EXPECT_EQ(R("BossWeaponKillerSet"), (std::vector<int32_t>{5, 9}));
    EXPECT_EQ(R("BossDiseaseKillerSet"), std::vector<int32_t>{5}) << "no friend below 1";
    EXPECT_EQ(R("BossMonsterKillCount")[0], 2);
    EXPECT_TRUE(R("MonsterKillVarCount").empty()) << "no look: no variation record";
}

TEST_F(TaskRecordsTest, SpeciesTasksUnlockAndGiveMonstersOnce) {
    store->Try([&] { store->BattleKilledMonster(3, kWild, 0, 1, 0); });
    Frames(3);
    const CollectData::Info& info = store->data->collect.infos["3"];
    // The entry is the task's index in the species table, not its no, which is 1 for all three
    // tasks.
    EXPECT_EQ(info.taskHistory, std::vector<int32_t>{1}) << "the unlock at one wild kill";
    EXPECT_EQ(info.status, CollectData::Info::Status::Unlocked);
    EXPECT_TRUE(store->data->monster.pendingMonsters.empty());
    store->Try([&] { store->BattleKilledMonster(3, kWild, 0, 1, 0); });
    store->Try([&] { store->BattleKilledMonster(3, kWild, 0, 1, 0); });
    Frames(4);
    // The second kill meets task 0 at a count of 2, the third meets task 2 at 3, and they are
    // appended in the order met.
    EXPECT_EQ(store->data->collect.infos["3"].taskHistory, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(store->data->collect.infos["3"].freshTasks, 3);
    ASSERT_EQ(store->data->monster.pendingMonsters.size(), 1u) << "the variant look's task gives no monster";
    EXPECT_EQ(store->data->monster.pendingMonsters[0].monster.id, 3);
    EXPECT_EQ(store->data->monster.pendingMonsters[0].monster.loyalty, 5);
    store->BattleKilledMonster(3, kWild, 0, 1, 0);
    EXPECT_EQ(store->data->collect.infos["3"].taskHistory.size(), 3u) << "achieved once";
    EXPECT_TRUE(store->IsTaskOfTypeAchieved(3, SpeciesTask::Type::UNLOCK));
    EXPECT_FALSE(store->IsTaskOfTypeAchieved(4, SpeciesTask::Type::UNLOCK));
}

TEST_F(TaskRecordsTest, PositionsOutsideTheirRecordsRangeAreRefused) {
    constexpr int32_t kAttributes = RecordPositions::kHighestAttributeTotal;
    struct Case {
        const char* name;
        int32_t pos;
        bool taken;
    };
    const Case cases[] = {
        {"Kills", -1, false},
        {"Kills", kSpecies + 1, false},
        {"Kills", 1 << 30, false},
        {"Kills", kSpecies, true},
        {"Kills", 0, true},
        // Kept by attribute total, not by species.
        {"MonsterCountOfAttributeCount", kSpecies + 10, true},
        {"MonsterCountOfAttributeCount", kAttributes, true},
        {"MonsterCountOfAttributeCount", kAttributes + 1, false},
        {"MonsterCountOfAttributeCount", -1, false},
    };
    for (const Case& c : cases) {
        // Both bags are emptied, since a longer record left by an earlier row would hide whether
        // this position was taken.
        store->data->task.records.clear();
        store->data->dailyTask.records.clear();
        store->RecordTaskData(c.name, 1, Merge::COUNT, c.pos);
        // A taken position makes the record exactly one longer than the position; a refused one
        // must not even create it.
        EXPECT_EQ(store->GetRecordDataCount(c.name), c.taken ? c.pos + 1 : 0) << c.name << " " << c.pos;
        EXPECT_EQ(store->DailyTask().TryGetRecord(c.name) != nullptr, c.taken) << c.name << " " << c.pos;
    }
}

TEST_F(TaskRecordsTest, TheDailyDrawReachesEveryTaskOfATier) {
    std::set<int32_t> easy;
    std::set<int32_t> normal;
    // Enough draws to make a miss negligible: if the five easy tasks are equally likely, the
    // chance that one never comes up is about 5 times 0.8 to the 200th, or 2e-19.
    for (int i = 0; i < 200; ++i) {
        store->GenTodayTasks();
        ASSERT_EQ(store->data->todayDailyTasks.size(), 3u);
        // Today's entries are indexes into their tier, in the order easy, normal, hard, and not
        // the ids 100, 200 or 300.
        easy.insert(store->data->todayDailyTasks[0]);
        normal.insert(store->data->todayDailyTasks[1]);
        EXPECT_EQ(store->data->todayDailyTasks[2], 0);
    }
    EXPECT_EQ(easy, (std::set<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(normal, (std::set<int32_t>{0, 1}));
}

TEST_F(TaskRecordsTest, StoredDailyTasksThatNoLongerFitAreDrawnAgainAtLogin) {
    // Wrong in two ways: two entries where three tiers need three, and both outside their tier.
    store->data->todayDailyTasks = {9, -3};
    store->Save();
    Restart();
    const std::vector<int32_t>& today = store->data->todayDailyTasks;
    ASSERT_EQ(today.size(), 3u);
    EXPECT_TRUE(today[0] >= 0 && today[0] < 5);
    EXPECT_TRUE(today[1] >= 0 && today[1] < 2);
    // Valid indexes alone are not enough. The login must also register the drawn tasks, or no
    // record would ever meet them.
    EXPECT_TRUE(store->DailyTask().HasChecker("Easy"));
    EXPECT_TRUE(store->DailyTask().HasChecker("Hard"));
}

TEST_F(TaskRecordsTest, ADailyTaskPaysAtOnceInTheHubAndAtSettlementInARun) {
    RunRewards run;
    DataManager::SetPresenter(&run);
    const int32_t medals = store->data->medal;
    store->inGame = true;
    // With no position given the count goes to position 0, where the daily tasks look.
    store->RecordTaskData("Easy", 1, Merge::COUNT);
    EXPECT_EQ(store->data->medal, medals) << "nothing paid during the run";
    EXPECT_EQ(run.given.size(), 1u) << "handed to the run";
    EXPECT_EQ(store->data->dailyTask.achieved.size(), 1u);

    // A fresh draw and registration let an easy task be met a second time. This happens with
    // inGame still set, so the single run reward checked below also shows that registering met
    // nothing by itself.
    store->GenTodayTasks();
    store->RegistDailyTasks();
    store->inGame = false;
    store->Try([&] { store->RecordTaskData("Easy", 1, Merge::COUNT); });
    Frames(3);
    EXPECT_EQ(store->data->medal, medals + 5) << "paid in the hub";
    // The hub pays the account directly and leaves the presenter out of it.
    EXPECT_EQ(run.given.size(), 1u);
    store->RecordTaskData("Normal", 1, Merge::COUNT);
    EXPECT_EQ(store->data->medal, medals + 5) << "a tier without a reward gives none";
}

TEST_F(TaskRecordsTest, RecordsDiscoveriesAchievementsAndPendingMonstersSurviveSaveRestartAndCheckpoint) {
    // These calls bypass the queue, so it is the checkpoint below that must carry their results to
    // disk.
    for (int i = 0; i < 2; ++i) store->BattleKilledMonster(3, kWild, 1, 1, 0);
    EXPECT_TRUE(store->BattleDiscoverAbility(2));
    auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    save->totalFloor = 3;
    store->BackupGameSave(save, nullptr);
    Restart();
    EXPECT_EQ(R("MonsterKillCount")[3], 2);
    // Two kills meet the unlock and then the monster task; the third task needs three and is still
    // open.
    EXPECT_EQ(store->data->collect.infos["3"].taskHistory, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(store->data->collect.infos["3"].killedVariations, std::vector<int32_t>{1});
    EXPECT_EQ(store->data->collect.abCollects["2"].status, CollectData::Ability::Status::New);
    ASSERT_EQ(store->data->monster.pendingMonsters.size(), 1u);
    store->BattleKilledMonster(3, kWild, 1, 1, 0);
    // The monster task's condition still holds at three kills, so only the restored history keeps
    // it from giving a second monster.
    EXPECT_EQ(store->data->monster.pendingMonsters.size(), 1u) << "no task is met twice after the restart";

    bool settled = false;
    // The run's save was made by the store before the restart and is settled by the new one, so it
    // must not depend on the old instance.
    store->FinishGame(0, save, nullptr, 0, [&](auto) { settled = true; });
    ASSERT_TRUE(settled);
    Restart();
    EXPECT_EQ(store->GetMaxTotalFloor(), 3) << "the highest floor reaches the file";
}

TEST_F(TaskRecordsTest, TheLoginTakesTheRegisteredBlessingSettings) {
    MonsterBlessSetting authored;
    authored.maxIntimacy = 77;
    engine::EventQueue::Instance().SetModel(authored);
    Restart();
    EXPECT_EQ(DataManager::monsterBlessSetting.maxIntimacy, 77);
    // The event queue keeps the model after the test, and a later login would take 77 again.
    // TearDown resets only the copy held by DataManager.
    engine::EventQueue::Instance().SetModel(MonsterBlessSetting{});
    DataManager::monsterBlessSetting = MonsterBlessSetting{};
}

TEST_F(TaskRecordsTest, AnAccountWithOutOfRangeEntriesLogsInAndSkipsThem) {
    // One key is no number and the other lies far past the known abilities; neither may stop the
    // login, whose success Restart asserts.
    store->data->collect.abCollects["x7"].status = CollectData::Ability::Status::New;
    store->data->collect.abCollects["99999"].status = CollectData::Ability::Status::Discover;
    // The history holds indexes into the species' tasks, of which there are three, so -4 and 77
    // must not be used to look one up.
    store->data->collect.infos["3"].taskHistory = {-4, 77};
    store->data->task.records["MonsterKillCount"].record = {2147483647};
    store->Save();
    Restart();
    store->BattleKilledMonster(3, kWild, 0, 1, 0);
    EXPECT_EQ(R("MonsterKillCount")[0], 2147483647) << "a count at the edge saturates";
}

} // namespace
} // namespace game::testing
