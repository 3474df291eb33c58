#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// The clock that timestamps the account: whole Unix seconds (UTC). Least
// form: the system's UTC time, which a device's clock change would move;
// a pinned instant stands in for it where a run must repeat (the main
// command's --now, tests), so nothing the run digests reads the wall clock.
class TrustedClock {
public:
    static int64_t Now();
    // Now() answers this instant until Unpin.
    static void Pin(int64_t unixSeconds);
    static void Unpin();
    static std::optional<int64_t> pinned();
};

} // namespace engine
