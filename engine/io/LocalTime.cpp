/*
 * Converts between Unix seconds and local dates by combining the C library's zone rules with plain
 * day-count arithmetic. FromUnix asks the library, and ToUnix finds the zone's offset by calling
 * FromUnix on candidate times. FromUnix and SetZone take the same lock, so a zone change cannot
 * fall in the middle of a lookup. That lock is not recursive, so ToUnix must not hold it.
 */
#include "engine/io/LocalTime.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

// The zone goes through the process's TZ setting, which tzset reads.
std::mutex& ZoneLock() {
    static std::mutex lock;
    return lock;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month lengths before it regular.
    y -= m <= 2;
    // The calendar repeats every 400 years, or 146097 days. Subtracting 399 first makes the
    // division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, this gives the days before the month: April is 1, and (153 + 2) / 5 =
    // 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts day 0 from 0000-03-01 to 1970-01-01; that date gives 4 * 146097 + 135080 - 719468 =
    // 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, LocalDateTime& out) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not
    // spill into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    out.year = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
    out.month = static_cast<int32_t>(m);
    out.day = static_cast<int32_t>(d);
}

} // namespace

LocalDateTime LocalTime::FromUnix(int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    {
        const std::lock_guard<std::mutex> guard(ZoneLock());
        localtime_r(&t, &tm);
    }
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t LocalTime::ToUnix(const LocalDateTime& local) {
    // The offset is the zone's at that date: guess with the UTC reading, then
    // correct by the offset found there (twice, for a change in between).
    const int64_t asUtc = DaysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600LL +
                          local.minute * 60LL + local.second;
    const auto offsetAt = [](int64_t t) {
        const LocalDateTime l = FromUnix(t);
        return DaysFromCivil(l.year, l.month, l.day) * 86400 + l.hour * 3600LL + l.minute * 60LL + l.second - t;
    };
    int64_t t = asUtc - offsetAt(asUtc);
    // In Berlin on 2024-03-31, 01:30 first gets the summer offset and lands on 23:30 UTC; the
    // offset there is one hour, which gives the right 00:30 UTC.
    t = asUtc - offsetAt(t);
    return t;
}

// Works on the calendar date alone, so a day of 23 or 25 hours does not move the clock time.
// January 31 plus 1 gives February 1.
LocalDateTime LocalTime::AddDays(const LocalDateTime& local, int64_t days) {
    LocalDateTime out = local;
    CivilFromDays(DaysFromCivil(local.year, local.month, local.day) + days, out);
    return out;
}

void LocalTime::SetZone(const std::string& name) {
    const std::lock_guard<std::mutex> guard(ZoneLock());
    if (name.empty()) unsetenv("TZ");
    else setenv("TZ", name.c_str(), 1);
    // localtime_r need not reread TZ by itself, so without this call the old zone could stay in
    // use.
    tzset();
}

} // namespace engine
