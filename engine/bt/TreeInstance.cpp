#include "engine/bt/TreeInstance.h"

#include <algorithm>

#include "engine/bt/GlobalVariables.h"

namespace engine::bt {

namespace {
constexpr bool Has(AbortType type, AbortType bit) {
    return (static_cast<int>(type) & static_cast<int>(bit)) != 0;
}

// Each task starts a cache line of the block: a tick reads a task's first
// lines without the tail of another's.
constexpr std::size_t kLine = 64;

std::size_t Slot(const TaskRegistry::Entry& entry) {
    const std::size_t align = entry.align > kLine ? entry.align : kLine;
    return (entry.size + align - 1) / align * align;
}

// The room the tree's tasks take, and the count of child links, walking
// the nodes as the build does.
void BlockRoom(const BehaviorTreeAsset::Node& node, std::size_t& room, std::size_t& links) {
    if (node.reference) return BlockRoom(node.reference->root(), room, links);
    room += Slot(*node.entry);
    links += node.children.size();
    for (const auto& child : node.children) BlockRoom(child, room, links);
}
} // namespace

void TreeInstance::FreeBlock::operator()(std::byte* block) const {
    ::operator delete(block, std::align_val_t{kLine});
}

TreeInstance::TreeInstance(const BehaviorTreeAsset& asset, BehaviorTree* owner, EventTable& events)
    : owner_(owner), events_(events), asset_(asset) {
    variables_.reserve(asset.variables().size());
    for (const auto& v : asset.variables()) variables_.push_back(std::shared_ptr<SharedVariable>(v.initial->Clone()));
    // The parents' child lists come first, together, then the tasks.
    std::size_t room = 0, links = 0;
    BlockRoom(asset.root(), room, links);
    linksSize_ = links;
    blockUsed_ = (links * sizeof(Task*) + kLine - 1) / kLine * kLine;
    blockSize_ = blockUsed_ + room;
    block_.reset(static_cast<std::byte*>(::operator new(blockSize_, std::align_val_t{kLine})));
    root_ = Build(asset.root(), asset.file(), nullptr, 0);
}

TreeInstance::~TreeInstance() { events_.UnregisterAll(this); }

SharedVariable* TreeInstance::GetVariable(std::string_view name) const {
    for (const auto& v : variables_)
        if (v->name() == name) return v.get();
    return nullptr;
}

std::shared_ptr<SharedVariable> TreeInstance::Find(std::string_view name, bool global) const {
    if (global) return GlobalVariables::Instance().Find(name);
    for (const auto& v : variables_)
        if (v->name() == name) return v;
    return nullptr;
}

void TreeInstance::ResetVariables() {
    for (size_t i = 0; i < variables_.size(); ++i) variables_[i]->CopyValueFrom(*asset_.variables()[i].initial);
}

Task* TreeInstance::Build(const BehaviorTreeAsset::Node& node, const std::string& file, ParentTask* parent,
                          int index) {
    if (node.reference) return Build(node.reference->root(), node.reference->file(), parent, index);
    const std::size_t slot = Slot(*node.entry);
    if (blockUsed_ + slot > blockSize_) throw BehaviorTreeError("behaviour tree \"" + file + "\": grew while built");
    TaskPtr owned(node.entry->place(block_.get() + blockUsed_));
    blockUsed_ += slot;
    Task* task = owned.get();
    task->owner_ = owner_;
    task->events_ = &events_;
    task->treeTag_ = this;
    task->parent_ = parent;
    task->indexInParent_ = index;
    task->id_ = static_cast<int>(tasks_.size());
    names_.push_back(node.name.empty() ? node.className : node.name);
    task->friendlyName_ = &names_.back();
    task->asParent_ = dynamic_cast<ParentTask*>(task);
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
        task->guardsChildren_ = node.abortType != AbortType::None;
    }
    if (task->kind() == TaskKind::Conditional && parent && parent->guardsChildren_)
        task->guardedBy_ = static_cast<Composite*>(parent);
    if (ParentTask* p = task->asParent_) {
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
    awoken_ = true;
    for (auto& t : tasks_) t->OnAwake();
}

TaskStatus TreeInstance::Tick() {
    ++tick_;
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
    if (finished_) return;
    if (root_->running_) AbortTask(*root_);
    Complete();
}

void TreeInstance::Complete() {
    finished_ = true;
    watches_.clear();
    for (auto& t : tasks_) t->OnBehaviorComplete();
}

void TreeInstance::StartTask(Task& task) {
    task.running_ = true;
    task.status_ = TaskStatus::Running;
    task.lastStartTick_ = tick_;
    if (&task == root_) finished_ = false;
    if (ParentTask* p = task.asParent_) {
        p->lastChildStatus_ = TaskStatus::Inactive;
        // A fresh run: what its conditionals answered last time no longer counts.
        if (p->guardsChildren_) DropWatchesOf(static_cast<Composite*>(p));
        if (p->CanRunParallelChildren())
            for (Task* child : p->children()) child->status_ = TaskStatus::Inactive;
    }
    if (task.parent_) task.parent_->OnChildStarted(task.indexInParent_);
    task.OnStart();
}

void TreeInstance::EndTask(Task& task, TaskStatus status) {
    task.running_ = false;
    task.status_ = status;
    task.OnEnd();
    RecordWatch(task, status);
}

void TreeInstance::AbortTask(Task& task) {
    if (ParentTask* p = task.asParent_) AbortChildren(*p);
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
    if (ParentTask* p = task.asParent_) {
        status = p->CanRunParallelChildren() ? RunParallel(*p) : RunChildren(*p);
    } else {
        status = task.OnUpdate();
        if (status == TaskStatus::Inactive) status = TaskStatus::Failure;
    }
    if (status != TaskStatus::Running) EndTask(task, status);
    return status;
}

TaskStatus TreeInstance::RunChildren(ParentTask& parent) {
    const int count = parent.childCount_;
    while (parent.CanExecute()) {
        const int index = parent.CurrentChildIndex();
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
    const TaskStatus status = parent.OverrideStatus(TaskStatus::Running);
    if (status != TaskStatus::Running) AbortChildren(parent);
    return status == TaskStatus::Inactive ? TaskStatus::Failure : status;
}

void TreeInstance::RecordWatch(Task& task, TaskStatus status) {
    Composite* composite = task.guardedBy_;
    if (!composite) return;
    auto* conditional = static_cast<Conditional*>(&task);
    auto it = std::lower_bound(watches_.begin(), watches_.end(), task.id_,
                               [](const Watch& w, int id) { return w.task->id_ < id; });
    if (it != watches_.end() && it->task == conditional) it->status = status;
    else watches_.insert(it, Watch{conditional, composite, status});
}

void TreeInstance::DropWatchesOf(const Composite* composite) {
    std::erase_if(watches_, [composite](const Watch& w) { return w.composite == composite; });
}

void TreeInstance::Reevaluate() {
    for (size_t k = 0; k < watches_.size();) {
        const Watch w = watches_[k];
        Composite& composite = *w.composite;
        const int at = w.task->indexInParent_;
        ParentTask* abortRoot = nullptr;
        Task* branch = nullptr;  // the abort root's child that leads to the composite
        if (composite.running_) {
            if (Has(composite.abortType, AbortType::Self) && !composite.CanRunParallelChildren() &&
                composite.CurrentChildIndex() > at)
                abortRoot = &composite;
        } else if (Has(composite.abortType, AbortType::LowerPriority)) {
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
            watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        TaskStatus now = w.task->OnUpdate();
        if (now == TaskStatus::Inactive) now = TaskStatus::Failure;
        if (now == w.status) {
            ++k;
            continue;
        }
        // The answer changed: end what runs below the abort root and send
        // execution back to the conditional.
        watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(k));
        AbortChildren(*abortRoot);
        if (abortRoot != &composite) {
            std::vector<Task*> path;  // from the composite up to the abort root's child
            for (Task* t = &composite; t != abortRoot; t = t->parent_) path.push_back(t);
            for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->parent_->OnConditionalAbort((*it)->indexInParent_);
        }
        composite.OnConditionalAbort(at);
        return;
    }
}

} // namespace engine::bt
