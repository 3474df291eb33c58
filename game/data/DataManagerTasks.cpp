// The account's task rules: the lifetime and daily record engines, the
// species' collection tasks, the daily tasks and the run's kill records.
#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/EventQueue.h"
#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/data/RecordPositions.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/DataManagerSetting.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

bool Holds(const std::vector<int32_t>& values, int32_t v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

using AbilityStatus = CollectData::Ability::Status;
using UnlockAbilityTask = Settings::AbilitySetting::UnlockAbilityTask;

// The record names a kill writes, made once so a kill allocates nothing.
struct KillRecords {
    const std::string baby = "BabyMonsterKillCount";
    const std::string wild = "WildMonsterKillCount";
    const std::string elite = "EliteMonsterKillCount";
    const std::string boss = "BossMonsterKillCount";
    const std::string bossSet = "BossKillSet";
    const std::string weaponKillers = "BossWeaponKillerSet";
    const std::string diseaseKillers = "BossDiseaseKillerSet";
    const std::string all = "MonsterKillCount";
    const std::string variations = "MonsterKillVarCount";
};
// Built on the first call and shared by all later ones; callers may keep pointers to the names, as
// BattleKilledMonster does.
const KillRecords& Kills() {
    static const KillRecords names;
    return names;
}

// Species ids that BattleKilledMonster compares: a boss kill of 47 also writes its killers to
// BossWeaponKillerSet, and one of 43 to BossDiseaseKillerSet.
constexpr int32_t kWeaponBoss = 47;
constexpr int32_t kDiseaseBoss = 43;

} // namespace

// The data source and owner of the two engines.
class DataManager::TaskBook : public TaskSystem::DataSource, public TaskSystem::Owner {
public:
    explicit TaskBook(DataManager& store) : store(store) {}

    // An engine over the store's records, with the store's book.
    static std::unique_ptr<TaskSystem> MakeEngine(DataManager& store) {
        // Both engines share one book, made by whichever engine is asked for first. The methods
        // below tell the engines apart by address.
        if (!store.taskBook_) store.taskBook_ = std::make_unique<TaskBook>(store);
        auto engine = std::make_unique<TaskSystem>();
        // The engine is given plain pointers while the store keeps ownership, so the book has to
        // outlive both engines.
        engine->dataSource = store.taskBook_.get();
        engine->owner = store.taskBook_.get();
        return engine;
    }

    // An engine still being built is not yet held by the store and would get nullptr here, as
    // would any foreign one.
    TaskData* GetData(TaskSystem& system) override {
        if (&system == store.task_.get()) return &store.data->task;
        if (&system == store.dailyTask_.get()) return &store.data->dailyTask;
        return nullptr;
    }

    // An ability unlock counts as achieved by its status in the collection, not by the achieved
    // list; other tasks are looked up by id in the list of their own engine.
    bool IsTaskAchieved(const TaskSystem::Task& task, TaskSystem& system) override {
        if (&system == store.task_.get()) {
            if (const Unlock* unlock = UnlockOf(task)) {
                const auto it = store.data->collect.abCollects.find(unlock->key);
                return it != store.data->collect.abCollects.end() && it->second.status == AbilityStatus::Unlocked;
            }
            return Holds(store.data->task.achieved, task.id);
        }
        if (&system == store.dailyTask_.get()) return Holds(store.data->dailyTask.achieved, task.id);
        return false;
    }

    // Stores the achievement where IsTaskAchieved will look for it: the ability collection for
    // unlocks, the achieved list for the rest. Daily tasks are also paid here.
    void TaskAchieved(const TaskSystem::Task& task, TaskSystem& system) override {
        if (&system == store.task_.get()) {
            if (const Unlock* unlock = UnlockOf(task)) {
                const int32_t idx = unlock->idx;
                if (idx < 0) return;  // the asset check names such a task
                DataPresenter* presenter = DataManager::Presenter();
                // CollectAbility stands first in the condition so that it runs even without a
                // presenter; the presenter only decides whether the success is shown.
                if (store.CollectAbility(idx, AbilityStatus::Unlocked) && presenter)
                    presenter->ShowTask(task.description, 0, 0);
                return;
            }
            store.data->task.achieved.push_back(task.id);
            return;
        }
        if (&system != store.dailyTask_.get()) return;
        // Listed before it is paid, so if the payment leads to another check, the task already
        // counts as achieved and is not paid twice.
        store.data->dailyTask.achieved.push_back(task.id);
        PayDaily(task);
    }

