/*
 * Logs through nested captures: the inner one holds just the line logged during its lifetime, and
 * the outer one gets that line too, which makes its three entries.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Log, CaptureSeesLinesAndLevels) {
    LogCapture capture;
    Log::Info("initing data...");
    Log::Error("invalid room type: 99");
    EXPECT_TRUE(capture.Contains("initing data..."));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "invalid room type: 99"));
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "initing"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    {
        LogCapture inner;
        Log::Warning("nested");
        EXPECT_EQ(inner.Entries().size(), 1u);
    }
    EXPECT_EQ(capture.Entries().size(), 3u);
}
