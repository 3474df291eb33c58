/*
 * Builds a runnable tree from an asset and drives it tick by tick. The constructor clones the
 * variables into one block, measures the nodes with BlockRoom, and has Build place the tasks in a
 * second block, parents before children. Tick first lets Reevaluate interrupt a branch, then runs
 * Execute from the root, which recurses through RunChildren or RunParallel. When a guarded
 * conditional ends, EndTask records its answer as a watch, and Reevaluate compares it with a new
 * answer on later ticks. Awake is a separate call that Tick does not make.
 */
#include "engine/bt/TreeInstance.h"

#include <algorithm>

#include "engine/bt/GlobalVariables.h"

namespace engine::bt {

namespace {
// AbortType values work as bits: Both (3) contains Self (1) and LowerPriority (2), so it passes
// either test.
constexpr bool Has(AbortType type, AbortType bit) {
    return (static_cast<int>(type) & static_cast<int>(bit)) != 0;
}

// Each task starts a cache line of the block: a tick reads a task's first
// lines without the tail of another's.
constexpr std::size_t kLine = 64;

// Rounds up to whole lines: a 100-byte class aligned to 8 takes (100 + 63) / 64 * 64 = 128 bytes.
std::size_t Slot(const TaskRegistry::Entry& entry) {
    const std::size_t align = entry.align > kLine ? entry.align : kLine;
    return (entry.size + align - 1) / align * align;
}

// The room the tree's tasks take, the count of child links, and the most
// watches the tree can hold (a child of a guarding composite each), walking
// the nodes as the build does.
void BlockRoom(const BehaviorTreeAsset::Node& node, std::size_t& room, std::size_t& links, std::size_t& watches) {
    // A reference takes no room itself; the root of the tree it names is counted in its place.
    // Build follows references the same way, and the two walks must agree.
    if (node.reference) return BlockRoom(node.reference->root(), room, links, watches);
    room += Slot(*node.entry);
    links += node.children.size();
    if (node.abortType != AbortType::None) watches += node.children.size();
    for (const auto& child : node.children) BlockRoom(child, room, links, watches);
}
} // namespace

// Memory from the aligned operator new has to be released with the same alignment. Objects inside
// the block are not destroyed here.
void TreeInstance::FreeBlock::operator()(std::byte* block) const {
    ::operator delete(block, std::align_val_t{kLine});
}

struct TreeInstance::VariableBlock {
    std::unique_ptr<std::byte, FreeBlock> room;
    std::vector<SharedVariable*> placed;
    // The body runs before room is released, so the variables are destroyed while their memory
    // still exists.
    ~VariableBlock() {
        for (SharedVariable* v : placed) v->~SharedVariable();
    }
};

TreeInstance::TreeInstance(const BehaviorTreeAsset& asset, BehaviorTree* owner, EventTable& events)
    : owner_(owner), events_(events), asset_(asset) {
    // The variables side by side, each at its own alignment, in declared order.
    const auto& declared = asset.variables();
    std::size_t size = 0;
    for (const auto& v : declared) {
        const std::size_t align = v.initial->placeAlign();
        if (align > kLine) throw BehaviorTreeError("behaviour tree \"" + asset.file() + "\": variable \"" + v.name +
                                                   "\" needs a wider alignment than a cache line");
        // Pads to the variable's alignment, then adds its size: at 40, a 32-byte variable aligned
        // to 16 starts at 48 and ends at 80. The placing loop below must repeat this arithmetic
        // exactly.
        size = (size + align - 1) / align * align + v.initial->placeSize();
    }
    auto held = std::make_shared<VariableBlock>();
    held->room.reset(static_cast<std::byte*>(::operator new(size ? size : 1, std::align_val_t{kLine})));
    // Reserved up front so that recording a copy cannot throw once the copy exists; one missing
    // from placed would not be destroyed.
    held->placed.reserve(declared.size());
    variables_.reserve(declared.size());
    std::size_t at = 0;
    for (const auto& v : declared) {
        const std::size_t align = v.initial->placeAlign();
        at = (at + align - 1) / align * align;
        SharedVariable* copy = v.initial->CloneInto(held->room.get() + at);
        held->placed.push_back(copy);
        at += v.initial->placeSize();
        // Points at one variable but shares ownership of the whole block, so a single variable
        // held elsewhere keeps all of them alive.
        variables_.push_back(std::shared_ptr<SharedVariable>(held, copy));
    }
    // The parents' child lists come first, together, then the tasks.
    std::size_t room = 0, links = 0, watches = 0;
    BlockRoom(asset.root(), room, links, watches);
    // The watches sit right behind the links, so this keeps them aligned for any number of links.
    static_assert(sizeof(Task*) % alignof(Watch) == 0);
    linksSize_ = links;
    watchRoom_ = watches;
    blockUsed_ = (links * sizeof(Task*) + watches * sizeof(Watch) + kLine - 1) / kLine * kLine;
    blockSize_ = blockUsed_ + room;
    block_.reset(static_cast<std::byte*>(::operator new(blockSize_, std::align_val_t{kLine})));
    watches_ = reinterpret_cast<Watch*>(block_.get() + links * sizeof(Task*));
    root_ = Build(asset.root(), asset.file(), nullptr, 0);
}

// Handlers registered through a task are tagged with this tree, so they can be dropped together
// here, before the members are destroyed.
TreeInstance::~TreeInstance() { events_.UnregisterAll(this); }

SharedVariable* TreeInstance::GetVariable(std::string_view name) const {
    for (const auto& v : variables_)
        if (v->name() == name) return v.get();
    return nullptr;
}

std::shared_ptr<SharedVariable> TreeInstance::Find(std::string_view name, bool global) const {
    // The two scopes do not fall back on each other: a global name that is missing gives null even
    // if the tree has a variable of that name.
    if (global) {
        auto var = GlobalVariables::Instance().Find(name);
        // A global replaced or removed later stays what the slots bound.
        if (var) globalsBound_.push_back(var);
        return var;
    }
    for (const auto& v : variables_)
        if (v->name() == name) return v;
    return nullptr;
}

void TreeInstance::ResetVariables() {
    // Pairs by index, which works because the constructor fills variables_ in the asset's declared
    // order. Only values are copied, so slots stay bound; globals keep their values.
    for (size_t i = 0; i < variables_.size(); ++i) variables_[i]->CopyValueFrom(*asset_.variables()[i].initial);
}

Task* TreeInstance::Build(const BehaviorTreeAsset::Node& node, const std::string& file, ParentTask* parent,
                          int index) {
    if (node.reference) return Build(node.reference->root(), node.reference->file(), parent, index);
    const std::size_t slot = Slot(*node.entry);
    // BlockRoom measured these nodes beforehand; this stops a task from being placed past the end
    // of the block if the walks disagree.
    if (blockUsed_ + slot > blockSize_) throw BehaviorTreeError("behaviour tree \"" + file + "\": grew while built");
    TaskPtr owned(node.entry->place(block_.get() + blockUsed_));
    blockUsed_ += slot;
    Task* task = owned.get();
    task->tree_ = this;
    task->parent_ = parent;
    task->indexInParent_ = index;
    // The index the task is about to take in tasks_. Parents are added before their children, so
    // ids follow depth-first order, which RecordWatch sorts by.
    task->id_ = static_cast<int>(tasks_.size());
    names_.push_back(node.name.empty() ? node.className : node.name);
    if (ParentTask* p = dynamic_cast<ParentTask*>(task)) {
        // A parent is reached from its task by a plain cast.
        if (static_cast<Task*>(p) != task)
            throw BehaviorTreeError("behaviour tree \"" + file + "\": node " + node.className + " at " + node.path +
                                    ": a task class with two task bases");
        task->isParent_ = true;
    }
    tasks_.push_back(std::move(owned));

    task->OnReset();
    FieldReader reader(node.json, *this);
    try {
        node.entry->readFields(*task, reader);
    } catch (const FieldError& e) {
        throw BehaviorTreeError("behaviour tree \"" + file + "\": node " + node.className + " at " + node.path + ": " +
                                e.what());
    }
    if (auto* composite = dynamic_cast<Composite*>(task)) {
        composite->abortType = node.abortType;
        // Has to be set before the children are built, since a conditional child reads it from its
        // parent to learn whether it is guarded.
        task->guardsChildren_ = node.abortType != AbortType::None;
    }
    if (task->kind() == TaskKind::Conditional && parent && parent->guardsChildren_) task->guarded_ = true;
    if (ParentTask* p = task->AsParent()) {
        if (linksUsed_ + node.children.size() > linksSize_)
            throw BehaviorTreeError("behaviour tree \"" + file + "\": grew while built");
        p->children_ = reinterpret_cast<Task**>(block_.get()) + linksUsed_;
        linksUsed_ += node.children.size();
        for (size_t i = 0; i < node.children.size(); ++i) {
            p->children_[i] = Build(node.children[i], file, p, static_cast<int>(i));
            p->childCount_ = static_cast<int>(i) + 1;
        }
    }
    return task;
}

void TreeInstance::Awake() {
    if (awoken_) return;
    // Set before the hooks run, so a nested call from one of them returns at once.
    awoken_ = true;
    for (auto& t : tasks_) t->OnAwake();
}

TaskStatus TreeInstance::Tick() {
    // Counted before anything runs, because RunChildren and RunParallel compare it with a task's
    // last start to avoid starting it twice in one tick.
    ++tick_;
    // Runs before Execute so that a branch chosen by an abort already runs in this tick. A tree
    // that has finished skips this and starts afresh in Execute.
    if (root_->isRunning()) Reevaluate();
    const TaskStatus status = Execute(*root_);
    if (status != TaskStatus::Running) Complete();
    return status;
}

void TreeInstance::Pause(bool paused) {
    for (auto& t : tasks_)
        if (t->running_) t->OnPause(paused);
}

void TreeInstance::Stop() {
    // A run that already completed in Tick must not report OnBehaviorComplete a second time.
    if (finished_) return;
    if (root_->running_) AbortTask(*root_);
    Complete();
}

void TreeInstance::Complete() {
    finished_ = true;
    watchCount_ = 0;
    for (auto& t : tasks_) t->OnBehaviorComplete();
}

void TreeInstance::StartTask(Task& task) {
    task.running_ = true;
    task.status_ = TaskStatus::Running;
    task.lastStartTick_ = tick_;
    if (&task == root_) finished_ = false;
    if (ParentTask* p = task.AsParent()) {
        p->lastChildStatus_ = TaskStatus::Inactive;
        // A fresh run: what its conditionals answered last time no longer counts.
        if (p->guardsChildren_) DropWatchesOf(static_cast<Composite*>(p));
        // RunParallel takes a stopped child with any status but Inactive as finished in this run,
        // so results of the last run must be wiped.
        if (p->CanRunParallelChildren())
            for (Task* child : p->children()) child->status_ = TaskStatus::Inactive;
    }
    if (task.parent_) task.parent_->OnChildStarted(task.indexInParent_);
    task.OnStart();
}

void TreeInstance::EndTask(Task& task, TaskStatus status) {
    task.running_ = false;
    task.status_ = status;
    // Called after the flags change, so the hook sees the final result in status(), or Inactive
    // when it comes from AbortTask.
    task.OnEnd();
    RecordWatch(task, status);
}

void TreeInstance::AbortTask(Task& task) {
    // Children stop first, so the deepest OnEnd runs before its parent's. No watch is recorded, as
    // an aborted task gave no answer.
    if (ParentTask* p = task.AsParent()) AbortChildren(*p);
    task.running_ = false;
    task.status_ = TaskStatus::Inactive;
    task.OnEnd();
}

void TreeInstance::AbortChildren(ParentTask& parent) {
    for (Task* child : parent.children())
        if (child->running_) AbortTask(*child);
}

TaskStatus TreeInstance::Execute(Task& task) {
    if (!task.running_) StartTask(task);
    TaskStatus status;
    if (ParentTask* p = task.AsParent()) {
        status = p->CanRunParallelChildren() ? RunParallel(*p) : RunChildren(*p);
    } else {
        status = task.OnUpdate();
        // A stopped task reads as Inactive, so an update may not end with it; it counts as
        // Failure.
        if (status == TaskStatus::Inactive) status = TaskStatus::Failure;
    }
    if (status != TaskStatus::Running) EndTask(task, status);
    return status;
}

TaskStatus TreeInstance::RunChildren(ParentTask& parent) {
    const int count = parent.childCount_;
    // Goes on within the tick while children finish: if the first two succeed at once and the
    // third runs, all three start in this tick.
    while (parent.CanExecute()) {
        const int index = parent.CurrentChildIndex();
        // Also covers a parent with no children, which ends here and reports through
        // OverrideStatus below.
        if (index < 0 || index >= count) break;
        Task& child = *parent.children_[index];
        // Once per tick: a loop whose body finishes at once goes on next tick.
        if (!child.running_ && child.lastStartTick_ == tick_) return TaskStatus::Running;
        const TaskStatus status = Execute(child);
        if (status == TaskStatus::Running) return TaskStatus::Running;
        parent.lastChildStatus_ = status;
        parent.OnChildExecuted(index, status);
    }
    const TaskStatus last =
        parent.lastChildStatus_ == TaskStatus::Inactive ? TaskStatus::Failure : parent.lastChildStatus_;
    const TaskStatus status = parent.OverrideStatus(last);
    return status == TaskStatus::Inactive ? TaskStatus::Failure : status;
}

TaskStatus TreeInstance::RunParallel(ParentTask& parent) {
    const int count = parent.childCount_;
    for (int i = 0; i < count; ++i) {
        Task& child = *parent.children_[i];
        if (!child.running_ && child.status_ != TaskStatus::Inactive) continue;  // finished in this run
        if (!child.running_ && child.lastStartTick_ == tick_) continue;
        const TaskStatus status = Execute(child);
        if (status != TaskStatus::Running) {
            parent.lastChildStatus_ = status;
            parent.OnChildExecuted(i, status);
        }
    }
    // Asked on each tick with Running, so the parent decides when the group is done. With the
    // default OverrideStatus it keeps running even after every child has finished.
    const TaskStatus status = parent.OverrideStatus(TaskStatus::Running);
    // The parent may finish early; children still running are then ended as aborted.
    if (status != TaskStatus::Running) AbortChildren(parent);
    return status == TaskStatus::Inactive ? TaskStatus::Failure : status;
}

void TreeInstance::RecordWatch(Task& task, TaskStatus status) {
    if (!task.guarded_) return;
    // The casts hold because Build sets guarded_ only on a conditional whose parent has
    // guardsChildren_, and that flag only on composites.
    auto* composite = static_cast<Composite*>(task.parent_);
    auto* conditional = static_cast<Conditional*>(&task);
    Watch* const end = watches_ + watchCount_;
    // Watches stay sorted by task id, so Reevaluate asks conditionals in tree order and a repeated
    // answer updates its existing entry.
    Watch* it = std::lower_bound(watches_, end, task.id_, [](const Watch& w, int id) { return w.task->id_ < id; });
    if (it != end && it->task == conditional) {
        it->status = status;
        return;
    }
    // Each guarded conditional holds one watch at most, and the block has room for all of them.
    if (watchCount_ >= watchRoom_) throw BehaviorTreeError("behaviour tree: more watches than guarded conditionals");
    std::move_backward(it, end, end + 1);
    *it = Watch{conditional, composite, status};
    ++watchCount_;
}

void TreeInstance::EraseWatch(std::size_t at) {
    // Closes the gap without changing the order the binary search in RecordWatch relies on.
    std::move(watches_ + at + 1, watches_ + watchCount_, watches_ + at);
    --watchCount_;
}

void TreeInstance::DropWatchesOf(const Composite* composite) {
    Watch* const end = std::remove_if(watches_, watches_ + watchCount_,
                                      [composite](const Watch& w) { return w.composite == composite; });
    watchCount_ = static_cast<std::size_t>(end - watches_);
}

void TreeInstance::Reevaluate() {
    // No step in the loop header: after an erase the next watch has moved into slot k.
    for (size_t k = 0; k < watchCount_;) {
        // A copy, because EraseWatch overwrites the slot while the fields are still needed.
        const Watch w = watches_[k];
        Composite& composite = *w.composite;
        const int at = w.task->indexInParent_;
        ParentTask* abortRoot = nullptr;
        Task* branch = nullptr;  // the abort root's child that leads to the composite
        if (composite.running_) {
            // Self applies only once the composite has moved past the conditional: with the test
            // at 0 and child 1 current, 1 > 0 lets it interrupt.
            if (Has(composite.abortType, AbortType::Self) && !composite.CanRunParallelChildren() &&
                composite.CurrentChildIndex() > at)
                abortRoot = &composite;
        } else if (Has(composite.abortType, AbortType::LowerPriority)) {
            // The composite has ended, so climb to the nearest running ancestor, with branch
            // trailing one level below. The abort applies only if that ancestor has moved on to a
            // later child than branch.
            branch = &composite;
            ParentTask* ancestor = composite.parent_;
            while (ancestor && !ancestor->running_) {
                branch = ancestor;
                ancestor = ancestor->parent_;
            }
            if (ancestor && !ancestor->CanRunParallelChildren() &&
                ancestor->CurrentChildIndex() > branch->indexInParent_)
                abortRoot = ancestor;
        }
        if (!abortRoot) {
            // Nothing can be interrupted from here now, so the watch goes; the conditional records
            // a new one when it next finishes.
            EraseWatch(k);
            continue;
        }
        TaskStatus now = w.task->OnUpdate();
        if (now == TaskStatus::Inactive) now = TaskStatus::Failure;
        // Watches hold only finished results, so an answer of Running also counts as a change.
        if (now == w.status) {
            ++k;
            continue;
        }
        // The answer changed: end what runs below the abort root and send
        // execution back to the conditional.
        EraseWatch(k);
        // Only the children are aborted; the abort root itself keeps running and picks its next
        // child in the Execute that follows.
        AbortChildren(*abortRoot);
        if (abortRoot != &composite) {
            std::vector<Task*> path;  // from the composite up to the abort root's child
            for (Task* t = &composite; t != abortRoot; t = t->parent_) path.push_back(t);
            // Tells each parent from the abort root down which child to return to. If a failed
            // test under child 0 of a root now running child 1 succeeds, child 1 is aborted and
            // the root is told 0.
            for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->parent_->OnConditionalAbort((*it)->indexInParent_);
        }
        composite.OnConditionalAbort(at);
        // One abort per tick: the running branch has changed, so the remaining watches wait for
        // the next tick.
        return;
    }
}

} // namespace engine::bt