    // An unlock task registered by the ability that holds it: the ability it
    // unlocks is found once, not at every check.
    void Pair(const UnlockAbilityTask& task, int32_t holder) { owners_[&task] = Unlocking(task, holder); }
    void Forget() { owners_.clear(); }

private:
    struct Unlock {
        int32_t idx = -1;  // the ability unlocked; -1 none
        std::string key;   // its collection key
    };

    // The ability the task names, else the one that holds it.
    static Unlock Unlocking(const UnlockAbilityTask& task, int32_t holder) {
        const auto setting = GameSetting::instance();
        Unlock unlock;
        // An ability named by the task wins over the holder. The holder is also used when the
        // settings are not there, and may be -1.
        unlock.idx = setting && task.ability.get() ? setting->GetAbilityIndex(task.ability.get()) : holder;
        unlock.key = std::to_string(unlock.idx);
        return unlock;
    }

    // The unlock of an ability unlock task, paired on first sight when it
    // was registered another way; none for any other task.
    const Unlock* UnlockOf(const TaskSystem::Task& task) {
        // The returned pointer refers into the map. Later insertions leave it valid, but Forget
        // does not.
        const auto it = owners_.find(&task);
        if (it != owners_.end()) return &it->second;
        const auto* unlock = dynamic_cast<const UnlockAbilityTask*>(&task);
        if (!unlock) return nullptr;
        // No holder is known on this path, so a task that names no ability gets index -1 and
        // TaskAchieved leaves it alone.
        return &owners_.emplace(&task, Unlocking(*unlock, -1)).first->second;
    }

    std::unordered_map<const TaskSystem::Task*, Unlock> owners_;

    // The tier's reward: at once in the hub, at the run's settlement in a run.
    void PayDaily(const TaskSystem::Task& task) {
        const DailyTaskSetting& daily = GetDailyTaskSetting();
        const std::vector<int32_t>& today = store.data->todayDailyTasks;
        const auto is = [&](const std::vector<std::shared_ptr<TaskSystem::Task>>& tier, size_t at) {
            // Slots can be missing, -1 or past a tier that has shrunk, so the index is tested
            // before it is used.
            if (today.size() <= at || today[at] < 0 || static_cast<size_t>(today[at]) >= tier.size()) return false;
            // Compared by address, since the engine was given the setting's own task objects. If
            // today is 2, 0, 1, the easy reward goes to easyTasks[2] and to no other easy task.
            return tier[static_cast<size_t>(today[at])].get() == &task;
        };
        std::shared_ptr<GameData::Save::Reward> reward;
        if (is(daily.easyTasks, 0)) reward = daily.easyReward;
        else if (is(daily.normalTasks, 1)) reward = daily.normalReward;
        else if (is(daily.hardTasks, 2)) reward = daily.hardReward;
        else return;
        if (!reward) return;
        if (!store.inGame) {
            store.DistributeOutput(*reward, 0, 0, true, engine::Localization::Instance().Get("100545"));
        } else if (DataPresenter* presenter = DataManager::Presenter()) {
            presenter->GiveRunReward(*reward);
        }
    }

    DataManager& store;
};

DataManager::DataManager() { inLoadingAD.autoSync = true; }
// Defined after TaskBook so that the class is complete where the owned book is destroyed.
DataManager::~DataManager() = default;

// The engine is made on first use, and with it the shared book, so code that touches taskBook_
// directly must call this first.
TaskSystem& DataManager::task() {
    if (!task_) task_ = TaskBook::MakeEngine(*this);
    return *task_;
}

TaskSystem& DataManager::DailyTask() {
    if (!dailyTask_) dailyTask_ = TaskBook::MakeEngine(*this);
    return *dailyTask_;
}

