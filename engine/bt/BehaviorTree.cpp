/*
 * Drives one tree instance through the states Inactive, Running and Paused. SetExternalBehavior
 * builds the instance, Start or OnEnable can begin it, and the scene's BehaviorManager then calls
 * Tick while the component is registered. A task may stop, pause, restart or replace its own tree
 * from inside a tick, when the tree is still on the call stack; such requests are parked in
 * pending_ or retired_ and carried out once the tick returns.
 */
#include "engine/bt/BehaviorTree.h"

#include "engine/bt/BehaviorManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace engine::bt {

BehaviorTree::~BehaviorTree() {
    // Managers compare this count before using their plain pointers; a change sends them back to
    // the handles.
    frees_.fetch_add(1, std::memory_order_relaxed);
    // Handlers of the tree's tasks go with the tree, before the table.
    retired_.reset();
    // Members are destroyed in reverse order of declaration, which would end events_ before
    // instance_, so the tree is released here by hand.
    instance_.reset();
}

bool BehaviorTree::SetExternalBehavior(std::shared_ptr<const BehaviorTreeAsset> tree) {
    std::unique_ptr<TreeInstance> built;
    bool ok = true;
    if (tree) {
        try {
            built = std::make_unique<TreeInstance>(*tree, this, events_);
        } catch (const BehaviorTreeError& e) {
            Log::Error(e.what());
            ok = false;
            tree.reset();
        }
    }
    if (ticking_) {
        // The old tree is on the stack: it ends after its tick.
        retired_ = std::move(instance_);
        // Requests queued for the old tree must not reach the new one, which starts out Inactive.
        state_ = State::Inactive;
        pending_ = Pending::None;
        pausedByDisable_ = false;
    } else {
        Stop();
    }
    instance_ = std::move(built);
    external_ = std::move(tree);
    lastResult_ = TaskStatus::Inactive;
    if (instance_ && startWhenEnabled && started_ && isActiveAndEnabled()) EnableBehavior();
    return ok;
}

void BehaviorTree::EnableBehavior() {
    if (!instance_) return;
    // Enabling within the same tick cancels a stop or pause queued earlier in it.
    if (ticking_ && (pending_ == Pending::Stop || pending_ == Pending::Pause)) pending_ = Pending::None;
    pausedByDisable_ = false;
    if (state_ == State::Paused) {
        state_ = State::Running;
        instance_->Pause(false);
    } else if (state_ == State::Inactive) {
        Begin();
    }
}

void BehaviorTree::Begin() {
    instance_->Awake();
    state_ = State::Running;
}

void BehaviorTree::DisableBehavior(bool pause) {
    if (ticking_) {
        // A queued restart is kept: disabling the behaviour later in the same tick does not
        // replace it.
        if (pending_ != Pending::Restart) pending_ = pause ? Pending::Pause : Pending::Stop;
        return;
    }
    if (pause) Pause();
    else Stop();
}

void BehaviorTree::Pause() {
    if (state_ != State::Running) return;
    state_ = State::Paused;
    instance_->Pause(true);
}

void BehaviorTree::Stop() {
    pausedByDisable_ = false;
    if (state_ == State::Inactive) return;
    if (ticking_) {
        pending_ = Pending::Stop;  // the tree is on the stack; it ends after its tick
        return;
    }
    state_ = State::Inactive;
    instance_->Stop();
}

void BehaviorTree::Restart() {
    if (!instance_) return;
    if (ticking_) {
        pending_ = Pending::Restart;
        return;
    }
    if (state_ != State::Inactive) instance_->Stop();
    // Values are reset after the old run has ended and before the new one awakes; without the flag
    // they carry over.
    if (resetValuesOnRestart) instance_->ResetVariables();
    pausedByDisable_ = false;
    Begin();
}

bool BehaviorTree::SetVariableValue(std::string_view name, const BoxedValue& value) {
    SharedVariable* var = GetVariable(name);
    if (!var || var->isNone()) return false;
    if (var->SetBoxedValue(value)) return true;
    Log::Warning("BehaviorTree " + (gameObject() ? gameObject()->name : std::string()) + ": a value of type " +
                 value.type().name() + " does not fit variable \"" + std::string(name) + "\" (" + var->kindName() +
                 ")");
    return false;
}

Task* BehaviorTree::FindTask(std::string_view friendlyName) const {
    if (!instance_) return nullptr;
    for (const auto& t : instance_->tasks())
        if (t->friendlyName() == friendlyName) return t.get();
    return nullptr;
}

void BehaviorTree::Tick() {
    // ticking_ also refuses a nested tick, should a task call Tick on its own runner.
    if (state_ != State::Running || !instance_ || ticking_) return;
    TreeInstance* tree = instance_.get();
    ticking_ = true;
    const TaskStatus status = tree->Tick();
    ticking_ = false;
    if (tree != instance_.get()) {
        // Replaced during its tick: end the old tree now.
        if (retired_) retired_->Stop();
        retired_.reset();
    } else if (status != TaskStatus::Running) {
        lastResult_ = status;
        if (pending_ == Pending::Stop) {
            pending_ = Pending::None;  // it finished anyway; its complete hooks have run
            state_ = State::Inactive;
        } else if (!restartWhenComplete) {
            // With restartWhenComplete the state stays Running instead, and the next tick starts
            // the tree over.
            state_ = State::Inactive;
        } else if (resetValuesOnRestart) {
            tree->ResetVariables();
        }
    }
    ApplyPending();
}

void BehaviorTree::ApplyPending() {
    // ticking_ is false by now, so the calls below act at once instead of queueing again.
    const Pending pending = pending_;
    pending_ = Pending::None;
    switch (pending) {
    case Pending::None: break;
    case Pending::Stop: Stop(); break;
    case Pending::Pause: Pause(); break;
    case Pending::Restart: Restart(); break;
    }
}

void BehaviorTree::Register(bool add) {
    GameObject* go = gameObject();
    if (!go || !go->scene()) return;
    // Adding creates the scene's manager if needed; removing only looks for an existing one.
    if (add) go->scene()->GetOrAddSystem<BehaviorManager>().Add(this);
    else if (auto* manager = go->scene()->GetSystem<BehaviorManager>()) manager->Remove(this);
}

void BehaviorTree::Start() {
    started_ = true;
    if (startWhenEnabled && state_ == State::Inactive) EnableBehavior();
}

void BehaviorTree::OnEnable() {
    Register(true);
    if (pausedByDisable_) EnableBehavior();
    else if (started_ && startWhenEnabled && state_ == State::Inactive) EnableBehavior();
}

void BehaviorTree::OnDisable() {
    Register(false);
    if (state_ != State::Running) return;
    if (pauseWhenDisabled) {
        DisableBehavior(true);
        // Marks the pause as one made by disabling, so that OnEnable resumes it; a tree that was
        // already paused has returned above and stays paused.
        pausedByDisable_ = true;
    } else {
        DisableBehavior(false);
    }
}

void BehaviorTree::OnDestroy() {
    Stop();
    // When destroyed from inside its own tick, the tree must outlive the call, so its release is
    // left to the destructor.
    if (!ticking_) {
        instance_.reset();
        events_.Clear();
    }
}

ENGINE_REGISTER_COMPONENT(BehaviorTree)

} // namespace engine::bt
