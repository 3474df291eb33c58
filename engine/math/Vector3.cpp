/*
 * Implements the 3D vector operations that need roots, trigonometry, rotation or exceptions.
 * Clamped interpolation forwards to the unclamped form, and turning one direction towards another
 * goes through SlerpUnclamped, which rotates with a Quaternion. Near-zero and near-parallel inputs
 * are caught before the divisions and cross products that they would spoil. The functions hold no
 * state of their own; SmoothDamp keeps its velocity in a variable owned by the caller.
 */
#include "engine/math/Vector3.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace engine {

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
}

// Casting away const picks the other overload, which does the range check. Only a copy of the
// component leaves this function.
float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

float Vector3::magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    // Too short a vector yields zero, so callers that need a unit direction must be ready for a
    // zero result.
    if (mag > kEpsilon) return *this / mag;
    return zero;
}

void Vector3::Normalize() { *this = normalized(); }

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Splits each vector into direction and length, rotates the first direction by a share of the
// angle and blends the lengths separately. For (2, 0, 0) and (0, 4, 0) with t 0.5 the turn is 45
// degrees and the length 3.
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float magA = a.magnitude();
    const float magB = b.magnitude();
    // A zero-length end has no direction to rotate, so the blend is a straight line.
    if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);
    const Vector3 dirA = a / magA;
    const Vector3 dirB = b / magB;
    const float length = magA + (magB - magA) * t;
    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    // Below roughly 0.26 degrees the cross product is too small to give a reliable axis, and a
    // straight blend is almost the same as the arc.
    if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 axis;
    if (dot < -1.0f + kEpsilon) {
        // Opposite directions: turn about any axis perpendicular to them.
        axis = Cross(dirA, Vector3::right);
        // When dirA lies along the X axis the first cross product vanishes; up is then certain to
        // be far from parallel to it.
        if (axis.sqrMagnitude() < kEpsilon) axis = Cross(dirA, Vector3::up);
    } else {
        axis = Cross(dirA, dirB);
    }
    const float angle = Mathf::Acos(dot) * Mathf::Rad2Deg * t;
    return (Quaternion::AngleAxis(angle, axis) * dirA) * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // The zero-distance test comes first because the code below divides by the distance. A
    // negative step fails the second test and moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return current + to / dist * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float magCurrent = current.magnitude();
    const float magTarget = target.magnitude();
    // The length changes independently of the turn, so it can reach its goal before or after the
    // direction does.
    const float newMag = Mathf::MoveTowards(magCurrent, magTarget, maxMagnitudeDelta);
    if (magCurrent < kEpsilon || magTarget < kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 dirCurrent = current / magCurrent;
    const Vector3 dirTarget = target / magTarget;
    const float angle = Mathf::Acos(Mathf::Clamp(Dot(dirCurrent, dirTarget), -1.0f, 1.0f));
    // Directions this close count as aligned, which also keeps a zero angle out of the division
    // below.
    if (angle < kEpsilon) return dirTarget * newMag;
    // Converts the angle limit to a fraction of the whole turn: a 90 degree gap with a 30 degree
    // limit, given in radians, yields t of one third. The cap at 1 prevents turning past target.
    const float t = Mathf::Min(1.0f, maxRadiansDelta / angle);
    // Normalizing matters because SlerpUnclamped may blend in a straight line, which leaves the
    // result slightly shorter than one.
    return SlerpUnclamped(dirCurrent, dirTarget, t).normalized() * newMag;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough. For (0, 6, 8) and limit
    // 5, 100 exceeds 25 and the result is (0, 3, 4).
    if (sqrMag > maxLength * maxLength) return v / Mathf::Sqrt(sqrMag) * maxLength;
    return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives 6 * 2 / 4, so (3, 0, 0).
    return onNormal * Dot(v, onNormal) / sqrMag;
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    // Without a usable normal there is no plane, so v comes back unchanged, whereas Project
    // returns zero.
    if (sqrMag < Mathf::Epsilon) return v;
    return v - planeNormal * Dot(v, planeNormal) / sqrMag;
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    // Unlike the projections, this does not divide by the normal's length, so inNormal must be a
    // unit vector.
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return factor * inNormal + inDirection;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    // The axis decides only the sign, not the size of the angle. From forward to right the cross
    // product is up, so the angle about up is +90 and about down -90.
    const float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
    return unsignedAngle * sign;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    Vector3 target = targetIn;
    // The lower bound keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.sqrMagnitude();
    // Limits the distance treated as remaining, and so the speed, while keeping its direction. An
    // infinite maxSpeed turns the limit off.
    if (sqrMag > maxChange * maxChange) change = change / Mathf::Sqrt(sqrMag) * maxChange;
    target = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    // Uses the old velocity through temp, so temp must be computed before this assignment.
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    // Once the output lies beyond the real goal, it is placed on it and the velocity is cleared,
    // which prevents oscillation.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace engine
