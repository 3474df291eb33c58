#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// The clock that timestamps the account: whole Unix seconds (UTC) that the
// player cannot wind back. It starts from the later of the device's wall
// clock and a high-water mark (the save's last timestamp, KeepAtLeast) and
// then advances only by the device's monotonic clock, so setting the
// device's time back or forth while the game runs moves nothing, and a
// restart after setting it back starts from the mark. A pinned instant
// stands in for it where a run must repeat (the main command's --now,
// tests), so nothing the run digests reads the wall clock.
class TrustedClock {
public:
    // The device's clocks; tests put one in that they can move.
    class Source {
    public:
        virtual ~Source() = default;
        // The wall clock the player may set, in Unix seconds.
        virtual int64_t DeviceSeconds() = 0;
        // Never goes back (counts through sleep); from any start, in milliseconds.
        virtual int64_t MonotonicMilliseconds() = 0;
    };

    static int64_t Now();
    // Now() answers this instant until Unpin.
    static void Pin(int64_t unixSeconds);
    static void Unpin();
    static std::optional<int64_t> pinned();
    // From now on Now() never answers less than this.
    static void KeepAtLeast(int64_t unixSeconds);
    // Reads the given clocks (none: the system's) and starts over from
    // them, as a program start does: the high-water mark is forgotten too.
    static void SetSource(Source* source);
    // Starts over as a program start does, keeping the source.
    static void Restart();
};

} // namespace engine
