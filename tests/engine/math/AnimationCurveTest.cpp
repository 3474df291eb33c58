/*
 * Checks how AnimationCurve evaluates between and outside its keys and how it keeps them in time
 * order. Curves are built from keys or by the Linear, EaseInOut and Constant helpers. Expected
 * values are worked out from the cubic Hermite formula, with an infinite tangent turning a segment
 * into a step.
 */
#include "engine/math/AnimationCurve.h"

#include <limits>

#include <gtest/gtest.h>

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves) {
    const AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.LastKeyTime(), 0.0f);
    const AnimationCurve single({Keyframe(2.0f, 7.0f)});
    EXPECT_EQ(single.Evaluate(-5.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(100.0f), 7.0f);
}

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsOutside) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
    struct Case {
        float t, v;
    };
    const Case lineCases[] = {{-1, 0}, {0, 0}, {0.5f, 2.5f}, {1, 5}, {2, 10}, {3, 10}};
    for (const Case& c : lineCases) EXPECT_NEAR(line.Evaluate(c.t), c.v, 1e-5f) << c.t;

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat tangents the curve is 3t² - 2t³, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);

    // Slope 2 leaving the first key, flat arriving at the second.
    const AnimationCurve shaped({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
    // Halfway the end value adds 0.5 * 1 and the starting slope 0.125 * 2, which makes 0.75.
    EXPECT_NEAR(shaped.Evaluate(0.5f), 0.75f, 1e-6f);

    EXPECT_EQ(AnimationCurve::Constant(0, 5, 3).Evaluate(2.5f), 3.0f);
    // NaN compares false with every key time, so it needs an answer of its own.
    EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(AnimationCurveTest, InfiniteTangentsHoldTheLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve steps({Keyframe(0, 1, 0, inf), Keyframe(1, 2, inf, inf), Keyframe(2, 3, inf, 0)});
    EXPECT_EQ(steps.Evaluate(0.99f), 1.0f);
    // A step changes exactly at the key's time, not after it.
    EXPECT_EQ(steps.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(steps.Evaluate(1.5f), 2.0f);
    EXPECT_EQ(steps.Evaluate(2.5f), 3.0f);
}

TEST(AnimationCurveTest, KeysStaySortedAndDuplicateTimesAreRefused) {
    AnimationCurve curve({Keyframe(2, 20), Keyframe(0, 0)});
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve.AddKey(1, 5), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(3, 30)), 3);
    // Time 1 is taken, so -1 comes back and the existing value 5 stays.
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    EXPECT_EQ(curve.length(), 4);
    EXPECT_EQ(curve[1].value, 5.0f);
    EXPECT_EQ(curve.LastKeyTime(), 3.0f);
    EXPECT_EQ(curve.FirstKeyTime(), 0.0f);
    // The added key's tangents are the mean of its neighbouring slopes (5 and 15).
    EXPECT_FLOAT_EQ(curve[1].inTangent, 10.0f);
    EXPECT_FLOAT_EQ(curve[1].outTangent, 10.0f);

    // The keys left are at 1, 2 and 3, so the one moved to 4 lands at index 3.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(4, 40)), 3);
    EXPECT_EQ(curve[0].time, 1.0f);
    // Time 2 is occupied, so the key's old index is returned and no key is lost.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), 0);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_THROW(curve.RemoveKey(3), std::out_of_range);
    EXPECT_THROW(curve[-1], std::out_of_range);
}
