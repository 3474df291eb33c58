#include "game/common/ClampedSum.h"
#include "game/data/TaskSystem.h"

#include <algorithm>

namespace game {

namespace {

bool Holds(const std::vector<int32_t>& values, int32_t v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

} // namespace

TaskData::Record& TaskSystem::GetRecord(const std::string& name) {
    static TaskData::Record none;  // no data source: records go nowhere
    TaskData* data = dataSource ? dataSource->GetData(*this) : nullptr;
    if (!data) {
        none.record.clear();
        return none;
    }
    return data->records[name];
}

const TaskData::Record* TaskSystem::TryGetRecord(const std::string& name) {
    TaskData* data = dataSource ? dataSource->GetData(*this) : nullptr;
    return data ? data->records.TryGet(name) : nullptr;
}

bool TaskSystem::Clear(const std::string& name) {
    TaskData* data = dataSource ? dataSource->GetData(*this) : nullptr;
    return data && data->records.erase(name);
}

bool TaskSystem::Record(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos) {
    std::vector<int32_t>& r = GetRecord(name).record;
    pos = std::max(pos, 0);
    const auto at = static_cast<size_t>(pos);
    const auto fill = [&](int32_t with) {
        while (r.size() < at) r.push_back(with);
        r.push_back(value);
    };
    bool changed = false;
    switch (merge) {
    case RecordMergeType::COUNT:
        if (at < r.size())
            r[at] = ClampedSum(r[at], value);
        else
            fill(0);
        changed = true;
        break;
    case RecordMergeType::MAX:
    case RecordMergeType::MIN:
        if (at >= r.size()) {
            fill(-1);
            changed = true;
        } else if (r[at] < 0) {
            r[at] = value;
            changed = true;
        } else if (merge == RecordMergeType::MAX ? value > r[at] : value < r[at]) {
            r[at] = value;
            changed = true;
        }
        break;
    case RecordMergeType::LIST:
        r.push_back(value);
        changed = true;
        break;
    case RecordMergeType::SET:
        if (!Holds(r, value)) {
            r.push_back(value);
            changed = true;
        }
        break;
    case RecordMergeType::OVERRIDE:
        if (at < r.size())
            r[at] = value;
        else
            fill(0);
        changed = true;
        break;
    case RecordMergeType::Dict:
    default: break;
    }
    if (changed) InvokeChecker(name);
    return changed;
}

bool TaskSystem::Check(const std::shared_ptr<Task>& task) {
    if (!task || (dataSource && dataSource->IsTaskAchieved(*task, *this))) return false;
    bool result = false;
    // Every condition is evaluated: there is no short cut.
    for (const Task::Condition& c : task->conditions) {
        const bool met = CheckCondition(c);
        switch (c.merge) {
        case Task::Condition::Merge::Override: result = met; break;
        case Task::Condition::Merge::And: result = result && met; break;
        case Task::Condition::Merge::Or: result = result || met; break;
        }
    }
    if (result && owner) owner->TaskAchieved(*task, *this);
    return result;
}

void TaskSystem::AddTask(const std::shared_ptr<Task>& task) {
    if (!task || std::find(tasks.begin(), tasks.end(), task) != tasks.end()) return;
    if (dataSource && dataSource->IsTaskAchieved(*task, *this)) return;
    tasks.push_back(task);
    if (Check(task)) return;
    const std::weak_ptr<Task> weak = task;
    for (const Task::Condition& c : task->conditions)
        checkers[c.record].emplace_back([this, weak] { return Check(weak.lock()); });
}

void TaskSystem::Walk(std::vector<Checker>& list) {
    // By index: a checker may record values that change other lists meanwhile.
    for (size_t i = 0; i < list.size();) {
        const Checker check = list[i];
        if (check())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void TaskSystem::InvokeChecker(const std::string& name) {
    const auto it = checkers.find(name);
    if (it == checkers.end()) return;
    // A checker may clear the tasks: walk a copy and write what is left back.
    std::vector<Checker> list = it->second;
    Walk(list);
    const auto again = checkers.find(name);
    if (again == checkers.end()) return;
    if (list.empty())
        checkers.erase(again);
    else
        again->second = std::move(list);
}

void TaskSystem::CheckAll() {
    std::vector<std::string> names;
    for (const auto& [name, list] : checkers) names.push_back(name);
    for (const std::string& name : names) {
        const auto it = checkers.find(name);
        if (it == checkers.end()) continue;
        std::vector<Checker> list = it->second;
        Walk(list);
        if (auto again = checkers.find(name); again != checkers.end()) again->second = std::move(list);
    }
    for (auto it = checkers.begin(); it != checkers.end();)
        it = it->second.empty() ? checkers.erase(it) : std::next(it);
}

void TaskSystem::ClearTasks() {
    checkers.clear();
    tasks.clear();
}

bool TaskSystem::CheckCondition(const Task::Condition& condition) {
    using Type = Task::Condition::Type;
    const TaskData::Record* found = TryGetRecord(condition.record);
    const std::vector<int32_t>& v = condition.value;
    switch (condition.type) {
    case Type::Exist: {
        if (v.empty()) return found != nullptr;
        if (!found) return false;
        const int32_t val = v[0];
        const int32_t need = v.size() > 1 ? v[1] : 1;
        int32_t n = 0;
        for (int32_t e : found->record)
            if (val < 0 || e == val) ++n;
        return n >= need;
    }
    case Type::Equals:
    case Type::GreaterThan:
    case Type::GreaterOrEqualsTo:
    case Type::LessThan:
    case Type::LessOrEquipsTo: {
        if (!found || found->record.empty() || v.empty()) return false;
        const size_t p = v.size() > 1 ? static_cast<size_t>(std::max(v[0], 0)) : 0;
        const int32_t target = v.size() > 1 ? v[1] : v[0];
        if (p >= found->record.size() || found->record[p] < 0) return false;
        const int32_t r = found->record[p];
        switch (condition.type) {
        case Type::Equals: return r == target;
        case Type::GreaterThan: return r > target;
        case Type::GreaterOrEqualsTo: return r >= target;
        case Type::LessThan: return r < target;
        default: return r <= target;
        }
    }
    case Type::Contains:
        return found && std::all_of(v.begin(), v.end(), [&](int32_t e) { return Holds(found->record, e); });
    case Type::BelongTo:
        return found && std::all_of(found->record.begin(), found->record.end(), [&](int32_t e) { return Holds(v, e); });
    }
    return false;
}

} // namespace game
