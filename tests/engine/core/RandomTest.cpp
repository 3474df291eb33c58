/*
 * Pins the random generator to fixed numbers and checks the bounds of its draws. RandomSource is a
 * generator with a state that can be saved and restored; Random offers the same draws as static
 * calls on a current source, which a Scope replaces for its lifetime. Scopes nest, and leaving one
 * brings back the source before it.
 */
#include "engine/core/Random.h"

#include <climits>

#include <gtest/gtest.h>

using engine::Random;
using engine::RandomSource;

TEST(RandomSourceTest, XorshiftSequenceFromTheEngineSeeding) {
    // Reference values from an independent implementation of the same seeding and step.
    RandomSource zero(0);
    EXPECT_EQ(zero.NextUInt(), 1900725526u);
    EXPECT_EQ(zero.NextUInt(), 1900725046u);
    EXPECT_EQ(zero.NextUInt(), 559298752u);
    RandomSource fortyTwo(42);
    EXPECT_EQ(fortyTwo.NextUInt(), 4076870683u);
    EXPECT_EQ(fortyTwo.NextUInt(), 2922739962u);
    EXPECT_EQ(fortyTwo.NextUInt(), 1700172395u);
}

TEST(RandomSourceTest, SeedingFillsTheFourWords) {
    RandomSource r(1);
    const RandomSource::State s = r.state();
    EXPECT_EQ(s.s0, 1u);
    EXPECT_EQ(s.s1, 1812433254u);
    // Each word is the one before times 1812433253 plus 1, wrapping at 32 bits; seed 1 gives
    // 1812433254 as the second word.
    EXPECT_EQ(s.s2, 1812433254u * 1812433253u + 1u);
    EXPECT_EQ(s.s3, s.s2 * 1812433253u + 1u);
}

TEST(RandomSourceTest, IntRangeIsHalfOpenAndEmptyRangeGivesMinWithoutDrawing) {
    RandomSource r(42);
    const int expected[] = {3, 2, 5, 7, 4};
    for (const int e : expected) EXPECT_EQ(r.Range(0, 10), e);
    bool sawLow = false, sawHigh = false;
    // The range holds just five values, -2 to 2, so 2000 draws are ample to meet both ends.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        sawLow |= v == -2;
        sawHigh |= v == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    const RandomSource::State before = r.state();
    EXPECT_EQ(r.Range(5, 5), 5);
    // A reversed range counts as empty too and gives its first argument.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.state(), before);
    EXPECT_GE(r.Range(INT_MIN, INT_MAX), INT_MIN);
}

TEST(RandomSourceTest, FloatDrawsStayInsideTheirShapes) {
    RandomSource r(9);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        // The small slack allows for float rounding in the magnitude.
        ASSERT_LE(r.insideUnitCircle().magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(r.insideUnitSphere().magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(r.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const engine::Quaternion q = r.rotation();
        ASSERT_NEAR(engine::Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(RandomSourceTest, StateRestoresTheSequence) {
    RandomSource r(5);
    r.NextUInt();
    const RandomSource::State saved = r.state();
    const float a = r.value();
    const int b = r.Range(0, 100);
    r.SetState(saved);
    EXPECT_EQ(r.value(), a);
    EXPECT_EQ(r.Range(0, 100), b);
}

TEST(RandomTest, ScopeSwapsTheSourceAndRestoresThePreviousOne) {
    const RandomSource::State outerBefore = Random::state();
    {
        Random::Scope scope(7);
        RandomSource reference(7);
        EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
        EXPECT_EQ(Random::value(), reference.value());
        {
            RandomSource mine(99);
            // This scope draws from the caller's own source, so mine itself advances, by one draw
            // just like fresh.
            Random::Scope inner(mine);
            Random::value();
            RandomSource fresh(99);
            fresh.value();
            EXPECT_EQ(mine.state(), fresh.state());
        }
        // Back on the seed-7 source, where it left off.
        EXPECT_EQ(Random::insideUnitCircle(), reference.insideUnitCircle());
    }
    EXPECT_EQ(Random::state(), outerBefore);
}

TEST(RandomTest, InitStateReseedsTheCurrentSource) {
    // Keeps the reseeding below to this test, as the previous source returns when the scope ends.
    Random::Scope scope(1);
    Random::InitState(42);
    // 3 and 2 are the first two draws of seed 42 in the range test above.
    EXPECT_EQ(Random::Range(0, 10), 3);
    EXPECT_EQ(Random::Range(0, 10), 2);
}
