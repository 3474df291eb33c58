/*
 * Steps coroutines by hand or for a scheduler. Each co_await passes through an await_transform
 * overload, which records in the promise what the routine waits for; MoveNext then resumes the
 * innermost routine, and Current reports the wait it stopped at. Nested routines are owned by the
 * parent's promise, so they form a chain that is stepped from the inside out.
 */
#include "engine/core/Routine.h"

#include "engine/core/Application.h"
#include "engine/core/KeptBlocks.h"

namespace engine {
namespace {
// Without a current application the frame and pass stay 0, and timed waits keep until at 0.
Wait Stamp(Wait::Kind kind) {
    Wait w;
    w.kind = kind;
    if (Application* app = Application::Current()) {
        w.frame = app->frameIndex();
        w.pass = app->passSerial();
    }
    return w;
}
} // namespace

void* Routine::promise_type::operator new(std::size_t size) { return kept_blocks::Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { kept_blocks::Give(frame, size); }

bool RoutineHandle::Running() const {
    auto s = state_.lock();
    return s && !s->finished;
}

RoutineAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Stamp(Wait::Kind::Seconds);
    // Stored as an absolute clock reading: 1.5 seconds asked for at game time 10 ends at 11.5.
    if (Application* app = Application::Current()) wait.until = app->gameTime() + w.seconds;
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
    wait = Stamp(Wait::Kind::Realtime);
    if (Application* app = Application::Current()) wait.until = app->realTime() + w.seconds;
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(NextFrame) {
    wait = Stamp(Wait::Kind::NextFrame);
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    wait = Stamp(Wait::Kind::FixedUpdate);
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = Stamp(Wait::Kind::EndOfFrame);
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = Stamp(Wait::Kind::Until);
    wait.predicate = std::move(w.predicate);
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    wait = Stamp(Wait::Kind::While);
    wait.predicate = std::move(w.predicate);
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    // The nested routine runs at once up to its first wait; a failure there
    // surfaces at the await in the parent.
    auto child = std::make_unique<Routine>(std::move(nested));
    // A child that finishes in its first step leaves nothing to wait for, so the parent carries on
    // without suspending.
    if (!child->MoveNext()) return {true};
    this->child = std::move(child);
    wait = Stamp(Wait::Kind::Child);
    return {};
}
RoutineAwaiter Routine::promise_type::await_transform(RoutineHandle h) {
    // An empty handle or one whose routine has ended does not suspend the caller.
    if (!h.Running()) return {true};
    wait = Stamp(Wait::Kind::Handle);
    wait.handle = std::move(h);
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this test, self-assignment would destroy the frame it is about to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
        failed_ = std::exchange(o.failed_, false);
    }
    return *this;
}

Routine::~Routine() {
    // Destroying the frame also destroys its promise and any nested routine in it. The coroutine
    // must be suspended at this point, so a routine must not destroy itself from its own body.
    if (handle_) handle_.destroy();
}

bool Routine::MoveNext() {
    if (Done()) return false;
    auto& p = handle_.promise();
    if (p.child) {
        bool more = false;
        try {
            more = p.child->MoveNext();
        } catch (...) {
            // A failure in a later step of the child ends the parent too: its body is not resumed,
            // and the exception goes straight to the caller of MoveNext.
            p.child.reset();
            failed_ = true;
            throw;
        }
        // The parent stays suspended while the child has more to do. Once the child ends, the
        // parent resumes within this same call.
        if (more) return true;
        p.child.reset();
    }
    // Cleared before resuming, because the next co_await writes its wait during resume. A routine
    // that ends is left with Kind::None.
    p.wait = Wait{};
    handle_.resume();
    if (p.error) {
        auto e = std::exchange(p.error, nullptr);
        failed_ = true;
        std::rethrow_exception(e);
    }
    return !handle_.done();
}

// The reference may point into a coroutine frame, so use it before the routine is stepped or
// destroyed.
const Wait& Routine::Current() const {
    static const Wait none;
    if (!handle_) return none;
    const auto& p = handle_.promise();
    if (p.child && !p.child->Done()) return p.child->Current();
    return p.wait;
}

} // namespace engine
