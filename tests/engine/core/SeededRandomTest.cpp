/*
 * Pins the exact numbers SeededRandom gives for known seeds, then checks ranges, bad arguments,
 * copies and byte filling. Several tests draw from two equally seeded generators side by side, so
 * a later mismatch shows that one has used more samples than the other. The number and order of
 * draws inside those tests is therefore part of what they check.
 */
#include "engine/core/SeededRandom.h"

#include <climits>
#include <stdexcept>

#include <gtest/gtest.h>

using engine::SeededRandom;

TEST(SeededRandomTest, FirstValuesMatchTheRuntimeForPinnedSeeds) {
    SeededRandom zero(0);
    EXPECT_EQ(zero.Next(), 1559595546);
    EXPECT_EQ(zero.Next(), 1755192844);
    EXPECT_EQ(zero.Next(), 1649316166);

    SeededRandom fortyTwo(42);
    EXPECT_EQ(fortyTwo.Next(), 1434747710);
    EXPECT_EQ(fortyTwo.Next(), 302596119);
    EXPECT_EQ(fortyTwo.Next(), 269548474);
}

TEST(SeededRandomTest, BoundedDrawsScaleTheSameSamples) {
    SeededRandom r(42);
    // The first sample for seed 42 is 1434747710; over 2147483647 that is about 0.668, so
    // Next(100) gives 66.
    const int expected[] = {66, 14, 12, 52, 16};
    for (const int e : expected) EXPECT_EQ(r.Next(100), e);
}

TEST(SeededRandomTest, NegativeSeedsUseTheirAbsoluteValue) {
    // INT_MIN has no positive counterpart in int; its seed is expected to act like INT_MAX.
    SeededRandom minus(-5), plus(5), intMin(INT_MIN), intMax(INT_MAX);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(minus.Next(), plus.Next());
        EXPECT_EQ(intMin.Next(), intMax.Next());
    }
}

TEST(SeededRandomTest, DrawsStayInTheirRanges) {
    SeededRandom r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 5000; ++i) {
        const int a = r.Next(-3, 4);
        ASSERT_GE(a, -3);
        ASSERT_LT(a, 4);
        sawMin |= a == -3;
        sawMaxMinusOne |= a == 3;
        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int n = r.Next();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, INT_MAX);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMaxMinusOne);
    // An empty range is accepted and gives its lower bound.
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(9, 9), 9);
}

TEST(SeededRandomTest, RangesWiderThanIntMaxTakeTwoSamplesAndStayInRange) {
    SeededRandom wide(3), counter(3);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = wide.Next(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
        // Two plain draws match one wide draw: after 200 rounds both generators have used 400
        // samples.
        counter.Next();
        counter.Next();
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
    EXPECT_EQ(wide.Next(), counter.Next());
}

TEST(SeededRandomTest, BadArgumentsThrowWithoutAdvancingTheSequence) {
    SeededRandom r(11), reference(11);
    try {
        r.Next(-1);
        FAIL() << "negative maxValue accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("maxValue"), std::string::npos);
    }
    EXPECT_THROW(r.Next(5, 4), std::invalid_argument);
    // A refused call that used up a sample would put r ahead of reference here.
    EXPECT_EQ(r.Next(), reference.Next());
}

TEST(SeededRandomTest, CopiesContinueTheSameSequenceIndependently) {
    SeededRandom original(1234);
    original.Next();
    SeededRandom snapshot = original;
    const int a = original.Next(1000);
    const double b = original.NextDouble();
    EXPECT_EQ(snapshot.Next(1000), a);
    EXPECT_EQ(snapshot.NextDouble(), b);
    EXPECT_TRUE(snapshot == original);
}

TEST(SeededRandomTest, NextBytesFillsTheBufferFromSamples) {
    SeededRandom r(0), reference(0);
    std::vector<std::uint8_t> bytes(5, 0);
    r.NextBytes(bytes);
    // A byte is its sample modulo 256, so five bytes take five draws.
    for (const std::uint8_t b : bytes) EXPECT_EQ(b, reference.Next() % 256);
}