namespace {

// The registry's instance of a record authored on the data manager's
// settings, published from them on first use.
template <class Record>
const Record& Published(Record DataManagerSetting::*field) {
    engine::EventQueue& registry = engine::EventQueue::Instance();
    // The settings are read only while the registry has no such record. If they cannot be loaded,
    // a default record is published, and later calls return that one without trying again.
    if (!registry.HasModel<Record>()) {
        Record authored;
        if (const auto setting = engine::Resources::Load<DataManagerSetting>(DataManagerSetting::kResourcePath))
            authored = (*setting).*field;
        registry.SetModel(authored);
    }
    return registry.Model<Record>();
}

} // namespace

const DailyTaskSetting& DataManager::GetDailyTaskSetting() { return Published(&DataManagerSetting::dailyTaskSetting); }

const MonsterBlessSetting& DataManager::GetMonsterBlessSetting() {
    return Published(&DataManagerSetting::monsterBlessSetting);
}

const SevenDaySignInSetting& DataManager::GetSevenDaySignInSetting() {
    return Published(&DataManagerSetting::sevenDaySignInSetting);
}

const TurntableGameSetting& DataManager::GetTurntableGameSetting() {
    return Published(&DataManagerSetting::turntableGameSetting);
}

// Writes one value to both the lifetime and the daily records, then runs the species checkers
// waiting on that name. Other code records through here so that both engines stay in step.
void DataManager::RecordTaskData(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos,
                                 bool notify) {
    // The two enumerations share their numbers.
    const auto rule = static_cast<TaskSystem::RecordMergeType>(merge);
    // Checked before either engine is touched, so a refused position changes neither set of
    // records.
    if (!RecordPositions::Allows(name, pos)) {
        engine::Log::Warning("record " + name + " refused position " + std::to_string(pos));
        return;
    }
    // The result is kept until the daily record is written as well, because a checker may itself
    // record more data. Only a change in the lifetime record wakes the species checkers.
    const bool changed = task().Record(name, value, rule, pos);
    DailyTask().Record(name, value, rule, pos);
    if (changed) InvokeTaskChecker(name, notify);
}

void DataManager::TryRecordTaskData(const std::string& name, int32_t value, RecordMergeType merge,
                                    std::function<void()> callback) {
    // Name and value are captured by copy, so the action does not depend on the caller's
    // variables. It records at position 0 and shows any achievement.
    Try([this, name, value, merge] { RecordTaskData(name, value, merge, 0, true); }, std::move(callback));
}

void DataManager::TryClearRecordTaskData(const std::string& name) {
    Try([this, name] { ClearRecordTaskData(name); });
}

// Empties the values but keeps the entry under its name. True means the record exists, even if it
// was already empty; no checkers run, and the daily records are untouched.
bool DataManager::ClearRecordTaskData(const std::string& name) {
    const auto it = data->task.records.find(name);
    if (it == data->task.records.end()) return false;
    it->second.record.clear();
    return true;
}

// The number of stored values, not their sum. A missing name gives 0 and is not created, unlike in
// GetRecord below.
int32_t DataManager::GetRecordDataCount(const std::string& name) const {
    const auto it = data->task.records.find(name);
    return it == data->task.records.end() ? 0 : static_cast<int32_t>(it->second.record.size());
}

// Creates an empty record when the name is new, so merely asking changes the save data.
TaskData::Record& DataManager::GetRecord(const std::string& name) { return data->task.records[name]; }

const TaskData::Record* DataManager::TryGetRecord(const std::string& name) { return task().TryGetRecord(name); }

// Reads only the first position, and never returns less than 1, so a new account starts at floor
// 1.
int32_t DataManager::GetMaxTotalFloor() const {
    const auto it = data->task.records.find("HighestFloorMax");
    if (it == data->task.records.end() || it->second.record.empty()) return 1;
    return std::max(1, it->second.record.front());
}

