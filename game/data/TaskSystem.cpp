/*
 * Merges integers into named records and re-tests the tasks that depend on them. Record writes
 * through GetRecord, then InvokeChecker walks the checkers filed under that name; Check evaluates
 * a task's conditions, tells the owner when they hold and has the walk drop the checker. Owner
 * callbacks may come back into the same system, so the walks expect the checker map and its lists
 * to change under them. The strong references in tasks keep a task alive, while checkers hold weak
 * ones.
 */
#include "game/common/ClampedSum.h"
#include "game/data/TaskSystem.h"
#include "game/data/DataManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace game {

namespace {

bool Holds(const std::vector<int32_t>& values, int32_t v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

} // namespace

// Creates an empty record when the name is new, so callers that only want to look must use
// TryGetRecord. Without data the shared fallback is emptied on each call, so nothing written to it
// carries over to the next.
TaskData::Record& TaskSystem::GetRecord(const std::string& name) {
    static TaskData::Record none;  // no data source: records go nowhere
    TaskData* data = dataSource ? dataSource->GetData(*this) : nullptr;
    if (!data) {
        none.record.clear();
        return none;
    }
    return data->records[name];
}

// The computed record is counted afresh on each request and kept in computed_, so the pointer's
// content changes with the next request for that name.
const TaskData::Record* TaskSystem::TryGetRecord(const std::string& name) {
    if (name == "DiscoverAbilityCount") {
        int32_t count = 0;
        if (const DataManager* store = DataManager::instance())
            for (const auto& [key, entry] : store->data->collect.abCollects)
                if (entry.status == CollectData::Ability::Status::Discover ||
                    entry.status == CollectData::Ability::Status::Unlocked)
                    ++count;
        computed_.record.assign(1, count);
        return &computed_;
    }
    TaskData* data = dataSource ? dataSource->GetData(*this) : nullptr;
    return data ? data->records.TryGet(name) : nullptr;
}

bool TaskSystem::Clear(const std::string& name) {
    TaskData* data = dataSource ? dataSource->GetData(*this) : nullptr;
    return data && data->records.erase(name);
}

bool TaskSystem::Record(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos) {
    // Refused before GetRecord runs, because that call would already create the record.
    if (pos < 0 || pos > maxPosition) {
        engine::Log::Warning("record " + name + " refused position " + std::to_string(pos));
        return false;
    }
    std::vector<int32_t>& r = GetRecord(name).record;
    const auto at = static_cast<size_t>(pos);
    // Pads up to the position, then appends the value: with record [4], position 3, value 7 and
    // padding 0 the result is [4, 0, 0, 7]. It is meant only for positions at or past the end.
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
        // COUNT and OVERRIDE report a change even when the number stays the same, so the checkers
        // run on each such call.
        changed = true;
        break;
    case RecordMergeType::MAX:
    case RecordMergeType::MIN:
        if (at >= r.size()) {
            // Padding with -1 marks places as unset, since a negative entry gives way to whatever
            // value comes next. An empty record given 5 at position 2 becomes [-1, -1, 5]; a later
            // MIN of 9 at position 0 then stores 9, although 9 is greater than -1.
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
        // The position plays no part in LIST and SET beyond the range check above; LIST keeps
        // duplicates.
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

// Folds the conditions from left to right without precedence, starting at false. True, then Or
// false, then And false gives false; an Override discards what came before it. A first condition
// merged by And can therefore not make the result true. A task without conditions is never met.
bool TaskSystem::Check(const std::shared_ptr<Task>& task) {
    if (!task) return false;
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
    // Asked after the conditions (neither changes anything): most checks
    // fail on them, and the answer is the same.
    if (!result || (dataSource && dataSource->IsTaskAchieved(*task, *this))) return false;
    // The owner is told before the caller drops the checker, so code run from here still finds the
    // checker in its list.
    if (owner) owner->TaskAchieved(*task, *this);
    return result;
}

void TaskSystem::AddTask(const std::shared_ptr<Task>& task) {
    if (!task || std::find(tasks.begin(), tasks.end(), task) != tasks.end()) return;
    if (dataSource && dataSource->IsTaskAchieved(*task, *this)) return;
    // Stored before the check, because the checkers hold only weak references. A task met at once
    // stays in this list too, so adding the same pointer again does nothing.
    tasks.push_back(task);
    if (Check(task)) return;
    // One id serves all conditions of the task, so its checkers in different lists share it.
    const uint64_t id = ++nextCheckerId_;
    for (const Task::Condition& c : task->conditions) checkers[c.record].push_back(Checker{id, task});
}

void TaskSystem::Walk(const std::string& name) {
    // By index on the live list: a checker may record values, register tasks
    // or clear them meanwhile. A weak task is copied out, so nothing allocates;
    // the list is looked up again only after the map lost entries.
    auto it = checkers.find(name);
    uint64_t seen = erasures_;
    for (size_t i = 0;;) {
        if (it == checkers.end() || i >= it->second.size()) return;
        // Copied because the check below may grow or shrink the list, which would invalidate a
        // reference into it. Inserting other names leaves the map iterator valid.
        const Checker checker = it->second[i];
        const bool met = Check(checker.task.lock());
        if (seen != erasures_) {
            it = checkers.find(name);
            seen = erasures_;
            if (it == checkers.end()) return;
        }
        std::vector<Checker>& list = it->second;
        // For example, if a nested walk removes entry 0 while entry 2 is checked, that checker now
        // sits at 1, and i has to follow it before the erase.
        if (i >= list.size() || list[i].id != checker.id) {
            // The list changed before this place; find the checker again.
            const auto at = std::find_if(list.begin(), list.end(), [&](const Checker& c) { return c.id == checker.id; });
            if (at == list.end()) continue;  // it was cleared: i now names the next one
            i = static_cast<size_t>(at - list.begin());
        }
        // Erasing moves the next checker into place i, so i advances only when the checker stays.
        if (met)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void TaskSystem::InvokeChecker(const std::string& name) {
    Walk(name);
    // Looked up anew, since a nested call for the same name may have erased the entry during the
    // walk. Removing empty lists keeps HasChecker truthful.
    const auto it = checkers.find(name);
    if (it != checkers.end() && it->second.empty()) {
        checkers.erase(it);
        ++erasures_;
    }
}

void TaskSystem::CheckAll() {
    // The names are copied first because a walk can add or remove map entries. Empty lists are
    // dropped in a separate pass, once the walks are over.
    std::vector<std::string> names;
    names.reserve(checkers.size());
    for (const auto& [name, list] : checkers) names.push_back(name);
    for (const std::string& name : names) Walk(name);
    for (auto it = checkers.begin(); it != checkers.end();) {
        if (!it->second.empty()) {
            ++it;
            continue;
        }
        it = checkers.erase(it);
        ++erasures_;
    }
}

void TaskSystem::ClearTasks() {
    checkers.clear();
    ++erasures_;
    tasks.clear();
}

bool TaskSystem::CheckCondition(const Task::Condition& condition) {
    return CheckCondition(condition.record, condition.type, condition.value);
}

bool TaskSystem::CheckCondition(const std::string& record, Task::Condition::Type type,
                                const std::vector<int32_t>& v) {
    return CheckCondition(TryGetRecord(record), type, v);
}

bool TaskSystem::CheckCondition(const TaskData::Record* found, Task::Condition::Type type,
                                const std::vector<int32_t>& v) {
    using Type = Task::Condition::Type;
    switch (type) {
    case Type::Exist: {
        // No value asks only whether the record exists. One value asks for at least one match, and
        // a second gives the number needed: [7, 2] wants two entries of 7. A negative first value
        // matches each entry, so [-1, 3] wants three entries.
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
        // Two values mean position and target, so [2, 10] compares entry 2 with 10; a single value
        // is the target for entry 0. An unset entry fails all comparisons, LessThan included.
        const size_t p = v.size() > 1 ? static_cast<size_t>(std::max(v[0], 0)) : 0;
        const int32_t target = v.size() > 1 ? v[1] : v[0];
        if (p >= found->record.size() || found->record[p] < 0) return false;
        const int32_t r = found->record[p];
        switch (type) {
        case Type::Equals: return r == target;
        case Type::GreaterThan: return r > target;
        case Type::GreaterOrEqualsTo: return r >= target;
        case Type::LessThan: return r < target;
        default: return r <= target;
        }
    }
    // Contains wants each given value in the record, while BelongTo wants each record entry among
    // the given values. An empty record therefore satisfies BelongTo, but a missing one does not.
    case Type::Contains:
        return found && std::all_of(v.begin(), v.end(), [&](int32_t e) { return Holds(found->record, e); });
    case Type::BelongTo:
        return found && std::all_of(found->record.begin(), found->record.end(), [&](int32_t e) { return Holds(v, e); });
    }
    return false;
}

bool TaskSystem::GetProcess(const Task& task, int32_t& current, int32_t& require, int32_t n) {
    using Type = Task::Condition::Type;
    current = require = 0;
    if (n < 0 || static_cast<size_t>(n) >= task.conditions.size()) return false;
    const Task::Condition& c = task.conditions[static_cast<size_t>(n)];
    const std::vector<int32_t>& v = c.value;
    const TaskData::Record* found = TryGetRecord(c.record);
    const auto held = [](const std::vector<int32_t>& in, const std::vector<int32_t>& of) {
        return static_cast<int32_t>(std::count_if(of.begin(), of.end(), [&](int32_t e) { return Holds(in, e); }));
    };
    switch (c.type) {
    case Type::Exist: {
        if (v.empty()) {
            current = found ? 1 : 0;
            require = 1;
            return found != nullptr;
        }
        const int32_t val = v[0];
        require = v.size() > 1 ? v[1] : 1;
        if (found)
            current = static_cast<int32_t>(std::count_if(found->record.begin(), found->record.end(),
                                                         [&](int32_t e) { return val < 0 || e == val; }));
        return current >= require;
    }
    case Type::Equals:
    case Type::GreaterThan:
    case Type::GreaterOrEqualsTo:
    case Type::LessThan:
    case Type::LessOrEquipsTo: {
        if (v.empty()) return false;
        const size_t p = v.size() > 1 ? static_cast<size_t>(std::max(v[0], 0)) : 0;
        const int32_t target = v.size() > 1 ? v[1] : v[0];
        // Strict comparisons show the nearest integer that would satisfy them: GreaterThan 5
        // requires 6, LessThan 5 requires 4.
        require = c.type == Type::GreaterThan ? ClampedSum(target, 1)
                  : c.type == Type::LessThan  ? ClampedSum(target, -1)
                                              : target;
        if (found && p < found->record.size() && found->record[p] >= 0) current = found->record[p];
        // The result comes from the real comparison, as current >= require would be wrong for
        // Equals and the less-than kinds.
        return CheckCondition(c);
    }
    case Type::Contains:
        require = static_cast<int32_t>(v.size());
        if (found) current = held(found->record, v);
        return current >= require;
    case Type::BelongTo:
        // A missing record counts as empty, and is not met.
        if (!found) return false;
        current = held(v, found->record);
        require = static_cast<int32_t>(found->record.size());
        return current >= require;
    }
    return false;
}

} // namespace game
