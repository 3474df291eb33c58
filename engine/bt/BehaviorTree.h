#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/EventTable.h"
#include "engine/bt/TreeInstance.h"
#include "engine/core/Component.h"

namespace engine::bt {

// Runs one tree on its object: the actor's behaviour. The tree is built from
// its external tree asset when that is set; it ticks once per frame while
// running (see BehaviorManager). Disabling the component pauses or stops the
// tree as pauseWhenDisabled says; enabling it again resumes a tree it
// paused, or starts one when startWhenEnabled. A finished tree stops
// (execution status Inactive) unless restartWhenComplete, which starts it
// again on the next tick. Events and variables reach the tree by name.
class BehaviorTree : public Component {
public:
    bool startWhenEnabled = true;
    bool pauseWhenDisabled = false;
    bool restartWhenComplete = false;
    bool resetValuesOnRestart = false;

    ~BehaviorTree() override;
    // How many runners have been freed so far (the managers' lists keep
    // plain pointers while it stands still).
    static uint64_t Frees() { return frees_.load(std::memory_order_relaxed); }

    const std::shared_ptr<const BehaviorTreeAsset>& externalBehavior() const { return external_; }
    // Stops the current tree and builds this one (none: no tree). A tree that
    // fails to build is logged and leaves the runner with no tree; false then.
    bool SetExternalBehavior(std::shared_ptr<const BehaviorTreeAsset> tree);

    // Starts a stopped tree or resumes a paused one.
    void EnableBehavior();
    // Stops the tree (end and complete hooks), or pauses it (pause hooks).
    void DisableBehavior(bool pause = false);
    // Ends the current run and starts a new one.
    void Restart();
    // Running while started (paused included), Inactive when stopped or finished.
    TaskStatus executionStatus() const { return state_ == State::Inactive ? TaskStatus::Inactive : TaskStatus::Running; }
    bool isPaused() const { return state_ == State::Paused; }
    // The root's status at the end of the last finished run (Inactive before one).
    TaskStatus lastResult() const { return lastResult_; }

    // Variables of the tree; none without a tree or when it does not declare the name.
    SharedVariable* GetVariable(std::string_view name) const { return instance_ ? instance_->GetVariable(name) : nullptr; }
    template <class T>
    const T* GetVariableValue(std::string_view name) const {
        const SharedVariable* v = GetVariable(name);
        const auto* typed = v ? v->As<T>() : nullptr;
        return typed ? &typed->value() : nullptr;
    }
    // Writes a declared variable; a name the tree does not declare is not
    // created. False when nothing was written (undeclared, or the value does
    // not fit the variable's kind, which is logged).
    bool SetVariableValue(std::string_view name, const BoxedValue& value);

    // Named events of this tree (see EventTable).
    template <class F>
    EventId RegisterEvent(std::string_view name, F&& handler) {
        return events_.Register(name, std::forward<F>(handler));
    }
    template <class C, class... A>
    EventId RegisterEvent(std::string_view name, C* object, void (C::*method)(A...)) {
        return events_.Register(name, object, method);
    }
    bool UnregisterEvent(EventId id) { return events_.Unregister(id); }
    template <class C, class... A>
    bool UnregisterEvent(std::string_view name, C* object, void (C::*method)(A...)) {
        return events_.Unregister(name, object, method);
    }
    // 0 to 3 untyped arguments.
    template <class... A>
    void SendEvent(std::string_view name, const A&... args) {
        SendEvent(Message::Id(name), args...);
    }
    // By the interned name, for a sender that keeps it (per contact, per frame).
    template <class... A>
    void SendEvent(MessageId name, const A&... args) {
        static_assert(sizeof...(A) <= 3, "events carry at most three untyped arguments");
        // Boxing copies the arguments: skip it when no handler of this arity listens.
        if (!events_.Hears(name, sizeof...(A))) return;
        events_.Send(name, BoxedValue(args)...);
    }
    // One argument typed as T.
    template <class T>
    void SendTypedEvent(std::string_view name, T& arg) {
        events_.SendTyped(name, arg);
    }
    template <class T>
    void SendTypedEvent(MessageId name, T& arg) {
        events_.SendTyped(name, arg);
    }
    EventTable& events() { return events_; }

    // The built tree (none without one).
    TreeInstance* tree() const { return instance_.get(); }
    // The first task of that friendly name (its class name when unnamed), or of that class.
    Task* FindTask(std::string_view friendlyName) const;
    template <class T>
    T* FindTask() const {
        if (!instance_) return nullptr;
        for (const auto& t : instance_->tasks())
            if (auto* typed = dynamic_cast<T*>(t.get())) return typed;
        return nullptr;
    }

    // One tick of a running tree; the behaviour manager calls it each frame.
    void Tick();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline std::atomic<uint64_t> frees_{0};

    enum class State : std::uint8_t { Inactive, Running, Paused };
    void Begin();
    void Pause();
    void Stop();
    void ApplyPending();
    void Register(bool add);

    enum class Pending : std::uint8_t { None, Stop, Pause, Restart };

    // What a tick reads, then the event table's quick answers (a sender
    // asks them per contact), together after the component's own fields.
    State state_ = State::Inactive;
    TaskStatus lastResult_ = TaskStatus::Inactive;
    bool started_ = false;
    bool pausedByDisable_ = false;
    bool ticking_ = false;
    Pending pending_ = Pending::None;
    std::unique_ptr<TreeInstance> instance_;
    EventTable events_;
    std::unique_ptr<TreeInstance> retired_;  // replaced during its own tick
    std::shared_ptr<const BehaviorTreeAsset> external_;
};

} // namespace engine::bt
