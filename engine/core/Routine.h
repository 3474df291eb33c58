#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Routine;
class Component;
struct RoutineState;

// What a routine waits for; the scheduler tests it once per phase.
struct WaitForSeconds { float seconds; };        // scaled game time
struct WaitRealtime { float seconds; };          // unscaled time
struct NextFrame {};                              // resumes after the next frame's update
struct WaitForFixedUpdate {};                     // after the next physics step
struct WaitForEndOfFrame {};                      // at the end of this frame
struct WaitUntil { std::function<bool()> predicate; };
struct WaitWhile { std::function<bool()> predicate; };

// Handle to a started routine (what the engine's start call returns).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    // True while the routine still runs.
    bool Running() const;
    explicit operator bool() const { return Running(); }
    void Reset() { state_.reset(); }
    const std::weak_ptr<RoutineState>& State() const { return state_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
    }

private:
    std::weak_ptr<RoutineState> state_;
};

struct Wait {
    enum class Kind { None, Seconds, Realtime, NextFrame, FixedUpdate, EndOfFrame, Until, While, Child, Handle };
    Kind kind = Kind::None;
    double until = 0;     // the clock reading at which a timed wait ends
    long long frame = 0;  // the frame in which the wait began
    uint64_t pass = 0;    // the scheduler pass in which it began
    std::function<bool()> predicate;
    RoutineHandle handle;
};

// A C++20 coroutine in the engine's sense: `co_await WaitForSeconds{1}` and
// friends. Started through Component::StartCoroutine it runs synchronously up
// to its first wait and is then resumed by the frame loop; it can also be
// stepped by hand with MoveNext, which rethrows a failure of that step.
// Suspends unless the awaited thing is already over.
struct RoutineAwaiter {
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Wait wait;
        std::unique_ptr<Routine> child;  // a nested routine being awaited
        std::exception_ptr error;

        // Frames come from blocks kept by size: routines start and end every frame.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        RoutineAwaiter await_transform(WaitForSeconds w);
        RoutineAwaiter await_transform(WaitRealtime w);
        RoutineAwaiter await_transform(NextFrame);
        RoutineAwaiter await_transform(WaitForFixedUpdate);
        RoutineAwaiter await_transform(WaitForEndOfFrame);
        RoutineAwaiter await_transform(WaitUntil w);
        RoutineAwaiter await_transform(WaitWhile w);
        RoutineAwaiter await_transform(Routine&& nested);
        RoutineAwaiter await_transform(RoutineHandle h);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || failed_ || handle_.done(); }

    // Runs the routine (its innermost nested routine first) up to its next
    // wait. False once it has finished. A failure thrown by the step is
    // rethrown here and the routine counts as finished.
    bool MoveNext();

    // The wait the innermost running routine is at.
    const Wait& Current() const;

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
    bool failed_ = false;
};

// A started routine as the scheduler keeps it.
struct RoutineState {
    Routine routine;
    Component* host = nullptr;
    bool running = false;   // inside MoveNext right now
    bool finished = false;  // ended, failed or stopped
};

} // namespace engine
