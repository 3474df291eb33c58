#pragma once
#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/EventTable.h"
#include "engine/bt/TaskStatus.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace engine::bt {

class BehaviorTree;
class Composite;
class ParentTask;
class TreeInstance;

enum class TaskKind { Action, Conditional, Composite, Decorator };

// A node of a behaviour tree; one object for the life of its tree, so what a
// task keeps between runs survives restarts. The runtime calls the hooks:
// OnAwake once when the tree is first started; OnStart each time the task
// begins to run; OnUpdate each tick while it runs; OnEnd when it stops
// (after Success or Failure, or when aborted); OnPause(true/false) while
// running, when the whole tree is paused and resumed; OnBehaviorComplete on
// every node when the tree finishes or is stopped; OnReset when the node is
// built, before its authored values are applied.
//
// Parameters are declared once per class for the tree loader:
//   template <class V> void Fields(V& v) { Base::Fields(v); v("waitTime", waitTime); }
class Task {
public:
    virtual ~Task() = default;
    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual TaskKind kind() const = 0;

    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
    virtual void OnEnd() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnBehaviorComplete() {}
    virtual void OnReset() {}

    template <class V>
    void Fields(V& /*v*/) {}

    // The runner of the tree, and the object that carries it (the acting actor).
    BehaviorTree* Owner() const;
    GameObject* gameObject() const;
    Transform* transform() const;

    const std::string& friendlyName() const;
    // Position in the tree, depth first from the root (0).
    int id() const { return id_; }
    ParentTask* parent() const { return parent_; }
    // Running while it runs, else the result of its last run (Inactive before one or after an abort).
    TaskStatus status() const { return status_; }
    bool isRunning() const { return running_; }

    // Events on the task's own tree; handlers registered here are dropped
    // with the tree at the latest.
    template <class F>
    EventId RegisterEvent(std::string_view name, F&& handler) {
        return eventTable().Register(name, std::forward<F>(handler), tree_);
    }
    // By interned name: a task that registers on each start keeps the id.
    template <class F>
    EventId RegisterEvent(MessageId name, F&& handler) {
        return eventTable().Register(name, std::forward<F>(handler), tree_);
    }
    template <class C, class... A>
    EventId RegisterEvent(std::string_view name, C* object, void (C::*method)(A...)) {
        return eventTable().Register(name, object, method, tree_);
    }
    bool UnregisterEvent(EventId id) { return eventTable().Unregister(id); }
    template <class C, class... A>
    bool UnregisterEvent(std::string_view name, C* object, void (C::*method)(A...)) {
        return eventTable().Unregister(name, object, method);
    }
    template <class... A>
    void SendEvent(std::string_view name, const A&... args) {
        SendEvent(Message::Id(name), args...);
    }
    template <class... A>
    void SendEvent(MessageId name, const A&... args) {
        EventTable& events = eventTable();
        if (!events.Hears(name, sizeof...(A))) return;  // no boxing copies for nobody
        events.Send(name, BoxedValue(args)...);
    }

private:
    friend class TreeInstance;
    friend class ParentTask;

    static const std::string& NoName();
    // The tree's event table (handlers are tagged with the tree).
    EventTable& eventTable() const;
    ParentTask* AsParent();

    // What each tick reads comes first, beside the table pointer, and the
    // whole header fits the task's first cache line with room after it for
    // a composite's own state. What the tree knows (its runner, its event
    // table, the task's name) is asked of the tree.
    bool running_ = false;
    bool guardsChildren_ = false;  // a composite with an abort type
    bool isParent_ = false;        // the task has children (a ParentTask)
    bool guarded_ = false;         // a conditional whose parent composite may abort on it
    TaskStatus status_ = TaskStatus::Inactive;
    TaskStatus lastChildStatus_ = TaskStatus::Inactive;  // a parent's last finished child
    unsigned lastStartTick_ = 0;
    int indexInParent_ = -1;
    ParentTask* parent_ = nullptr;
    TreeInstance* tree_ = nullptr;
    int id_ = -1;
};

class Action : public Task {
public:
    TaskKind kind() const override { return TaskKind::Action; }
};

// A test. While its composite allows aborts, the runtime asks it again each
// tick (OnUpdate alone) and interrupts the running branch when its answer changes.
class Conditional : public Task {
public:
    TaskKind kind() const override { return TaskKind::Conditional; }
};

// A task with children. The runtime runs the child at CurrentChildIndex while
// CanExecute holds, reporting each result to OnChildExecuted; when it stops,
// the parent reports OverrideStatus(the last child's status, or Failure when
// no child finished). Parallel parents run every unfinished child each tick.
class ParentTask : public Task {
public:
    virtual int MaxChildren() const { return INT_MAX; }
    virtual bool CanRunParallelChildren() const { return false; }
    virtual int CurrentChildIndex() const { return 0; }
    virtual bool CanExecute() const { return true; }
    virtual void OnChildStarted(int /*childIndex*/) {}
    virtual void OnChildExecuted(int /*childIndex*/, TaskStatus /*childStatus*/) {}
    virtual TaskStatus OverrideStatus(TaskStatus status) { return status; }
    // A conditional abort moves execution to this child.
    virtual void OnConditionalAbort(int /*childIndex*/) {}

    std::span<Task* const> children() const { return {children_, static_cast<std::size_t>(childCount_)}; }
    int childCount() const { return childCount_; }

private:
    friend class TreeInstance;
    int childCount_ = 0;
    Task** children_ = nullptr;  // in the tree's block, beside the other parents' children
};

inline ParentTask* Task::AsParent() { return isParent_ ? static_cast<ParentTask*>(this) : nullptr; }

class Composite : public ParentTask {
public:
    TaskKind kind() const override { return TaskKind::Composite; }
    // Authored as the node's "abortType"; read by the loader for every composite.
    AbortType abortType = AbortType::None;
};

class Decorator : public ParentTask {
public:
    TaskKind kind() const override { return TaskKind::Decorator; }
    int MaxChildren() const override { return 1; }
    TaskStatus OverrideStatus(TaskStatus status) override { return Decorate(status); }
    // What the decorator reports for its child's status.
    virtual TaskStatus Decorate(TaskStatus status) { return status; }
};

} // namespace engine::bt
