/*
 * Keeps a component's live state in step with its enabled flag, its awakening and its object's
 * activity, and runs the routines and delayed calls it hosts. State changes go through
 * RefreshLive, which registers with the application, calls OnEnable or OnDisable and queues Start.
 * A routine's record is shared by the component's list and the application's, so ending one marks
 * the record finished and raises routinesStopped_ for the loop to notice. Delayed calls are kept
 * only in the application's list and are found again by target and message id.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/KeptBlocks.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

Component::Component() = default;

Component::~Component() {
    // Gone from its object's list (or about to go): what it kept of us goes.
    if (gameObject_) gameObject_->ComponentsChanged();
    // The application's list shares these records, so they must be marked finished before their
    // host is gone.
    StopAllCoroutines();
    // Current() is used because Get() aborts when no application runs, and a component may be
    // destroyed then.
    if (Application* app = Application::Current()) app->Unregister(this);
}

const MessageTable& Component::StaticMessages() {
    static const MessageTable empty;
    return empty;
}

const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::Attach(GameObject* owner, uint8_t mask) {
    gameObject_ = owner;
    // The transform itself attaches first, before its object names it.
    transform_ = owner->transform() ? owner->transform() : dynamic_cast<Transform*>(this);
    callbackMask = mask;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake this changes only the flag, since RefreshLive requires awoken_.
    RefreshLive();
}

void Component::RefreshLive() {
    const bool shouldLive = enabled_ && awoken_ && gameObject_ && gameObject_->activeInHierarchy() &&
                            !gameObject_->freeing_ && !freeing_;
    if (shouldLive == live_) return;
    // Set before the callbacks, so a SetEnabled made inside OnEnable or OnDisable compares against
    // the new state and nests correctly.
    live_ = shouldLive;
    Application& app = Application::Get();
    if (live_) {
        app.Register(this);
        OnEnable();
        // OnEnable may have disabled the component again, hence the second look at live_; started_
        // keeps a re-enabled component from being queued twice for Start.
        if (!started_ && live_) app.QueueStart(this);
    } else {
        app.Unregister(this);
        // live_ is already false here, so OnDisable finds no routines left and can't start new
        // ones.
        StopAllCoroutines();
        OnDisable();
    }
}

void Component::SendMessage(std::string_view message) const { gameObject_->SendMessage(message); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.Valid()) return {};
    if (!live_) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (gameObject_ ? gameObject_->name : std::string()) + "' is inactive!");
        return {};
    }
    // A record per started routine: its block is a kept one.
    auto state = std::allocate_shared<RoutineState>(KeptAllocator<RoutineState>());
    state->routine = std::move(routine);
    state->host = this;
    // Both lists get the record before the first step, so the routine can be stopped by code it
    // runs itself.
    routines_.push_back(state);
    Application::Get().AddRoutine(state);
    RoutineHandle handle(state);
    state->running = true;
    bool more = false;
    try {
        // A throw leaves more false, so a failed routine is ended below like a completed one.
        more = state->routine.MoveNext();
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
    state->running = false;
    // finished may have been set during the step by a stop call, which left the routine itself for
    // this code to release.
    if (!more || state->finished) {
        state->finished = true;
        state->routine = Routine{};
        std::erase(routines_, state);
        // The loop reads every record again.
        if (Application* app = Application::Current()) app->routinesStopped_ = true;
    }
    return handle;
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    auto state = handle.State().lock();
    // An expired handle, another component's routine or one already ended is ignored.
    if (!state || state->host != this || state->finished) return;
    state->finished = true;
    // A routine that is stopping itself is still executing; its owner releases it once the step
    // returns.
    if (!state->running) state->routine = Routine{};
    std::erase(routines_, state);
    if (Application* app = Application::Current()) app->routinesStopped_ = true;  // the loop reads every record again
}

void Component::StopAllCoroutines() {
    // The list is moved out first, so calls made while routines are released can't alter the one
    // being walked.
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& state : routines) {
        state->finished = true;
        if (!state->running) state->routine = Routine{};
    }
    Application* app = Application::Current();
    if (app && !routines.empty()) app->routinesStopped_ = true;  // the loop reads every record again
}

int Component::RunningCoroutineCount() const { return static_cast<int>(routines_.size()); }

void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    Application& app = Application::Get();
    // Due times are in scaled game time: at time 10 a delay of 0.5 gives 10.5. A repeatRate of
    // zero or less means a single call.
    app.invocations_.push_back({Ref<Component>(this), Message::Id(method),
                                app.clock_.time + delay, repeatRate,
                                ++app.invocationSerial_});
}

void Component::CancelInvoke() {
    if (Application* app = Application::Current())
        std::erase_if(app->invocations_, [this](const auto& i) { return i.target.get() == this; });
}

void Component::CancelInvoke(std::string_view method) {
    const MessageId id = Message::Id(method);
    if (Application* app = Application::Current())
        std::erase_if(app->invocations_,
                      [&](const auto& i) { return i.target.get() == this && i.message == id; });
}

bool Component::IsInvoking(std::string_view method) const {
    const MessageId id = Message::Id(method);
    Application* app = Application::Current();
    return app && std::any_of(app->invocations_.begin(), app->invocations_.end(), [&](const auto& i) {
               return i.target.get() == this && i.message == id;
           });
}

} // namespace engine
