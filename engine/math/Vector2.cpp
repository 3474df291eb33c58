/*
 * Implements the 2D vector operations that need square roots, trigonometry, clamping or
 * exceptions, leaving the simple arithmetic inline in the header. Lengths come from the squared
 * length, and normalizing, distance and angles build on that. Degenerate input such as a near-zero
 * vector gets a fixed result instead of a division. The only state carried between calls is the
 * velocity that the caller passes to SmoothDamp.
 */
#include "engine/math/Vector2.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
    }
}

// The cast selects the non-const overload, so both share one switch and one range check; without
// it this would call itself forever. Nothing is written through it.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

float Vector2::magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    // Vectors of length 0.00001 or less have no usable direction and become zero, so the result
    // has length one or zero.
    if (mag > kEpsilon) return *this / mag;
    return zero;
}

void Vector2::Normalize() { *this = normalized(); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // Returning target itself avoids overshoot and a division by zero distance. A negative step
    // skips the second test and moves away from target. From (0, 0) to (3, 4) with step 2 the
    // distance is 5 and the result (1.2, 1.6).
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    const float dist = Mathf::Sqrt(sqDist);
    return current + to / dist * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    if (sqrMag > maxLength * maxLength) return v / Mathf::Sqrt(sqrMag) * maxLength;
    return v;
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    // The normal must have unit length for a true mirror image: (1, -1) against (0, 1) gives
    // factor 2 and result (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return factor * inNormal + inDirection;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where the arc cosine is undefined.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    const float unsignedAngle = Angle(from, to);
    // This is the z component of the 3D cross product, positive when to lies counter-clockwise of
    // from.
    const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return unsignedAngle * sign;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

// Follows the target like a critically damped spring. The caller must keep currentVelocity between
// steps, as it is both read and updated here.
Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& targetIn, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    Vector2 target = targetIn;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e to the power -x without calling exp: smoothTime 0.2 and deltaTime 0.02 give x
    // 0.2 and about 0.819.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = current - target;
    // Kept because target is next moved to match the limited change, while the overshoot test
    // needs the real goal.
    const Vector2 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.sqrMagnitude();
    if (sqrMag > maxChange * maxChange) change = change / Mathf::Sqrt(sqrMag) * maxChange;
    target = current - change;
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector2 output = target + (change + temp) * exp;
    // A positive product means the output has passed the goal as seen from current, so it is
    // snapped there. The difference below is then zero, which stops the motion for a nonzero
    // deltaTime.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << '(' << v.x << ", " << v.y << ')'; }

} // namespace engine
