#include "engine/events/EventQueue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The application's queue lives in its survivor scene, which lasts exactly
// as long as the application.
class EventQueueHost : public SceneSystem {
public:
    ~EventQueueHost() override;
    EventQueue queue;
};

// The last lookup, so scheduling does not search the scene's systems each
// time. Cleared by the host going away, so a later application that happens
// to reuse the address never finds a dead queue.
struct InstanceCache {
    const Application* app = nullptr;
    EventQueue* queue = nullptr;
};
InstanceCache& Cache() {
    static InstanceCache cache;
    return cache;
}

EventQueueHost::~EventQueueHost() {
    if (Cache().queue == &queue) Cache() = {};
}

} // namespace

EventQueue& EventQueue::Instance() {
    Application* app = Application::Current();
    if (!app || !app->survivorScene()) {  // none, or one past its teardown
        static EventQueue detached;
        return detached;
    }
    InstanceCache& cache = Cache();
    if (cache.app == app && cache.queue) return *cache.queue;
    EventQueue& queue = app->survivorScene()->GetOrAddSystem<EventQueueHost>().queue;
    cache = {app, &queue};
    return queue;
}

EventQueue::~EventQueue() {
    scheduled_.clear();
    pools_.clear();
    owned_.clear();
}

TimedEvent* EventQueue::TakePooled(std::type_index type) {
    const auto it = pools_.find(type);
    if (it == pools_.end() || it->second.empty()) return nullptr;
    TimedEvent* event = it->second.back();
    it->second.pop_back();
    event->state_ = TimedEvent::State::Allocated;
    return event;
}

TimedEvent* EventQueue::Adopt(std::unique_ptr<TimedEvent> event) {
    event->queue_ = this;
    event->state_ = TimedEvent::State::Allocated;
    owned_.push_back(std::move(event));
    return owned_.back().get();
}

void EventQueue::Return(TimedEvent* event) {
    event->Reset();
    event->state_ = TimedEvent::State::Pooled;
    pools_[typeid(*event)].push_back(event);
}

bool EventQueue::RunsAfter(const TimedEvent* a, const TimedEvent* b) {
    if (a->due_ != b->due_) return a->due_ > b->due_;
    return a->serial_ > b->serial_;
}

double EventQueue::Now() {
    // A physics callback schedules on the step's clock, as Time::time() reads there.
    return Time::inFixedTimeStep() ? static_cast<double>(Time::fixedTime()) : Application::Get().gameTime();
}

void EventQueue::Schedule(TimedEvent* event, float delay) {
    if (!event) throw std::logic_error("EventQueue::Schedule: no event");
    if (event->queue_ != this)
        throw std::logic_error(std::string("EventQueue::Schedule: ") + typeid(*event).name() +
                               " was not allocated by this queue");
    using State = TimedEvent::State;
    if (event->state_ == State::Scheduled)
        throw std::logic_error(std::string("EventQueue::Schedule: ") + typeid(*event).name() +
                               " is already scheduled");
    if (event->state_ == State::Pooled)
        throw std::logic_error(std::string("EventQueue::Schedule: ") + typeid(*event).name() +
                               " was returned to its pool; allocate it again");
    const double wait = std::isfinite(delay) && delay > 0 ? static_cast<double>(delay) : 0.0;
    event->due_ = Now() + wait;
    event->serial_ = ++serial_;
    event->state_ = State::Scheduled;
    scheduled_.push_back(event);
    std::push_heap(scheduled_.begin(), scheduled_.end(), RunsAfter);
}

void EventQueue::Release(TimedEvent* event) {
    if (!event || event->queue_ != this || event->state_ != TimedEvent::State::Allocated)
        throw std::logic_error("EventQueue::Release: not an allocated, unscheduled event of this queue");
    Return(event);
}

void EventQueue::Tick() {
    if (ticking_ || scheduled_.empty()) return;
    if (Time::timeScale() <= 0) return;  // a frozen clock holds every event
    const double now = Now();
    // Events scheduled from here on have later serials and wait for the next tick.
    const std::uint64_t last = serial_;
    ticking_ = true;
    while (!scheduled_.empty()) {
        TimedEvent* event = scheduled_.front();
        // The heap's front is the earliest; anything behind a blocked front is
        // later or was scheduled after it.
        if (event->due_ > now || event->serial_ > last) break;
        std::pop_heap(scheduled_.begin(), scheduled_.end(), RunsAfter);
        scheduled_.pop_back();
        event->state_ = TimedEvent::State::Running;
        try {
            event->Execute();
        } catch (const std::exception& e) {
            Log::Error(std::string("exception: ") + e.what());
        } catch (...) {
            Log::Error("exception: unknown");
        }
        // Unless it scheduled itself again.
        if (event->state_ == TimedEvent::State::Running) Return(event);
    }
    ticking_ = false;
}

void EventQueue::Clear() {
    std::vector<TimedEvent*> dropped;
    dropped.swap(scheduled_);
    for (TimedEvent* event : dropped) Return(event);
}

} // namespace engine
