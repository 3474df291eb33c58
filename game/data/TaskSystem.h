#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/TaskData.h"
#include "game/data/TaskSystemTypes.h"

namespace game {

// Named integer records merged by rule, and tasks whose conditions read them:
// a task whose conditions hold is told to the owner once. The records live in
// the data source's TaskData, so they persist with whoever holds it.
class TaskSystem : public TaskSystemTypes {
public:
    class DataSource {
    public:
        virtual ~DataSource() = default;
        virtual TaskData* GetData(TaskSystem& system) = 0;
        virtual bool IsTaskAchieved(const Task& task, TaskSystem& system) = 0;
    };
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void TaskAchieved(const Task& task, TaskSystem& system) = 0;
    };

    // Past this a position is refused: a record never grows to a hostile length.
    static constexpr int32_t kDefaultMaxPosition = 65535;

    DataSource* dataSource = nullptr;
    Owner* owner = nullptr;
    // The highest position a record takes (the account bounds each of its
    // records further, by kind).
    int32_t maxPosition = kDefaultMaxPosition;

    // Registers a task; one already achieved, or met at once, keeps no checker.
    void AddTask(const std::shared_ptr<Task>& task);
    // Merges value into the record at pos; true when the record changed (its
    // checkers then ran). A negative pos, or one past maxPosition, is refused:
    // nothing is created or changed.
    bool Record(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos = 0);
    // The record by name; none when it does not exist. "DiscoverAbilityCount"
    // is computed for every engine: one entry, the abilities of the account's
    // collection that are discovered or unlocked.
    const TaskData::Record* TryGetRecord(const std::string& name);
    // Removes the record; true when it existed. Its checkers stay.
    bool Clear(const std::string& name);
    bool HasChecker(const std::string& name) const { return checkers.count(name) > 0; }
    void ClearTasks();
    void CheckAll();
    bool CheckCondition(const Task::Condition& condition);
    // The progress of condition n of the task for display: where the record
    // stands and what the condition requires; true when it holds. A
    // condition past the task's is 0 of 0 and false.
    bool GetProcess(const Task& task, int32_t& current, int32_t& require, int32_t n = 0);
    // The same for a condition kept elsewhere (a species' task).
    bool CheckCondition(const std::string& record, Task::Condition::Type type, const std::vector<int32_t>& value);
    // The same on a record already found (none: it does not exist).
    static bool CheckCondition(const TaskData::Record* found, Task::Condition::Type type,
                               const std::vector<int32_t>& value);

private:
    // A task's checker; the id tells it apart while lists change under a walk.
    struct Checker {
        uint64_t id = 0;
        std::weak_ptr<Task> task;
    };
    TaskData::Record& GetRecord(const std::string& name);
    void InvokeChecker(const std::string& name);
    // Runs the live checker list of a name from its first entry, dropping
    // those that answer true; checkers added meanwhile stay (and run when
    // the walk reaches them).
    void Walk(const std::string& name);
    bool Check(const std::shared_ptr<Task>& task);

    uint64_t nextCheckerId_ = 0;
    uint64_t erasures_ = 0;  // names removed from checkers, so walks look theirs up again
    TaskData::Record computed_;

    std::map<std::string, std::vector<Checker>> checkers;
    std::vector<std::shared_ptr<Task>> tasks;
};

} // namespace game
