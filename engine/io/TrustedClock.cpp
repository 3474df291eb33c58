#include "engine/io/TrustedClock.h"

#include <atomic>
#include <chrono>

namespace engine {

namespace {
// Read from the main thread and from workers alike.
std::atomic<bool> isPinned{false};
std::atomic<int64_t> pinnedAt{0};
} // namespace

int64_t TrustedClock::Now() {
    if (isPinned.load()) return pinnedAt.load();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void TrustedClock::Pin(int64_t unixSeconds) {
    pinnedAt.store(unixSeconds);
    isPinned.store(true);
}

void TrustedClock::Unpin() { isPinned.store(false); }

std::optional<int64_t> TrustedClock::pinned() {
    if (!isPinned.load()) return std::nullopt;
    return pinnedAt.load();
}

} // namespace engine
