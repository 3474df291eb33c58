/*
 * Checks that TrustedClock follows elapsed monotonic time while running and looks at the device
 * clock again only after a restart, and that LocalTime converts and adds dates. MovableClock
 * supplies both time sources, and the fixture installs it before each clock test, so no real time
 * has to pass.
 */
#include <gtest/gtest.h>

#include "engine/io/LocalTime.h"
#include "engine/io/TrustedClock.h"

namespace engine {
namespace {

// Device clocks a test moves by hand.
class MovableClock : public TrustedClock::Source {
public:
    int64_t device = 1717236000;  // 2024-06-01 10:00 UTC
    int64_t monotonic = 5000;
    int64_t DeviceSeconds() override { return device; }
    int64_t MonotonicMilliseconds() override { return monotonic; }
    // Ordinary passing time moves both clocks together, one in seconds and one in milliseconds.
    // Changing device alone imitates a user setting the clock.
    void Pass(int64_t seconds) {
        device += seconds;
        monotonic += seconds * 1000;
    }
};

class TrustedClockTest : public ::testing::Test {
protected:
    void SetUp() override { TrustedClock::SetSource(&clock); }
    // TrustedClock uses the fixture's own member through a pointer, so it must let go before the
    // fixture is destroyed.
    void TearDown() override { TrustedClock::SetSource(nullptr); }
    MovableClock clock;
};

constexpr int64_t kDay = 86400;

TEST_F(TrustedClockTest, ADeviceClockMovedWhileRunningChangesNothing) {
    const int64_t start = TrustedClock::Now();
    EXPECT_EQ(start, clock.device);
    clock.Pass(90);
    EXPECT_EQ(TrustedClock::Now(), start + 90);
    clock.device -= kDay;
    EXPECT_EQ(TrustedClock::Now(), start + 90) << "a day back";
    clock.device += 2 * kDay;
    EXPECT_EQ(TrustedClock::Now(), start + 90) << "a day forward";
    clock.Pass(10);
    EXPECT_EQ(TrustedClock::Now(), start + 100);
}

TEST_F(TrustedClockTest, ARestartTakesTheLaterOfTheDeviceAndTheMark) {
    const int64_t saved = TrustedClock::Now() + 30;
    clock.device -= kDay;  // set back before the restart
    TrustedClock::Restart();
    // The mark comes after the restart: the device is a day behind it, so the mark wins.
    TrustedClock::KeepAtLeast(saved);
    EXPECT_EQ(TrustedClock::Now(), saved);
    clock.Pass(5);
    EXPECT_EQ(TrustedClock::Now(), saved + 5);

    clock.device += 2 * kDay;  // set forward before the next restart: taken
    TrustedClock::Restart();
    TrustedClock::KeepAtLeast(saved + 5);
    // The device is now about a day ahead of the mark, so this time it wins.
    EXPECT_EQ(TrustedClock::Now(), clock.device);
}

TEST_F(TrustedClockTest, APinnedInstantStandsInAndAnswersNeverGoBack) {
    TrustedClock::Pin(1700000000);
    // A pinned instant is returned as it is, although it lies before the device's time.
    EXPECT_EQ(TrustedClock::Now(), 1700000000);
    TrustedClock::Unpin();
    const int64_t before = TrustedClock::Now();
    clock.monotonic -= 60000;  // a monotonic clock that stepped back
    EXPECT_GE(TrustedClock::Now(), before);
}

TEST(LocalTimeTest, DatesRoundTripAndAddDaysAcrossMonthsAndLeapYears) {
    // A fixed zone keeps the machine's own zone and its clock changes out of the results.
    LocalTime::SetZone("UTC");
    EXPECT_EQ(LocalTime::FromUnix(0), (LocalDateTime{1970, 1, 1, 0, 0, 0}));
    // Past 2038: 64-bit seconds.
    const LocalDateTime late{2040, 2, 29, 4, 0, 0};
    EXPECT_EQ(LocalTime::FromUnix(LocalTime::ToUnix(late)), late);
    EXPECT_EQ(LocalTime::AddDays(late, 1), (LocalDateTime{2040, 3, 1, 4, 0, 0}));
    EXPECT_EQ(LocalTime::AddDays(LocalDateTime{2023, 12, 31, 4, 0, 0}, 1), (LocalDateTime{2024, 1, 1, 4, 0, 0}));
    LocalTime::SetZone({});
}

} // namespace
} // namespace engine
