/*
 * Tests the text form of a recorded input log: what is added must read back the same, malformed
 * text must be refused with an error naming the line, and a path that is no regular file must be
 * refused without waiting on it. The round trips feed the output of Text to Parse, which gives
 * back a log or fills the error text. Expected errors are compared whole, so a change of their
 * wording has to be made here as well.
 */
#include <filesystem>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/CaseName.h"

#include "InputLog.h"
#include "engine/input/Input.h"

namespace {

using Kind = engine::InputOp::Kind;

// Has no parameter for the key, so a test that needs one sets it on the result.
engine::InputOp Op(Kind kind, std::string name = {}, int id = 0, engine::Vector2 at = {}, float value = 0) {
    engine::InputOp op;
    op.kind = kind;
    op.name = std::move(name);
    op.id = id;
    op.position = at;
    op.value = value;
    return op;
}

TEST(InputLogTest, ATextReadsBackToTheSameChangesExactly) {
    InputLog log;
    // Frames never go down but may repeat, as 4, 9, 12 and 13 do: several changes may fall in one
    // frame, and their order counts.
    log.Add(3, Op(Kind::TouchBegin, {}, 0, {180.0f, 150.0f}));
    // Nine significant digits are enough to name a float exactly; written with fewer, these could
    // read back as a neighbouring value.
    log.Add(4, Op(Kind::TouchMove, {}, 0, {272.387695f, 188.268341f}));
    log.Add(4, Op(Kind::PressButton, "Act1"));
    log.Add(9, Op(Kind::SetAxis, "Horizontal", 0, {}, -0.1f));
    engine::InputOp key = Op(Kind::PressKey);
    key.key = engine::KeyCode::Space;
    log.Add(9, key);
    log.Add(12, Op(Kind::ReleaseButton, "Act1"));
    log.Add(12, Op(Kind::TouchEnd, {}, 0));
    log.Add(13, Op(Kind::MouseUp, {}, 1));
    log.AddPause(13, true);
    log.AddPause(13, false);

    std::string error;
    const auto back = InputLog::Parse(log.Text(), error);
    // ASSERT rather than EXPECT, because the lines below dereference back.
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->entries().size(), log.entries().size());
    for (size_t i = 0; i < log.entries().size(); ++i) {
        const InputLog::Entry& a = log.entries()[i];
        const InputLog::Entry& b = back->entries()[i];
        EXPECT_EQ(a.frame, b.frame) << i;
        EXPECT_EQ(a.pause, b.pause) << i;
        EXPECT_EQ(a.op.kind, b.op.kind) << i;
        EXPECT_EQ(a.op.name, b.op.name) << i;
        EXPECT_EQ(a.op.id, b.op.id) << i;
        EXPECT_EQ(a.op.key, b.op.key) << i;
        EXPECT_EQ(a.op.position.x, b.op.position.x) << i;  // bit for bit
        EXPECT_EQ(a.op.position.y, b.op.position.y) << i;
        EXPECT_EQ(a.op.value, b.op.value) << i;
    }
    EXPECT_EQ(back->Text(), log.Text());
}

TEST(InputLogTest, BlankLinesAndWindowsLineEndsAreRead) {
    std::string error;
    const auto log = InputLog::Parse("monster-dungeon input 2\r\n\r\n5 PressButton Act2\r\n", error);
    ASSERT_TRUE(log) << error;
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].frame, 5);
    EXPECT_EQ(log->entries()[0].op.name, "Act2");
}

// Plain C strings end at a NUL, so a raw NUL byte cannot be a case here; it has a test of its own
// below, while the table holds the escaped form.
struct BadLog {
    const char* text;
    const char* error;
};

// Shown by its error in the test's name.
void PrintTo(const BadLog& bad, std::ostream* out) { *out << bad.error; }

class InputLogBadTest : public ::testing::TestWithParam<BadLog> {};

