#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/FieldReader.h"
#include "engine/bt/Task.h"

namespace engine::bt {

class BehaviorTree;

// One built tree: its task nodes (depth first, root first), its variables,
// and the execution state of a run. Built whole from an asset or not at all.
// A tick re-asks the conditionals that may abort the running branch, then
// runs from the root down the running branch; a task starts at most once per
// tick, so a loop whose body finishes at once runs one pass per tick.
class alignas(64) TreeInstance final : public VariableScope {
public:
    // A task lives in its tree's block: letting go of it ends it in place.
    struct EndInBlock {
        void operator()(Task* task) const { task->~Task(); }
    };
    using TaskPtr = std::unique_ptr<Task, EndInBlock>;

    // Throws BehaviorTreeError (a global variable the asset binds is gone).
    TreeInstance(const BehaviorTreeAsset& asset, BehaviorTree* owner, EventTable& events);
    ~TreeInstance() override;
    TreeInstance(const TreeInstance&) = delete;
    TreeInstance& operator=(const TreeInstance&) = delete;

    // Variables.
    SharedVariable* GetVariable(std::string_view name) const;
    std::shared_ptr<SharedVariable> Find(std::string_view name, bool global) const override;
    const std::vector<std::shared_ptr<SharedVariable>>& variables() const { return variables_; }
    // Back to the values the asset declares.
    void ResetVariables();

    // Execution, driven by the runner.
    void Awake();  // once, before the first run
    bool awoken() const { return awoken_; }
    // One tick; the root's status after it. A finished run calls the complete hooks.
    TaskStatus Tick();
    // Pause or resume hooks to every running task.
    void Pause(bool paused);
    // Ends the running tasks (their end hooks), then the complete hooks of every task.
    void Stop();
    bool running() const { return root_->isRunning(); }

    Task& root() const { return *root_; }
    BehaviorTree* owner() const { return owner_; }
    EventTable& events() const { return events_; }
    // The friendly name of the task of that id.
    const std::string& friendlyName(int id) const { return names_[static_cast<std::size_t>(id)]; }
    const std::vector<TaskPtr>& tasks() const { return tasks_; }
    unsigned tickCount() const { return tick_; }

private:
    struct Watch {
        Conditional* task;
        Composite* composite;
        TaskStatus status;
    };

    Task* Build(const BehaviorTreeAsset::Node& node, const std::string& file, ParentTask* parent, int index);
    TaskStatus Execute(Task& task);
    TaskStatus RunChildren(ParentTask& parent);
    TaskStatus RunParallel(ParentTask& parent);
    void StartTask(Task& task);
    void EndTask(Task& task, TaskStatus status);
    void AbortTask(Task& task);
    void AbortChildren(ParentTask& parent);
    void Complete();
    // Conditional aborts: the first watched conditional whose answer changed
    // interrupts the branch it guards.
    void Reevaluate();
    void RecordWatch(Task& task, TaskStatus status);
    void DropWatchesOf(const Composite* composite);
    void EraseWatch(std::size_t at);

    // What each tick reads first, beside the table pointer. The watches
    // (by task id) sit in the block after the child links: one for each
    // conditional that a guarding composite may abort on at most.
    Task* root_ = nullptr;
    unsigned tick_ = 0;
    bool awoken_ = false;
    bool finished_ = true;  // no run to end (none yet, or its complete hooks ran)
    Watch* watches_ = nullptr;
    std::size_t watchCount_ = 0;
    std::size_t watchRoom_ = 0;
    BehaviorTree* owner_;
    EventTable& events_;
    const BehaviorTreeAsset& asset_;
    std::deque<std::string> names_;  // the tasks' friendly names (a deque keeps them in place; they outlive the tasks)
    // The variables, copies of the declared ones made side by side in one
    // block, in declared order; each pointer shares the block, which goes
    // when the last of them does. They and the globals the slots bind
    // (kept here) outlive the tasks.
    struct VariableBlock;
    std::vector<std::shared_ptr<SharedVariable>> variables_;
    mutable std::vector<std::shared_ptr<SharedVariable>> globalsBound_;
    // The parents' child links, then the tasks in build order, each from a
    // cache line of its own, in one block: a tick walks the tree's own lines.
    // The block outlives the tasks.
    struct FreeBlock {
        void operator()(std::byte* block) const;
    };
    std::unique_ptr<std::byte, FreeBlock> block_;
    std::size_t blockSize_ = 0;
    std::size_t blockUsed_ = 0;
    std::size_t linksSize_ = 0;  // child links at the block's start
    std::size_t linksUsed_ = 0;
    std::vector<TaskPtr> tasks_;
};

} // namespace engine::bt
