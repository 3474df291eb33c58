/*
 * Checks scalar helpers: rounding, conversion to int, angles, interpolation, damping, powers of
 * two and noise. Most checks compare one call with a value worked out by hand, including the edge
 * inputs where plain arithmetic would divide by zero or overflow. Damping and noise are instead
 * sampled many times and held to properties such as bounds and steady progress.
 */
#include "engine/math/Mathf.h"

#include <climits>
#include <limits>

#include <gtest/gtest.h>

using engine::Mathf;

TEST(MathfTest, RoundGoesHalfToEven) {
    struct Case {
        float in;
        float rounded;
    };
    // Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2. The values just beside
    // 2.5 show that only a true tie is treated this way. The sign of a zero result is not checked,
    // as -0 equals 0.
    const Case cases[] = {{0.5f, 0.0f}, {1.5f, 2.0f},  {2.5f, 2.0f},  {3.5f, 4.0f},   {-0.5f, -0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f}, {-3.7f, -4.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.rounded) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.rounded)) << c.in;
    }
}

TEST(MathfTest, IntConversionsSaturateAndMapNaNToZero) {
    const float inf = Mathf::Infinity;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::FloorToInt(nan), 0);
    EXPECT_EQ(Mathf::CeilToInt(nan), 0);
    // Casting a float outside the range of int is undefined in C++, so infinities and values such
    // as 3e9 have to be caught before the cast.
    EXPECT_EQ(Mathf::RoundToInt(inf), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-inf), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(3e9f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), INT_MIN);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
}

TEST(MathfTest, AnglesWrapTheShortWay) {
    // 1080 is three whole turns, so the start counts as 0.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(1080.0f, 90.0f), 90.0f);
    // The direct difference is 340, and going the other way is only -20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    // The engine returns 360 here rather than wrapping to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // A step of 50 is larger than the 20 degrees left, so it stops on the target, given back as
    // passed in.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfTest, RepeatPingPongAndInterpolation) {
    // Negative input wraps upwards: -1 - floor(-1 / 3) * 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    // With length 2 the wave repeats every 4, so 5 is read as 1 on the rising half, whereas 3 lies
    // on the falling half and gives 4 - 3 = 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 5.0f), -1.0f);
    // The eased factor is 3 * 0.0625 - 2 * 0.015625 = 0.15625, then scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Max({3.0f, 7.0f, -1.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min(std::initializer_list<int>{}), 0);
}

TEST(MathfTest, SmoothDampApproachesWithoutOvershoot) {
    float velocity = 0.0f;
    float x = 0.0f;
    float previous = x;
    for (int i = 0; i < 200; ++i) {
        // The velocity is both input and output, so the same variable must be passed at every step
        // for the motion to stay smooth.
        x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // maxSpeed limits how far one step can go.
    velocity = 0.0f;
    // At 2 units per second, 0.1 seconds allows at most 0.2 units.
    const float slow = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 2.0f, 0.1f);
    EXPECT_LT(slow, 0.2f + 1e-4f);
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    // A gap of 0.5 passes at a million, though the far smaller gap of 0.0001 fails at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfTest, PowersOfTwo) {
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1));
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1024));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(-8));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(6));
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(5), 4);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(7), 8);
    // 6 is equally far from 4 and 8, and the tie goes up.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(6), 8);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(1), 1);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(0), 0);
    // 2^31 is nearer but does not fit in an int, so the largest power that fits is returned.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(INT_MAX), 1 << 30);
    EXPECT_EQ(Mathf::NextPowerOfTwo(129), 256);
}

TEST(MathfTest, PerlinNoiseIsBoundedDeterministicAndContinuous) {
    // Both start at the opposite end of the range, so the first samples replace them.
    float minSeen = 1.0f, maxSeen = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The uneven steps keep samples off a regular spot within the cells, and x runs
            // through both negative and positive values.
            const float x = i * 0.173f - 17.0f, y = j * 0.291f + 3.0f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
            ASSERT_NEAR(n, Mathf::PerlinNoise(x + 0.001f, y), 0.01f);
            minSeen = std::min(minSeen, n);
            maxSeen = std::max(maxSeen, n);
        }
    }
    // Real variation, not a constant.
    EXPECT_LT(minSeen, 0.3f);
    EXPECT_GT(maxSeen, 0.7f);
    // Integer lattice points are the gradient zeros.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, 4.0f), 0.5f);
    // Floats this large have no fraction and exceed any int cell index, so only the bounds are
    // required.
    const float huge = Mathf::PerlinNoise(1e30f, -1e30f);
    EXPECT_TRUE(huge >= 0.0f && huge <= 1.0f);
    EXPECT_EQ(Mathf::PerlinNoise(Mathf::Infinity, 0.0f), 0.5f);
}