// Puts the open ability unlocks into the lifetime engine and the open species tasks into
// taskCheckers. The daily tasks are registered separately by RegistDailyTasks.
void DataManager::RegistTasks() {
    const auto setting = GameSetting::instance();
    if (setting) {
        for (const auto& [key, entry] : data->collect.abCollects) {
            if (entry.status != AbilityStatus::New && entry.status != AbilityStatus::Discover) continue;
            int32_t idx = -1;
            try {
                // A key that is no number, or too large for an int, throws; only that entry is
                // skipped and the others still register.
                idx = std::stoi(key);
            } catch (const std::exception&) {
                engine::Log::Warning("ability collection key " + key + " is not an index; skipped");
                continue;
            }
            const auto ability = setting->GetAbility(idx);
            if (!ability) {
                engine::Log::Warning("ability collection key " + key + " is past the ability map; skipped");
                continue;
            }
            // Only the first unlock task of an ability is registered.
            if (ability->unlockTask.empty() || !ability->unlockTask.front()) continue;
            // Must come before the next line: this call makes the book if there is none yet.
            TaskSystem& lifetime = task();
            // Paired before it is added, so a check made while adding already finds the holder.
            // Otherwise UnlockOf would pair the task with -1.
            taskBook_->Pair(*ability->unlockTask.front(), idx);
            lifetime.AddTask(ability->unlockTask.front());
        }
    }
    // Species ids start at 1, so the count itself is the last id.
    for (int32_t id = 1; id <= MonsterBook::Count(); ++id) RegistTask(id);
}

// Adds one checker for each open task of the species, filed under the record name the task reads.
// Calling it twice adds checkers twice, but the test inside them keeps a task from being achieved
// again.
void DataManager::RegistTask(int32_t speciesId) {
    const MonsterFacts* species = MonsterBook::Of(speciesId);
    if (!species || !species->available) return;
    for (size_t i = 0; i < species->tasks.size(); ++i) {
        const MonsterStart::Task& t = species->tasks[i];
        // The position in the species' list is what the history stores, so reordering those tasks
        // would change the meaning of existing saves.
        const auto n = static_cast<int32_t>(i);
        if (t.no <= 0 || t.abstruct || IsTaskAchieved(speciesId, n)) continue;
        // What a check reads is taken once: a kill runs every checker of its records.
        const auto condition = static_cast<TaskSystem::Task::Condition::Type>(t.condition);
        taskCheckers[t.name].push_back(std::make_shared<const SpeciesChecker>(
            [this, speciesId, n, condition, value = t.value](bool notify, const TaskData::Record* record) {
                // The condition first: most checks fail on it, and it reads no collection entry.
                if (!TaskSystem::CheckCondition(record, condition, value) || IsTaskAchieved(speciesId, n))
                    return false;
                TaskAchieved(speciesId, n, notify);
                return true;
            }));
    }
}

// Takes the tasks out of the engines and leaves the records and achievements in the data, so
// RegistTasks and RegistDailyTasks can rebuild from them.
void DataManager::UnregistTasks() {
    taskCheckers.clear();
    // The pairs go before the tasks do. A pair left behind could match a new task placed at the
    // same address.
    if (taskBook_) taskBook_->Forget();
    task().ClearTasks();
    DailyTask().ClearTasks();
}

void DataManager::InvokeTaskChecker(const std::string& record, bool notify) {
    const auto it = taskCheckers.find(record);
    if (it == taskCheckers.end()) return;
    RunCheckers(record, it->second, notify);
}

void DataManager::RunCheckers(const std::string& record, const std::vector<std::shared_ptr<const SpeciesChecker>>& list,
                              bool notify) {
    // By index, each checker held while it runs: what it records may run
    // others, add checkers or create records, so the record is found again
    // after a task was achieved.
    const TaskData::Record* found = task().TryGetRecord(record);
    // The size is read again on each pass, so a checker added to this list by a running one also
    // gets its turn.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::shared_ptr<const SpeciesChecker> check = list[i];
        if ((*check)(notify, found)) found = task().TryGetRecord(record);
    }
}

void DataManager::CheckAllTasks() {
    // Runs every checker whether or not its record has just changed, which catches tasks whose
    // condition was already met when they were registered.
    for (auto& [name, list] : taskCheckers) RunCheckers(name, list, true);
    task().CheckAll();
    DailyTask().CheckAll();
}

// Tells whether the condition holds now, from the lifetime records. It neither looks at the
// history nor marks anything as achieved.
bool DataManager::CheckTask(int32_t speciesId, int32_t n) {
    const MonsterFacts* species = MonsterBook::Of(speciesId);
    if (!species || n < 0 || static_cast<size_t>(n) >= species->tasks.size()) return false;
    const MonsterStart::Task& t = species->tasks[static_cast<size_t>(n)];
    return task().CheckCondition(t.name, static_cast<TaskSystem::Task::Condition::Type>(t.condition), t.value);
}

