// The game's clock: local time by the device zone's rules for each date, and
// the game day that begins at 04:00.
#include "game/data/DataManager.h"

namespace game {

engine::LocalDateTime DataManager::GetTime(int64_t timeStamp) { return engine::LocalTime::FromUnix(timeStamp); }

int64_t DataManager::ConvertDateTimeInt(const engine::LocalDateTime& time) { return engine::LocalTime::ToUnix(time); }

int64_t DataManager::GetNextDayTimeStamp(int64_t now, int32_t day) {
    if (DebugNextDay) return now + NextTimeInterval;
    engine::LocalDateTime t = GetTime(now);
    if (t.hour >= NextDayOffsetHour) t = engine::LocalTime::AddDays(t, day);
    t.hour = NextDayOffsetHour;
    t.minute = 0;
    t.second = 0;
    return ConvertDateTimeInt(t);
}

} // namespace game
