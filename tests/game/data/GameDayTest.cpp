/*
 * Checks the conversion between local time and Unix seconds, and where one game day gives way to
 * the next. The tests set a zone on engine::LocalTime, which is shared by the whole process, so
 * the fixture clears it after each of them.
 */
#include <gtest/gtest.h>

#include "engine/io/LocalTime.h"
#include "game/data/DataManager.h"

namespace game {
namespace {

class GameDayTest : public ::testing::Test {
protected:
    void TearDown() override { engine::LocalTime::SetZone({}); }
};

// The game day begins at 04:00 local by the zone's rules for that date.
TEST_F(GameDayTest, TheNextDayBeginsAtFourLocalInEachZone) {
    struct Case {
        const char* zone;
        int32_t year, month, day;
        int64_t at0359, at0400, nextAfter0400;  // Unix seconds
    };
    // From 04:00 on 30 March to 04:00 on 31 March in Berlin is 1711850400 - 1711767600 = 82800
    // seconds, or 23 hours; the autumn pair gives 90000, or 25. Adding a fixed 86400 would miss
    // both boundaries.
    const Case cases[] = {
        {"UTC", 2024, 6, 1, 1717214340, 1717214400, 1717300800},
        {"Asia/Shanghai", 2024, 6, 1, 1717185540, 1717185600, 1717272000},
        {"Asia/Kolkata", 2024, 6, 1, 1717194540, 1717194600, 1717281000},
        // The days before and of the spring change (a 23-hour game day) and of the autumn one (25 hours).
        {"Europe/Berlin", 2024, 3, 30, 1711767540, 1711767600, 1711850400},
        {"Europe/Berlin", 2024, 3, 31, 1711850340, 1711850400, 1711936800},
        {"Europe/Berlin", 2024, 10, 26, 1729907940, 1729908000, 1729998000},
        {"Europe/Berlin", 2024, 10, 27, 1729997940, 1729998000, 1730084400},
    };
    for (const Case& c : cases) {
        engine::LocalTime::SetZone(c.zone);
        const std::string name = std::string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day);
        EXPECT_EQ(DataManager::ConvertDateTimeInt({c.year, c.month, c.day, 3, 59, 0}), c.at0359) << name;
        EXPECT_EQ(DataManager::GetTime(c.at0400), (engine::LocalDateTime{c.year, c.month, c.day, 4, 0, 0})) << name;
        EXPECT_EQ(DataManager::GetNextDayTimeStamp(c.at0359), c.at0400) << name << ": 03:59 gives today's 04:00";
        EXPECT_EQ(DataManager::GetNextDayTimeStamp(c.at0400), c.nextAfter0400) << name << ": 04:00 gives tomorrow's";
        // The reset is not due one second before the boundary and is due on the boundary itself.
        EXPECT_FALSE(DataManager::IsDailyResetDue(c.at0400, c.nextAfter0400 - 1)) << name;
        EXPECT_TRUE(DataManager::IsDailyResetDue(c.at0400, c.nextAfter0400)) << name;
        EXPECT_TRUE(DataManager::IsDailyResetDue(c.at0359, c.at0400)) << name << ": a reset at 03:59 is due at 04:00";
    }
}

TEST_F(GameDayTest, LaterDaysAddOnlyFromFourOn) {
    engine::LocalTime::SetZone("UTC");
    // Before 04:00 the day count of 3 has no effect; from 04:00 on it adds three whole days.
    EXPECT_EQ(DataManager::GetNextDayTimeStamp(1717214340, 3), 1717214400) << "03:59: today's 04:00";
    EXPECT_EQ(DataManager::GetNextDayTimeStamp(1717214400, 3), 1717214400 + 3 * 86400);
    EXPECT_TRUE(DataManager::IsDailyResetDue(0, 1717214400)) << "never reset";
    // The default interval is eight hours; 1, 2, 3 means 3600 + 120 + 3 seconds.
    EXPECT_EQ(DataManager::GetNextIntervalTimeStamp(100), 100 + 28800);
    EXPECT_EQ(DataManager::GetNextIntervalTimeStamp(100, 1, 2, 3), 100 + 3723);
}

} // namespace
} // namespace game
