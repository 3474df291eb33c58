/*
 * Drives the command line parser through its public function only. A helper turns a list of words
 * into an argc/argv pair and returns either the parsed options or nothing plus a message. One test
 * walks a table of words to accept or refuse; the other sets a parse without arguments beside one
 * that gives several values.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Options.h"

namespace {

// Parses the arguments after the command's name.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    // The name takes argv[0], so {"--seed", "27"} reaches the parser as argc 3.
    args.insert(args.begin(), "monster-dungeon");
    // The pointers lead into args, the helper's own copy, which must not grow or shrink once they
    // are taken.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// Each bounded option at both sides of each of its bounds.
TEST(OptionsTest, EachNumberIsTakenUpToItsBoundsAndRefusedPastThem) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    };
    // Besides the bounds, the rows refuse an empty value, a value left out, --record together with
    // --input, and --frames.
    const Case cases[] = {
        {{"--seed", "0"}, false},
        {{"--seed", "1"}, true},
        {{"--seed", "2147483647"}, true},
        {{"--seed", "2147483648"}, false},
        {{"--seed", "1.5"}, false},
        {{"--seconds", "0"}, false},
        {{"--seconds", "0.5"}, true},
        {{"--seconds", "-1"}, false},
        {{"--seconds", "inf"}, false},
        {{"--seconds", "nan"}, false},
        {{"--picture-at", "0"}, true},
        {{"--picture-at", "-0.5"}, false},
        {{"--now", "-1"}, false},
        {{"--now", "0"}, true},
        {{"--now", "2147483647"}, true},
        {{"--now", "2147483648"}, false},
        {{"--threads", "0"}, false},
        {{"--threads", "1"}, true},
        {{"--threads", "256"}, true},
        {{"--threads", "257"}, false},
        {{"--data", ""}, false},
        {{"--data", "d"}, true},
        {{"--seed"}, false},
        {{"--record", "a", "--input", "b"}, false},
        {{"--frames", "3"}, false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        // Starts empty for each case, so text found in it afterwards comes from this parse.
        std::string error;
        const std::optional<Options> o = Parse(c.args, error);
        EXPECT_EQ(o.has_value(), c.accepted) << joined << error;
        EXPECT_EQ(error.empty(), c.accepted) << joined << "a refusal says why";
    }
}

TEST(OptionsTest, TheValuesGivenArriveAndTheOthersKeepTheirDefaults) {
    std::string error;
    const std::optional<Options> none = Parse({}, error);
    ASSERT_TRUE(none) << error;
    EXPECT_EQ(none->seed, 1);
    EXPECT_FLOAT_EQ(none->seconds, 1800.0f);
    EXPECT_FALSE(none->now);
    // The table above refuses "--threads 0", so 0 can only mean that the option was not given.
    EXPECT_EQ(none->threads, 0);
    const std::optional<Options> some =
        Parse({"--seed", "27", "--seconds", "200", "--now", "1700000000", "--threads", "3", "--data", "x", "--screens", "s"},
              error);
    ASSERT_TRUE(some) << error;
    EXPECT_EQ(some->seed, 27);
    EXPECT_FLOAT_EQ(some->seconds, 200.0f);
    ASSERT_TRUE(some->now);
    EXPECT_EQ(*some->now, 1700000000);
    EXPECT_EQ(some->threads, 3);
    EXPECT_EQ(some->dataDir, "x");
    EXPECT_EQ(some->screens, "s");
    EXPECT_TRUE(none->screens.empty());
    // Negative times are refused on the command line, so -1 likewise marks an option not given.
    EXPECT_FLOAT_EQ(some->pictureAt, -1.0f) << "untouched";
}

} // namespace
