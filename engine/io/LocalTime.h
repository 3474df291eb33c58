#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A wall-clock date and time of the device's zone.
struct LocalDateTime {
    int32_t year = 1970;
    int32_t month = 1;  // 1 to 12
    int32_t day = 1;    // 1 to 31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Conversions between Unix seconds and the local time of the device's zone,
// by the zone's own rules for each date (summer time included), from the
// system's zone database. In 64 bits throughout.
class LocalTime {
public:
    static LocalDateTime FromUnix(int64_t unixSeconds);
    // The Unix seconds of a local time; in a summer-time gap the time is
    // read on the earlier offset, in a repeated hour as the first of the two.
    static int64_t ToUnix(const LocalDateTime& local);
    // The date days later (or earlier), same time of day.
    static LocalDateTime AddDays(const LocalDateTime& local, int64_t days);
    // Uses the named zone ("Europe/Berlin"); empty: the device's own.
    static void SetZone(const std::string& name);
};

} // namespace engine
