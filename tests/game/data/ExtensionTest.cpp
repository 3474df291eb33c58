/*
 * Checks that bit vectors are packed into 32-bit integers, and that input which cannot be packed
 * logs an error and gives zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "game/data/Extension.h"

namespace game {
namespace {

TEST(ExtensionTest, BitsBecomeANumberLeastSignificantFirst) {
    const std::vector<bool> bits{true, false, true, true};
    // Bits 0, 2 and 3 are set: 1 + 4 + 8 = 13.
    EXPECT_EQ(Extension::ToNumeral(&bits), 13);
    const std::vector<bool> all(32, true);
    // The last of the 32 bits is the sign, so all ones read as -1.
    EXPECT_EQ(Extension::ToNumeral(&all), -1);
    EXPECT_EQ(Extension::GetNumeral(bits, 2, 4), 3);  // bits 2, 3 and two beyond the end
    EXPECT_EQ(Extension::GetNumeral(bits, 0, 0), 0);
}

TEST(ExtensionTest, TooManyBitsOrNoneLogAndGiveZero) {
    engine::LogCapture logs;
    const std::vector<bool> bits(33, true);
    EXPECT_EQ(Extension::ToNumeral(&bits), 0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "must be at most 32 bits long."));
    EXPECT_EQ(Extension::ToNumeral(nullptr), 0);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "array is nothing."));
}

} // namespace
} // namespace game