// A species without a collection entry has achieved nothing, and the lookup does not create one.
bool DataManager::IsTaskAchieved(int32_t speciesId, int32_t n) const {
    const auto it = data->collect.infos.find(std::to_string(speciesId));
    return it != data->collect.infos.end() && Holds(it->second.taskHistory, n);
}

bool DataManager::IsTaskOfTypeAchieved(int32_t speciesId, MonsterStart::Task::Type type) const {
    const MonsterFacts* species = MonsterBook::Of(speciesId);
    if (!species) return false;
    // The first task of the type decides; later ones of the same type are not looked at.
    for (size_t i = 0; i < species->tasks.size(); ++i)
        if (species->tasks[i].type == type) return IsTaskAchieved(speciesId, static_cast<int32_t>(i));
    return false;
}

bool DataManager::IsMonsterTaskAchieved(const engine::Template* species, MonsterStart::Task::Type type) const {
    const auto setting = GameSetting::instance();
    // 0 stands for no species here, which works because ids start at 1.
    const int id = setting && species ? setting->GetMonsterId(species) : 0;
    return id > 0 && IsTaskOfTypeAchieved(id, type);
}

// Writes the achievement down, then carries out its effects. It does not test for repeats: callers
// must ask IsTaskAchieved first, or the history gets a second entry and the reward comes again.
void DataManager::TaskAchieved(int32_t speciesId, int32_t n, bool notify) {
    const MonsterFacts* species = MonsterBook::Of(speciesId);
    if (!species || n < 0 || static_cast<size_t>(n) >= species->tasks.size()) return;
    const MonsterStart::Task& t = species->tasks[static_cast<size_t>(n)];
    CollectData::Info& info = data->collect.infos[std::to_string(speciesId)];
    // Written before the effects below, because unlocking or inserting a monster may record data
    // and run checkers, which must find this task already done.
    info.taskHistory.push_back(n);
    // A clamped sum, so the counter of unseen tasks stops at its limit instead of overflowing.
    info.freshTasks = ClampedSum(info.freshTasks, 1);
    if (!t.abstruct) {
        using Type = MonsterStart::Task::Type;
        if (t.type == Type::UNLOCK) {
            UnlockMonster(speciesId, notify);
            SendTEventLater("ON_COLLECT_MON_ID", {{"id", std::to_string(speciesId)}});
            // The count is read after UnlockMonster has run, so it reflects the collection as that
            // call left it.
            SendTEventLater("ON_COLLECT_MON_COUNT", {{"count", std::to_string(GetCollectedMonCount())}});
        } else if (t.type == Type::REWARDED && t.variation == 0) {
            // Only a REWARDED task of variation 0 gives a monster, handed over through the pending
            // list. Other variations are just noted in the history.
            auto& texts = engine::Localization::Instance();
            MonsterData::PendingMonster pending;
            pending.monster = GenNewMonster(speciesId, 0, t.loyalty);
            pending.text = t.title.empty() ? texts.Get("100254") : "[" + texts.Get(t.title) + "]" + texts.Get("100254");
            InsertPendingMonster(pending);
        }
    }
    // With notify off only the message is left out; the history, unlock and pending monster above
    // still take place.
    if (notify && !t.description.empty()) {
        if (DataPresenter* presenter = Presenter()) presenter->ShowTask(t.description, speciesId, t.variation);
    }
}

// Starts a new day: replaces the whole daily record, achievements included, and draws one index
// for each tier in the order easy, normal, hard. The engine keeps its old tasks until
// RegistDailyTasks is called.
void DataManager::GenTodayTasks() {
    const DailyTaskSetting& daily = GetDailyTaskSetting();
    data->dailyTask = TaskData{};
    data->todayDailyTasks.clear();
    // Every task of a tier can be drawn, its last one too.
    for (const auto* tier : {&daily.easyTasks, &daily.normalTasks, &daily.hardTasks})
        data->todayDailyTasks.push_back(tier->empty() ? 0 : engine::Random::Range(0, static_cast<int>(tier->size())));
}

