/*
 * Checks rotations mostly by what they do to known directions, because one rotation can be written
 * with two opposite quaternions. Two helpers carry this: one compares vectors component by
 * component, the other compares rotations while ignoring sign. Euler angles, angle and axis, look
 * directions and interpolation are all reduced to these comparisons, with exact equality kept for
 * results such as identity.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include <gtest/gtest.h>

using engine::Quaternion;
using engine::Vector3;

namespace {

// The tolerance can be widened by the caller, as the straight-up case does, where recovered angles
// are less precise.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Same rotation, whichever sign the quaternion has.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // For unit quaternions the dot is the cosine of half the angle between them, so 1 and -1 both
    // mean no difference. The 1e-5 margin lets through about half a degree.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f) << a << " vs " << b;
}

} // namespace

TEST(QuaternionTest, EulerTurnsTheAxesOfTheLeftHandedYUpSpace) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Z takes right to up, then X takes up to forward; the other order would give up.
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::right, Vector3::forward);
    // X takes forward to down, then Y leaves down alone.
    ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down);
    // In a product the rightmost factor acts first, so Z is written last.
    ExpectSameRotation(Quaternion::Euler(10, 20, 30),
                       Quaternion::Euler(0, 20, 0) * Quaternion::Euler(10, 0, 0) * Quaternion::Euler(0, 0, 30));
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Every x here lies within -90 to 90 degrees. Beyond that, the same rotation would come back
    // as a different triple and the comparison by component would fail.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},     {{-30, 0, 0}, {330, 0, 0}},    {{0, -90, 0}, {0, 270, 0}},
        {{10, 200, 350}, {10, 200, 350}}, {{0, 0, 0}, {0, 0, 0}},        {{0, 720, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
        // Angles near 0 may come back as 359.99..; compare on the circle.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::fmod(e[i] - c.out[i] + 540.0f, 360.0f) - 180.0f, 0.0f, 2e-3f) << c.in;
    }
    // Straight up: the rotation survives even though Y and Z share an axis.
    const Quaternion up = Quaternion::Euler(-90, 30, 0);
    // Here many pairs of y and z describe the same rotation, so only x is checked as a number (-90
    // returns as 270). The rest is judged by where the rebuilt rotation sends a vector.
    const Vector3 e = up.eulerAngles();
    EXPECT_NEAR(e.x, 270.0f, 0.05f);
    ExpectNear(Quaternion::Euler(e) * Vector3::right, up * Vector3::right, 2e-3f);
}

TEST(QuaternionTest, AngleAxisAndBack) {
    // The axis has length 2 on purpose: it must be normalized, and comes back as unit up.
    const Quaternion q = Quaternion::AngleAxis(90, Vector3(0, 2, 0));
    ExpectSameRotation(q, Quaternion::Euler(0, 90, 0));
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 90.0f, 1e-3f);
    ExpectNear(axis, Vector3::up);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
    // Identity has no axis of its own, so right is reported. Both variables still hold the
    // previous answer, so the call has to overwrite them.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right);
}

TEST(QuaternionTest, LookRotationFacesForwardWithUpKeptUp) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0));
    const Vector3 dir = Vector3(1, 1, 1).normalized();
    const Quaternion look = Quaternion::LookRotation(dir);
    ExpectNear(look * Vector3::forward, dir);
    // A level right vector shows that the look rotation adds no roll.
    EXPECT_NEAR((look * Vector3::right).y, 0.0f, 1e-5f);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // Forward parallel to up still faces forward.
    ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
}

TEST(QuaternionTest, FromToRotationIncludingOppositeDirections) {
    ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::right) * Vector3::forward, Vector3::right);
    const Vector3 from(1, 2, 3), to(-3, 1, 0.5f);
    // Neither input has unit length, and a rotation cannot change length, so only directions are
    // compared.
    ExpectNear(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized());
    // The cross product of opposite vectors is zero and gives no axis. Any perpendicular axis will
    // do, so the test checks only where the vector lands.
    ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::left) * Vector3::right, Vector3::left);
    ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up, Vector3::up * 3.0f), Quaternion::identity);
}

TEST(QuaternionTest, InterpolationAndTurningTowards) {
    const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    // The factor is clamped, so 2 ends at b.
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.0f), a);
    // The short way round even when the signs disagree.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // The dot of a and negB is negative. Blending them as they stand would follow the 270 degree
    // way round, so one sign has to be flipped first.
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0));
    // The gap is 90 degrees, so a step of 200 stops at b.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 200.0f), b);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    // Exactly 0 is required, although rounding can leave the dot of a quaternion with itself
    // slightly off 1.
    EXPECT_EQ(Quaternion::Angle(b, b), 0.0f);
}

TEST(QuaternionTest, InverseUndoesAndProductComposes) {
    const Quaternion q = Quaternion::Euler(12, -70, 33);
    EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::identity);
    const Vector3 p(1, 2, 3);
    ExpectNear(Quaternion::Inverse(q) * (q * p), p);
    const Quaternion r = Quaternion::Euler(0, 0, 45);
    ExpectNear((q * r) * p, q * (r * p));
    // Zero length cannot be divided out, so identity stands in.
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
    EXPECT_NEAR(Quaternion::Normalize(Quaternion(0, 2, 0, 2)).y, 0.70710678f, 1e-6f);
}