TEST_P(InputLogBadTest, IsRefusedNamingTheLine) {
    std::string error;
    EXPECT_FALSE(InputLog::Parse(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputLogBadTest,
    ::testing::Values(
        BadLog{"", "line 1: expected the version line 'monster-dungeon input 2'"},
        BadLog{"monster-dungeon input 1\n1 PressButton Act1\n", "line 1: expected the version line 'monster-dungeon input 2'"},
        BadLog{"monster-dungeon input 2\nx PressButton Act1\n", "line 2: expected a frame number, got 'x'"},
        BadLog{"monster-dungeon input 2\n-1 PressButton Act1\n", "line 2: expected a frame number, got '-1'"},
        BadLog{"monster-dungeon input 2\n5 PressButton Act1\n\n4 ReleaseButton Act1\n", "line 4: frame 4 goes back"},
        BadLog{"monster-dungeon input 2\n5\n", "line 2: a frame without a change"},
        BadLog{"monster-dungeon input 2\n5 Jump Act1\n", "line 2: unknown change 'Jump'"},
        BadLog{"monster-dungeon input 2\n5 PressButton\n", "line 2: PressButton takes 1 value(s)"},
        BadLog{"monster-dungeon input 2\n5 TouchMove 0 1\n", "line 2: TouchMove takes 3 value(s)"},
        BadLog{"monster-dungeon input 2\n5 TouchMove 0 1 nan\n", "line 2: bad position"},
        BadLog{"monster-dungeon input 2\n5 TouchBegin x 1 2\n", "line 2: bad finger 'x'"},
        BadLog{"monster-dungeon input 2\n5 SetAxis Horizontal inf\n", "line 2: bad axis value 'inf'"},
        BadLog{"monster-dungeon input 2\n5 PressKey Hyper\n", "line 2: unknown key 'Hyper'"},
        BadLog{"monster-dungeon input 2\n5 MouseDown one\n", "line 2: bad number 'one'"},
        BadLog{"monster-dungeon input 2\n5 ApplicationPause yes\n", "line 2: ApplicationPause takes 1 or 0"},
        BadLog{"monster-dungeon input 2\n5 ApplicationPause\n", "line 2: ApplicationPause takes 1 or 0"},
        BadLog{"monster-dungeon input 2\n99999999999999999999 MouseDown 0\n",
               "line 2: expected a frame number, got '99999999999999999999'"},
        BadLog{"monster-dungeon input 2\n5 PressButton Act9\n", "line 2: no button 'Act9'"},
        BadLog{"monster-dungeon input 2\n5 ReleaseButton Horizontal\n", "line 2: no button 'Horizontal'"},
        BadLog{"monster-dungeon input 2\n5 SetAxis Sideways 0.5\n", "line 2: no axis 'Sideways'"},
        BadLog{"monster-dungeon input 2\n5 PressButton Act\\x1\n", "line 2: bad escape in the name 'Act\\x5cx1'"},
        BadLog{"monster-dungeon input 2\n5 PressButton \\x00\n", "line 2: a name holding a NUL byte"}),
    [](const ::testing::TestParamInfo<BadLog>& info) {
        // The index keeps the names unique, as GoogleTest requires: the first two cases share one
        // error, and so do the two of ApplicationPause.
        return std::to_string(info.index) + "_" + CaseName(info.param.error);
    });

TEST(InputLogTest, NamesTheInputStateDoesNotHoldAreRefusedWithTheLine) {
    std::string error;
    const std::string nul =
        std::string("monster-dungeon input 2\n1 PressButton Act1\n2 PressButton Act") + '\0' + "1\n";
    EXPECT_FALSE(InputLog::Parse(nul, error));
    EXPECT_EQ(error, "line 3: a name holding a NUL byte");

    // A name of 50 MB: refused by its size, and the error stays one short line.
    const std::string huge = "monster-dungeon input 2\n7 PressButton " + std::string(50u << 20, 'A') + "\n";
    EXPECT_FALSE(InputLog::Parse(huge, error));
    EXPECT_EQ(error, "line 2: a name of 52428800 bytes (at most 64)");
    // The 5 letters of Press make it 52428805 bytes; the message quotes only the start of the
    // word.
    EXPECT_FALSE(InputLog::Parse("monster-dungeon input 2\n7 Press" + std::string(50u << 20, 'B') + " Act1\n", error));
    EXPECT_EQ(error, "line 2: unknown change 'PressBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB' (52428805 bytes)");
}

TEST(InputLogTest, AButtonNameEndingInACarriageReturnReadsBackAsWritten) {
    // Parse refuses button names that Input does not hold, as with Act9 above, so these are
    // defined first.
    engine::Input::DefineButton("Act1\r");
    engine::Input::DefineButton("Tab\tbed \\ name");
    InputLog log;
    // A carriage return before the newline is read as part of the line end, so Text has to write
    // this one escaped or it would come back as plain Act1, the third entry. The other name needs
    // the same care, since spaces separate values and a backslash starts an escape.
    log.Add(2, Op(Kind::PressButton, "Act1\r"));
    log.Add(3, Op(Kind::ReleaseButton, "Tab\tbed \\ name"));
    log.Add(4, Op(Kind::PressButton, "Act1"));
    std::string error;
    const auto back = InputLog::Parse(log.Text(), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->entries().size(), 3u);
    EXPECT_EQ(back->entries()[0].op.name, "Act1\r");
    EXPECT_EQ(back->entries()[1].op.name, "Tab\tbed \\ name");
    EXPECT_EQ(back->entries()[2].op.name, "Act1");
    EXPECT_EQ(back->Text(), log.Text());
}

TEST(InputLogTest, WhatIsNoRegularFileIsNeitherReadNorWritten) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("input-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::string error;
    EXPECT_FALSE(InputLog::ReadFile((dir / "folder").string(), error));
    EXPECT_EQ(error, (dir / "folder").string() + ": is a folder");
    // /dev/zero has no end, so reading it whole would never finish.
    EXPECT_FALSE(InputLog::ReadFile("/dev/zero", error));
    EXPECT_EQ(error, "/dev/zero: is not a regular file");
    EXPECT_FALSE(InputLog::ReadFile((dir / "fifo").string(), error));  // no writer: must not wait
    EXPECT_EQ(error, (dir / "fifo").string() + ": is not a regular file");
    // Nor is one written there: a FIFO would wait for a reader for ever.
    const InputLog empty;
    EXPECT_FALSE(empty.WriteFile((dir / "fifo").string(), error));
    EXPECT_EQ(error, (dir / "fifo").string() + ": is not a regular file");
    EXPECT_FALSE(empty.WriteFile((dir / "folder").string(), error));
    EXPECT_EQ(error, (dir / "folder").string() + ": is a folder");
    // A new path is written even though the log has no entries.
    EXPECT_TRUE(empty.WriteFile((dir / "log").string(), error)) << error;
    std::filesystem::remove_all(dir);
}

TEST(InputLogTest, AMissingFileIsAClearError) {
    std::string error;
    EXPECT_FALSE(InputLog::ReadFile("no/such/input.log", error));
    EXPECT_EQ(error, "no/such/input.log: cannot be read");
}

} // namespace
