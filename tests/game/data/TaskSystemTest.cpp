/*
 * Tests the task engine alone, with one in-memory object serving as both its data source and its
 * owner. A recorded value is merged into a named record, and then the tasks watching that record
 * are checked; a task that is met is reported to the owner once and stops watching. Tables cover
 * the merge rules, the conditions and their progress. The last tests change the set of watchers
 * from inside the callback, while the engine is still walking it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "game/data/TaskSystem.h"

namespace game {
namespace {

using Merge = TaskSystem::RecordMergeType;
using Task = TaskSystem::Task;
using Cond = Task::Condition;

// A data source over one bag that counts what it is told.
class Book : public TaskSystem::DataSource, public TaskSystem::Owner {
public:
    TaskData data;
    std::vector<int32_t> told;
    std::function<void(TaskSystem&)> onAchieved;  // runs inside the walk that met a task
    TaskData* GetData(TaskSystem&) override { return &data; }
    bool IsTaskAchieved(const Task& task, TaskSystem&) override {
        return std::find(data.achieved.begin(), data.achieved.end(), task.id) != data.achieved.end();
    }
    void TaskAchieved(const Task& task, TaskSystem& system) override {
        told.push_back(task.id);
        data.achieved.push_back(task.id);
        // Runs after the task is stored as achieved, so a callback that calls back into the engine
        // already sees it as done.
        if (onAchieved) onAchieved(system);
    }
};

class TaskSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys.dataSource = &book;
        sys.owner = &book;
    }
    std::vector<int32_t> R(const char* name) {
        const TaskData::Record* r = sys.TryGetRecord(name);
        // The marker {99999} keeps a missing record apart from one that exists but is empty.
        return r ? r->record : std::vector<int32_t>{99999};
    }
    static std::shared_ptr<Task> TaskOn(int32_t id, std::vector<Cond> conditions) {
        auto t = std::make_shared<Task>();
        t->id = id;
        t->conditions = std::move(conditions);
        return t;
    }
    // With the default Override merge a condition stands by itself; And or Or joins it to the
    // result of those before it.
    static Cond C(const char* record, Cond::Type type, std::vector<int32_t> value, Cond::Merge m = Cond::Merge::Override) {
        Cond c;
        c.record = record;
        c.type = type;
        c.value = std::move(value);
        c.merge = m;
        return c;
    }
    // Declared before sys, which holds plain pointers to it, so it is destroyed after sys.
    Book book;
    TaskSystem sys;
};

TEST_F(TaskSystemTest, ACountAtTheEdgeOfTheRangeStaysThere) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    book.data.records["Kills"].record = {kMax, kMin};  // a hand-edited save
    sys.Record("Kills", 1, Merge::COUNT, 0);
    sys.Record("Kills", -1, Merge::COUNT, 1);
    EXPECT_EQ(R("Kills"), (std::vector<int32_t>{kMax, kMin}));
    // Sticking at the edge is no lock: a count at the maximum can still go down, and only the
    // position named changes.
    sys.Record("Kills", -5, Merge::COUNT, 0);
    EXPECT_EQ(R("Kills"), (std::vector<int32_t>{kMax - 5, kMin}));
}

TEST_F(TaskSystemTest, MergeRulesAsATable) {
    struct Case {
        const char* name;
        std::vector<int32_t> before;
        Merge merge;
        int32_t value;
        int32_t pos;
        bool changed;
        std::vector<int32_t> after;
    };
    // Padding depends on the merge. COUNT fills with 0, a true count, while MAX fills with -1,
    // which means no value yet, so that a later value of 0 still wins. LIST and SET ignore the
    // position and append. The returned flag says whether the record changed, with OVERRIDE
    // reporting a change even for an equal value.
    const Case cases[] = {
        {"count past the end pads with 0", {}, Merge::COUNT, 4, 3, true, {0, 0, 0, 4}},
        {"count adds", {2}, Merge::COUNT, 3, 0, true, {5}},
        {"max past the end pads with -1", {}, Merge::MAX, 7, 2, true, {-1, -1, 7}},
        {"max lower changes nothing", {5}, Merge::MAX, 3, 0, false, {5}},
        {"max equal changes nothing", {5}, Merge::MAX, 5, 0, false, {5}},
        {"max over no value", {-1}, Merge::MAX, 3, 0, true, {3}},
        {"min lower", {5}, Merge::MIN, 3, 0, true, {3}},
        {"list appends", {1}, Merge::LIST, 1, 0, true, {1, 1}},
        {"set keeps one", {1}, Merge::SET, 1, 0, false, {1}},
        {"set adds a new one", {1}, Merge::SET, 2, 0, true, {1, 2}},
        {"dict never changes", {1}, Merge::Dict, 2, 0, false, {1}},
        {"override equal still changes", {4}, Merge::OVERRIDE, 4, 0, true, {4}},
    };
    for (const Case& c : cases) {
        book.data.records.clear();
        // An empty before leaves the record missing, so those rows also test its creation.
        if (!c.before.empty()) book.data.records["r"].record = c.before;
        EXPECT_EQ(sys.Record("r", c.value, c.merge, c.pos), c.changed) << c.name;
        EXPECT_EQ(R("r"), c.after) << c.name;
    }
    book.data.records.clear();
    sys.Record("d", 1, Merge::Dict);
    EXPECT_TRUE(sys.TryGetRecord("d")) << "dict creates the record empty";
}

TEST_F(TaskSystemTest, ATaskMetAtOnceIsToldOnceAndKeepsNoChecker) {
    book.data.records["kills"].record = {3};
    // The record already holds 3, so the task is met inside AddTask and there is nothing left to
    // watch.
    sys.AddTask(TaskOn(1, {C("kills", Cond::Type::GreaterOrEqualsTo, {3})}));
    EXPECT_EQ(book.told, std::vector<int32_t>{1});
    EXPECT_FALSE(sys.HasChecker("kills"));
}

TEST_F(TaskSystemTest, ATaskWatchesItsRecordsUntilMet) {
    // The two numbers are a position and a bound: the entry at position 2 must be above 10.
    sys.AddTask(TaskOn(2, {C("kills", Cond::Type::GreaterThan, {2, 10})}));
    EXPECT_TRUE(sys.HasChecker("kills"));
    // Writing position 1 makes the record two entries long, so position 2 does not exist and
    // cannot be met, although the value 11 would do.
    sys.Record("kills", 11, Merge::OVERRIDE, 1);
    EXPECT_TRUE(book.told.empty()) << "position 2 is still missing";
    sys.Record("kills", 11, Merge::OVERRIDE, 2);
    EXPECT_EQ(book.told, std::vector<int32_t>{2});
    EXPECT_FALSE(sys.HasChecker("kills"));
    sys.Record("kills", 12, Merge::OVERRIDE, 2);
    EXPECT_EQ(book.told.size(), 1u) << "told once";
}

TEST_F(TaskSystemTest, ConditionsAsATable) {
    struct Case {
        const char* name;
        std::vector<int32_t> record;  // {99999}: missing
        Cond::Type type;
        std::vector<int32_t> value;
        bool met;
    };
    // Exist takes a value and a count, where the value -1 matches any entry. Contains wants each
    // listed value in the record; BelongTo wants each record entry in the list. A stored -1 means
    // no value, so it fails "less than 4" even though -1 is smaller.
    const Case cases[] = {
        {"exist with no values", {}, Cond::Type::Exist, {}, true},
        {"exist missing", {99999}, Cond::Type::Exist, {}, false},
        {"5 at least twice", {5, 1, 5}, Cond::Type::Exist, {5, 2}, true},
        {"5 only once", {5, 1}, Cond::Type::Exist, {5, 2}, false},
        {"any three entries", {1, 2, 3}, Cond::Type::Exist, {-1, 3}, true},
        {"equals", {4}, Cond::Type::Equals, {4}, true},
        {"no value yet", {-1}, Cond::Type::LessThan, {4}, false},
        {"less or equal", {4}, Cond::Type::LessOrEquipsTo, {4}, true},
        {"contains all", {1, 2, 3}, Cond::Type::Contains, {3, 1}, true},
        {"contains not all", {1, 2}, Cond::Type::Contains, {3, 1}, false},
        {"belongs", {1, 1}, Cond::Type::BelongTo, {1, 2}, true},
        {"belongs missing", {99999}, Cond::Type::BelongTo, {1}, false},
    };
    for (const Case& c : cases) {
        book.data.records.clear();
        // An empty record is still created, which is what sets "exist with no values" apart from a
        // missing one.
        if (c.record != std::vector<int32_t>{99999}) book.data.records["r"].record = c.record;
        EXPECT_EQ(sys.CheckCondition(C("r", c.type, c.value)), c.met) << c.name;
    }
}

TEST_F(TaskSystemTest, ProgressOfAConditionAsATable) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        std::vector<int32_t> record;  // {99999}: missing
        Cond::Type type;
        std::vector<int32_t> value;
        int32_t current;
        int32_t require;
        bool met;
    };
    // Strict comparisons are shown as the nearest whole number that meets them: above 5 asks for
    // 6, below 5 asks for 4. Above the largest int32 cannot be raised by one, so the requirement
    // stays at the edge and the condition stays unmet. BelongTo counts the record's own entries,
    // so {1, 2, 7} against {1, 2} is two of three.
    const Case cases[] = {
        {"exist with no values", {}, Cond::Type::Exist, {}, 1, 1, true},
        {"exist missing", {99999}, Cond::Type::Exist, {}, 0, 1, false},
        {"5 once of twice", {5, 1}, Cond::Type::Exist, {5, 2}, 1, 2, false},
        {"kills at position 2", {9, 0, 3}, Cond::Type::GreaterOrEqualsTo, {2, 5}, 3, 5, false},
        {"greater than asks one more", {6}, Cond::Type::GreaterThan, {5}, 6, 6, true},
        {"less than asks one less", {6}, Cond::Type::LessThan, {5}, 6, 4, false},
        {"greater than the largest stays at the edge", {6}, Cond::Type::GreaterThan, {kMax}, 6, kMax, false},
        {"no value yet", {-1}, Cond::Type::Equals, {4}, 0, 4, false},
        {"past the record", {1}, Cond::Type::Equals, {3, 4}, 0, 4, false},
        {"contains two of three", {1, 3}, Cond::Type::Contains, {1, 2, 3}, 2, 3, false},
        {"belongs two of three", {1, 2, 7}, Cond::Type::BelongTo, {1, 2}, 2, 3, false},
        {"belongs missing", {99999}, Cond::Type::BelongTo, {1}, 0, 0, false},
    };
    for (const Case& c : cases) {
        book.data.records.clear();
        if (c.record != std::vector<int32_t>{99999}) book.data.records["r"].record = c.record;
        const auto task = TaskOn(1, {C("r", c.type, c.value)});
        // Starting both at -7, a number no row expects, shows that GetProcess writes them even
        // when the condition is unmet.
        int32_t current = -7;
        int32_t require = -7;
        EXPECT_EQ(sys.GetProcess(*task, current, require), c.met) << c.name;
        EXPECT_EQ(current, c.current) << c.name;
        EXPECT_EQ(require, c.require) << c.name;
    }
    int32_t current = -7;
    int32_t require = -7;
    EXPECT_FALSE(sys.GetProcess(*TaskOn(1, {}), current, require, 1)) << "no such condition";
    // Both outputs are reset for an index past the conditions; left alone they would add up to
    // -14.
    EXPECT_EQ(current + require, 0);
}

TEST_F(TaskSystemTest, MergedConditionsEvaluateEveryOne) {
    book.data.records["a"].record = {1};
    // A first condition merged with And yields false whatever it says.
    sys.AddTask(TaskOn(3, {C("a", Cond::Type::Exist, {}, Cond::Merge::And)}));
    EXPECT_TRUE(book.told.empty());
    // The missing record gives false first, then Or with the existing one gives true.
    sys.AddTask(TaskOn(4, {C("b", Cond::Type::Exist, {}), C("a", Cond::Type::Exist, {}, Cond::Merge::Or)}));
    EXPECT_EQ(book.told, std::vector<int32_t>{4});
}

TEST_F(TaskSystemTest, PositionsOutsideTheRecordRangeAreRefused) {
    // The limit is inclusive: 40 is taken and gives a record of 41 entries.
    sys.maxPosition = 40;
    struct Case {
        const char* name;
        int32_t pos;
        bool taken;
    };
    const Case cases[] = {
        {"negative", -1, false},
        {"far negative", -100000, false},
        {"one past the limit", 41, false},
        {"hostile", 2000000000, false},
        {"at the limit", 40, true},
        {"all", 0, true},
    };
    for (const Case& c : cases) {
        book.data.records.clear();
        EXPECT_EQ(sys.Record("Kills", 1, Merge::COUNT, c.pos), c.taken) << c.name;
        const TaskData::Record* r = sys.TryGetRecord("Kills");
        if (c.taken) {
            ASSERT_TRUE(r) << c.name;
            EXPECT_EQ(r->record.size(), static_cast<size_t>(c.pos) + 1) << c.name;
            EXPECT_EQ(r->record.back(), 1) << c.name;
        } else {
            EXPECT_FALSE(r) << c.name << ": a refused position creates nothing";
        }
    }
}

TEST_F(TaskSystemTest, ACheckerRegisteredWhileItsRecordIsCheckedIsKept) {
    const auto later = TaskOn(6, {C("kills", Cond::Type::GreaterOrEqualsTo, {5})});
    book.onAchieved = [&](TaskSystem& system) {
        // Limited to the first task told; otherwise meeting the later task would add it again from
        // its own callback.
        if (book.told.size() == 1) system.AddTask(later);  // registered mid-walk, not met yet
    };
    sys.AddTask(TaskOn(5, {C("kills", Cond::Type::GreaterOrEqualsTo, {1})}));
    // The count of 1 meets task 5 but not task 6, which needs 5. If the engine wrote back a list
    // of watchers taken before the walk, task 6 would be lost here.
    sys.Record("kills", 1, Merge::COUNT);
    EXPECT_EQ(book.told, std::vector<int32_t>{5});
    EXPECT_TRUE(sys.HasChecker("kills")) << "the new task's checker survives the walk";
    // 1 and 4 make 5, which meets the task added during the earlier walk and shows that its
    // checker works, not just that it is listed.
    sys.Record("kills", 4, Merge::COUNT);
    EXPECT_EQ(book.told, (std::vector<int32_t>{5, 6}));
    EXPECT_FALSE(sys.HasChecker("kills"));
}

TEST_F(TaskSystemTest, CheckAllKeepsACheckerRegisteredDuringTheWalk) {
    const auto later = TaskOn(8, {C("kills", Cond::Type::GreaterOrEqualsTo, {9})});
    book.onAchieved = [&](TaskSystem& system) {
        if (book.told.size() == 1) system.AddTask(later);
    };
    sys.AddTask(TaskOn(7, {C("kills", Cond::Type::GreaterOrEqualsTo, {1})}));
    // Writing to the bag directly triggers no check, so the task stays open at a value of 3 until
    // CheckAll looks at it.
    book.data.records["kills"].record = {3};  // changed around the engine (an upgrade)
    sys.CheckAll();
    EXPECT_EQ(book.told, std::vector<int32_t>{7});
    // The later task needs 9 and finds 3, so it must still be watching once the walk is over.
    EXPECT_TRUE(sys.HasChecker("kills"));
}

} // namespace
} // namespace game
