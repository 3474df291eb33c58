#pragma once
#include <cstdint>
#include <functional>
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

    DataSource* dataSource = nullptr;
    Owner* owner = nullptr;

    // Registers a task; one already achieved, or met at once, keeps no checker.
    void AddTask(const std::shared_ptr<Task>& task);
    // Merges value into the record at pos; true when the record changed (its checkers then ran).
    bool Record(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos = 0);
    // The record by name; none when it does not exist.
    const TaskData::Record* TryGetRecord(const std::string& name);
    // Removes the record; true when it existed. Its checkers stay.
    bool Clear(const std::string& name);
    bool HasChecker(const std::string& name) const { return checkers.count(name) > 0; }
    void ClearTasks();
    void CheckAll();
    bool CheckCondition(const Task::Condition& condition);

private:
    using Checker = std::function<bool()>;
    TaskData::Record& GetRecord(const std::string& name);
    void InvokeChecker(const std::string& name);
    // Runs a checker list from its first entry, dropping those that answer true.
    static void Walk(std::vector<Checker>& list);
    bool Check(const std::shared_ptr<Task>& task);

    std::map<std::string, std::vector<Checker>> checkers;
    std::vector<std::shared_ptr<Task>> tasks;
};

} // namespace game
