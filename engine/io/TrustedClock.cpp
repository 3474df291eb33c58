/*
 * Answers the current Unix second from an anchor, a pair of trusted seconds and monotonic
 * milliseconds, plus the monotonic time elapsed since. One process-wide State holds the anchor,
 * the marks and the source behind a mutex. The anchor is taken lazily, at the first unpinned
 * reading after a start, SetSource or Restart. A pinned instant lives apart in two atomics, so a
 * pinned reading takes no lock.
 */
#include "engine/io/TrustedClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include <time.h>

namespace engine {

namespace {

class SystemSource : public TrustedClock::Source {
public:
    int64_t DeviceSeconds() override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    int64_t MonotonicMilliseconds() override {
#ifdef CLOCK_BOOTTIME
        // Unlike the steady clock this one goes on while the device sleeps.
        timespec t{};
        if (clock_gettime(CLOCK_BOOTTIME, &t) == 0)
            return static_cast<int64_t>(t.tv_sec) * 1000 + static_cast<int64_t>(t.tv_nsec) / 1000000;
#endif
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// Read from the main thread and from workers alike.
std::atomic<bool> isPinned{false};
std::atomic<int64_t> pinnedAt{0};

struct State {
    std::mutex lock;
    TrustedClock::Source* source = nullptr;
    bool anchored = false;
    int64_t anchorSeconds = 0;  // trusted time at the anchor
    int64_t anchorMilliseconds = 0;  // monotonic time at the anchor
    int64_t highWater = 0;
    int64_t lastAnswer = 0;  // answers never go back
};

State& Shared() {
    static State state;
    return state;
}

TrustedClock::Source& SourceOf(State& s) {
    static SystemSource system;
    return s.source ? *s.source : system;
}

// Under the lock.
int64_t Current(State& s) {
    TrustedClock::Source& source = SourceOf(s);
    const int64_t mono = source.MonotonicMilliseconds();
    if (!s.anchored) {
        s.anchorSeconds = std::max(source.DeviceSeconds(), s.highWater);
        s.anchorMilliseconds = mono;
        s.anchored = true;
    }
    // Elapsed time is cut to whole seconds: anchored at 1000 s and 5000 ms, a reading of 7900 ms
    // gives 1000 + 2900 / 1000 = 1002.
    const int64_t now = s.anchorSeconds + std::max<int64_t>(0, mono - s.anchorMilliseconds) / 1000;
    s.lastAnswer = std::max(s.lastAnswer, now);
    return s.lastAnswer;
}

} // namespace

int64_t TrustedClock::Now() {
    if (isPinned.load()) return pinnedAt.load();
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    return Current(s);
}

void TrustedClock::Pin(int64_t unixSeconds) {
    // The instant goes in before the flag, so a reader that sees this store of the flag also sees
    // the instant.
    pinnedAt.store(unixSeconds);
    isPinned.store(true);
}

void TrustedClock::Unpin() { isPinned.store(false); }

std::optional<int64_t> TrustedClock::pinned() {
    if (!isPinned.load()) return std::nullopt;
    return pinnedAt.load();
}

void TrustedClock::KeepAtLeast(int64_t unixSeconds) {
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.highWater = std::max(s.highWater, unixSeconds);
    if (Current(s) < unixSeconds) {
        // The anchor moves too, so time runs on from the mark; raising lastAnswer alone would hold
        // the clock still until the old anchor caught up.
        s.anchorSeconds = unixSeconds;
        s.anchorMilliseconds = SourceOf(s).MonotonicMilliseconds();
        s.lastAnswer = unixSeconds;
    }
}

void TrustedClock::SetSource(Source* source) {
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    // Only the pointer is kept, so the source must outlive its use here. The old anchor is dropped
    // because milliseconds of two sources cannot be compared.
    s.source = source;
    s.anchored = false;
    s.highWater = 0;
    s.lastAnswer = 0;
}

void TrustedClock::Restart() {
    State& s = Shared();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.anchored = false;
    s.highWater = 0;
    s.lastAnswer = 0;
}

} // namespace engine
