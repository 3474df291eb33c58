#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class EventQueue;

// An event of the timed event queue (an enemy's death, a wall shot going
// out). Derive, give it the fields it needs, and do the work in Execute.
// Event objects are pooled: after running, or when the queue is cleared,
// Reset is called and the object waits in its type's pool for the next
// Allocate, so Reset must put every field back to its fresh value.
class TimedEvent {
public:
    TimedEvent() = default;
    TimedEvent(const TimedEvent&) = delete;
    TimedEvent& operator=(const TimedEvent&) = delete;
    virtual ~TimedEvent() = default;

    virtual void Execute() = 0;
    virtual void Reset() {}

    bool isScheduled() const { return state_ == State::Scheduled; }
    // The game time at which it runs, once scheduled.
    double dueTime() const { return due_; }

private:
    friend class EventQueue;
    enum class State : std::uint8_t { Pooled, Allocated, Scheduled, Running };
    State state_ = State::Allocated;
    const EventQueue* queue_ = nullptr;
    double due_ = 0;
    std::uint64_t serial_ = 0;
};

// The timed event queue. Events are scheduled at a game time (Time::time()
// plus a delay) and run when the owner's per-frame Tick finds their time
// come; events due at the same time run in the order they were scheduled.
// Tick runs only what was scheduled before it began, so an event with no
// delay runs at the next tick, and one scheduled by a running event with no
// delay waits for the tick after. While the time scale is 0 nothing is due.
// A failing event is logged and the tick goes on.
//
// It also keeps the model registry: one instance of each configuration
// record type, made with its defaults on first request and the same for
// every reader (the run controller, terrain cells and events take the
// run's GameModel from here).
//
// Main thread only.
class EventQueue {
public:
    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // The running application's queue: made with the application's first
    // request and gone with the application, so every test starts empty.
    // Without a running application, a queue of the program's own (models
    // can be read, but nothing can be ticked without a clock).
    static EventQueue& Instance();

    // A fresh or pooled event of type T, to fill in and schedule (or Release).
    template <class T>
    T* Allocate() {
        static_assert(std::is_base_of_v<TimedEvent, T>, "an event of the queue derives from TimedEvent");
        static_assert(std::is_default_constructible_v<T>, "an event of the queue is default-constructible");
        if (TimedEvent* pooled = TakePooled(typeid(T))) return static_cast<T*>(pooled);
        return static_cast<T*>(Adopt(std::make_unique<T>()));
    }

    // Schedules an event from Allocate to run delay seconds of game time from
    // now (a negative delay counts as none). A running event may schedule
    // itself again. Throws std::logic_error for an event that is not this
    // queue's, or is already scheduled or pooled.
    void Schedule(TimedEvent* event, float delay = 0);
    // Allocates and schedules in one call; fill in the returned event's
    // fields before the next tick, or in init.
    template <class T>
    T* Schedule(float delay = 0) {
        T* event = Allocate<T>();
        Schedule(event, delay);
        return event;
    }
    template <class T, class Init>
    T* Schedule(float delay, Init&& init) {
        T* event = Allocate<T>();
        init(*event);
        Schedule(event, delay);
        return event;
    }
    // Gives back an allocated event that will not be scheduled.
    void Release(TimedEvent* event);

    // Runs every event whose time has come; called once per frame by the run
    // controller. A tick started from inside an event does nothing.
    void Tick();
    // Returns every scheduled event to its pool without running it.
    void Clear();

    int Count() const { return static_cast<int>(scheduled_.size()); }
    template <class T>
    int PooledCount() const {
        const auto it = pools_.find(typeid(T));
        return it == pools_.end() ? 0 : static_cast<int>(it->second.size());
    }

    // The single instance of T, made with T's defaults on first request.
    template <class T>
    T& Model() {
        std::shared_ptr<void>& slot = models_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // Copies authored values into the instance, so readers holding it see them.
    template <class T>
    void SetModel(const T& values) {
        Model<T>() = values;
    }
    template <class T>
    bool HasModel() const {
        return models_.count(std::type_index(typeid(T))) != 0;
    }

private:
    TimedEvent* TakePooled(std::type_index type);
    TimedEvent* Adopt(std::unique_ptr<TimedEvent> event);
    void Return(TimedEvent* event);
    static bool RunsAfter(const TimedEvent* a, const TimedEvent* b);
    static double Now();

    // Every event this queue made; the pools and the schedule point into it.
    std::vector<std::unique_ptr<TimedEvent>> owned_;
    std::unordered_map<std::type_index, std::vector<TimedEvent*>> pools_;
    std::vector<TimedEvent*> scheduled_;  // a heap, the next due in front
    std::uint64_t serial_ = 0;
    bool ticking_ = false;
    std::unordered_map<std::type_index, std::shared_ptr<void>> models_;
};

} // namespace engine