// Loads the three drawn tasks into the daily engine. The engine is cleared first, so a repeated
// call does not add them twice.
void DataManager::RegistDailyTasks() {
    const DailyTaskSetting& daily = GetDailyTaskSetting();
    DailyTask().ClearTasks();
    std::vector<int32_t>& today = data->todayDailyTasks;
    const std::vector<std::shared_ptr<TaskSystem::Task>>* tiers[] = {&daily.easyTasks, &daily.normalTasks,
                                                                     &daily.hardTasks};
    // Brings a stored list of any length to three slots. A list holding just 1 becomes 1, -1, -1,
    // and each -1 is then drawn anew if its tier has tasks.
    if (today.size() > 3) today.resize(3);
    for (size_t at = 0; at < 3; ++at) {
        const auto& tier = *tiers[at];
        if (today.size() <= at) today.push_back(-1);
        if (tier.empty()) continue;
        // A stored index the tiers no longer hold (settings changed, or an
        // edited save) is drawn again rather than failing the login.
        if (today[at] < 0 || static_cast<size_t>(today[at]) >= tier.size()) {
            engine::Log::Warning("today's daily task " + std::to_string(today[at]) + " is past its tier; drawn again");
            today[at] = engine::Random::Range(0, static_cast<int>(tier.size()));
        }
        // The engine shares the setting's own object rather than a copy; PayDaily recognises the
        // task by that address. An empty entry in the tier is skipped.
        if (const auto& chosen = tier[static_cast<size_t>(today[at])]) DailyTask().AddTask(chosen);
    }
}

// Turns one kill into records. In the count records position 0 holds the total and the position
// equal to the species id holds that species' share, so each count is written twice.
void DataManager::BattleKilledMonster(int32_t id, int32_t type, int32_t var, int32_t player, int32_t friendId) {
    battleKills = ClampedSum(battleKills, 1);
    const KillRecords& k = Kills();
    const std::string* key = nullptr;
    switch (static_cast<MonsterControllerTypes::Type>(type)) {
    case MonsterControllerTypes::Type::Baby: key = &k.baby; break;
    case MonsterControllerTypes::Type::Wild: key = &k.wild; break;
    case MonsterControllerTypes::Type::Elite: key = &k.elite; break;
    case MonsterControllerTypes::Type::Boss:
        RecordTaskData(k.bossSet, id, RecordMergeType::SET, 0, true);
        // For these two bosses the killers are kept as well: the player, and the friend when the
        // id is above 0.
        if (id == kWeaponBoss || id == kDiseaseBoss) {
            const std::string& killers = id == kWeaponBoss ? k.weaponKillers : k.diseaseKillers;
            RecordTaskData(killers, player, RecordMergeType::SET, 0, true);
            if (friendId > 0) RecordTaskData(killers, friendId, RecordMergeType::SET, 0, true);
        }
        key = &k.boss;
        break;
    default: break;
    }
    if (key) {
        // Killing boss 47 records 1 in BossMonsterKillCount at position 0 and 1 at position 47;
        // MonsterKillCount below gets the same two. A type not listed in the switch reaches only
        // MonsterKillCount.
        RecordTaskData(*key, 1, RecordMergeType::COUNT, 0, true);
        RecordTaskData(*key, 1, RecordMergeType::COUNT, id, true);
    }
    RecordTaskData(k.all, 1, RecordMergeType::COUNT, 0, true);
    RecordTaskData(k.all, 1, RecordMergeType::COUNT, id, true);
    // A negative variation or an unknown species stops here, before the next line would create a
    // collection entry for it.
    if (var < 0 || !MonsterBook::Of(id)) return;
    CollectData::Info& info = data->collect.infos[std::to_string(id)];
    // Each variation is kept once, so the size of this list is the number of different variations
    // killed.
    if (!Holds(info.killedVariations, var)) info.killedVariations.push_back(var);
    RecordTaskData(k.variations, 1, RecordMergeType::COUNT, 0, true);
    // OVERRIDE because the value is already the full number, not an increment. Killing variations
    // 0, 0 and 2 in turn writes 1, 1 and 2 at the species' position.
    RecordTaskData(k.variations, static_cast<int32_t>(info.killedVariations.size()), RecordMergeType::OVERRIDE, id,
                   true);
}

} // namespace game
