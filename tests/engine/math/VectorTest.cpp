/*
 * Checks the float vectors and their integer counterparts. Float vectors compare with a small
 * tolerance, which lets most results be tested with plain equality, while integer vectors compare
 * exactly and serve as hash keys. The tests cover conversion, normalizing, angles, projection and
 * movement towards a target, with zero-length input and out-of-range indices among the edge cases.
 */
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;
using engine::Vector4;

TEST(VectorTest, EqualityIsApproximateAtTheEnginesThreshold) {
    EXPECT_EQ(Vector3(1, 0, 0), Vector3(1.000001f, 0, 0));
    EXPECT_NE(Vector3(1, 0, 0), Vector3(1.0001f, 0, 0));
    EXPECT_EQ(Vector2(1, 2), Vector2(1, 2.000005f));
    // Together with the line above, this places the threshold between 0.000005 and 0.00002.
    EXPECT_NE(Vector2(1, 2), Vector2(1, 2.00002f));
    EXPECT_EQ(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4));
}

TEST(VectorTest, ImplicitConversionsDropOrZeroZ) {
    // These conversions happen without a cast, so passing a Vector3 where a Vector2 is expected
    // silently loses z.
    const Vector3 v3 = Vector2(1, 2);
    EXPECT_EQ(v3.z, 0.0f);
    const Vector2 v2 = Vector3(1, 2, 3);
    EXPECT_EQ(v2, Vector2(1, 2));
    const Vector3 fromV4 = Vector4(1, 2, 3, 4);
    EXPECT_EQ(fromV4, Vector3(1, 2, 3));
}

TEST(VectorTest, NormalizingTinyVectorsGivesZero) {
    // A length of 1e-6 counts as zero, so rounding noise is not blown up into a unit direction.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).normalized().magnitude(), 1.0f);
    Vector2 v(0, 5);
    v.Normalize();
    EXPECT_EQ(v, Vector2::up);
}

TEST(VectorTest, AnglesAreDegreesAndSignedInTheLeftHandedSense) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::up), 90.0f);
    // A zero vector has no direction, so the angle is defined as 0 and not NaN.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    // Turning forward to right about up is a clockwise turn seen from above: positive.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    // In 2D, with y up, a counterclockwise turn is the positive one.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
}

TEST(VectorTest, ProjectionsReflectionAndClamping) {
    // The dot with the normal is -1, so twice the normal is added and y goes from -1 to 1.
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1));
    // The target need not be unit length: 2 / 4 * (2, 0, 0) = (1, 0, 0).
    EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3(2, 0, 0)), Vector3(1, 0, 0));
    // The squared length of the target is the divisor, so a zero target needs its own answer.
    EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3::up), Vector3(1, 0, 0));
    // Length 5 is cut to 2.5, which halves each component and keeps the direction.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3, 4, 0), 10.0f), Vector3(3, 4, 0));
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 4, 3)), Vector3(1, 4, 3));
}

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
    // Only 1 unit is left, so a step of 3 lands on the target and not past it.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3.0f), Vector3(1, 0, 0));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 4), 1.0f), Vector2(0, 1));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f), Vector3(2, 2, 2));
}

TEST(VectorTest, SlerpAndRotateTowardsTurnDirections) {
    const Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::right * 2.0f, 0.5f);
    // Length is blended apart from direction: halfway between 1 and 2 is 1.5, while the angle is
    // half of 90.
    EXPECT_NEAR(half.magnitude(), 1.5f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::forward), 45.0f, 1e-3f);
    // The step is given in radians, although Angle answers in degrees. The final 0 allows no
    // change of length.
    const Vector3 turned = Vector3::RotateTowards(Vector3::forward, Vector3::right, 30.0f * engine::Mathf::Deg2Rad, 0.0f);
    EXPECT_NEAR(Vector3::Angle(turned, Vector3::forward), 30.0f, 1e-3f);
    EXPECT_NEAR(turned.magnitude(), 1.0f, 1e-5f);
}

TEST(VectorTest, SmoothDampConvergesWithoutOvershoot) {
    Vector3 velocity;
    Vector3 p;
    const Vector3 target(4, 0, -3);
    for (int i = 0; i < 300; ++i) {
        p = Vector3::SmoothDamp(p, target, velocity, 0.2f, engine::Mathf::Infinity, 1.0f / 60.0f);
        // The path starts at the origin and the target is 5 away, so a greater distance would mean
        // overshoot.
        ASSERT_LE(Vector3::Distance(Vector3::zero, p), 5.0f + 1e-4f);
    }
    // 300 steps of 1/60 make 5 seconds, 25 times the smoothing time, so the remaining gap is
    // within the tolerance of equality.
    EXPECT_EQ(p, target);
}

TEST(VectorTest, IndexingChecksItsRange) {
    Vector3 v(1, 2, 3);
    v[1] = 5;
    EXPECT_EQ(v[1], 5.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
}

TEST(VectorIntTest, EqualityAndHashFollowComponents) {
    EXPECT_EQ(Vector2Int(1, 2), Vector2Int(1, 2));
    EXPECT_NE(Vector2Int(1, 2), Vector2Int(2, 1));
    EXPECT_TRUE(Vector2Int(1, 2).Equals(Vector2Int(1, 2)));
    // {1, 2} appears twice and is stored once, leaving three cells.
    std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}, {-1, -2}};
    EXPECT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells.count(Vector2Int(2, 1)), 1u);
    // Unequal keys may share a hash in general. This pair must not, which rules out a hash that
    // ignores the order of components.
    EXPECT_NE(std::hash<Vector2Int>{}({1, 2}), std::hash<Vector2Int>{}({2, 1}));

    std::unordered_map<Vector3Int, int> voxels;
    voxels[{1, 2, 3}] = 1;
    voxels[{3, 2, 1}] = 2;
    voxels[{1, 2, 3}] = 3;
    // The third write reuses an existing key, so it replaces 1 with 3 and adds no entry.
    EXPECT_EQ(voxels.size(), 2u);
    EXPECT_EQ(voxels.at(Vector3Int(1, 2, 3)), 3);
    EXPECT_NE(Vector3Int(1, 2, 3), Vector3Int(1, 2, 4));
    EXPECT_EQ(Vector3Int::zero, Vector3Int());
}
