/*
 * Defines a plain three-float value with inline constexpr arithmetic and declares the heavier
 * operations that are implemented separately. It converts implicitly to and from Vector2, so 2D
 * and 3D code can exchange positions without explicit casts. Static functions return new values,
 * while the compound operators and the non-static Normalize change the object. Equality rests on
 * the squared length of the difference, so it is tolerant rather than bitwise.
 */
#pragma once
#include <iosfwd>

#include "engine/math/Vector2.h"

namespace engine {

// 3D float vector in the engine's left-handed, Y-up space (forward is +Z).
// Equality is approximate (squared distance below 1e-10).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Serves as the smallest usable length in normalized() and as the near-parallel margin on the
    // dot product in SlerpUnclamped.
    static constexpr float kEpsilon = 0.00001f;
    // Lower limit for the product of two lengths in Angle; below it the angle is reported as 0.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Lets 2D positions be written with two numbers, placing them in the z = 0 plane.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // The engine converts implicitly both ways: z = 0 one way, dropped the other.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr operator Vector2() const { return {x, y}; }

    // Accepts 0 to 2 for x, y and z, and throws std::out_of_range otherwise.
    float& operator[](int index);
    float operator[](int index) const;

    void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }
    float magnitude() const;
    // Prefer this to magnitude() for comparisons against a squared limit, as it avoids the root.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const;
    void Normalize();

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, with length equal to the product of their lengths and the sine
    // of the angle between them. Order matters: right with up gives forward, and up with right
    // gives back. Parallel inputs give zero.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    // Returns a normalized copy and leaves its argument alone, unlike the member function of the
    // same name.
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    // Moves along the straight line and does not clamp t, so values beyond 0 to 1 extrapolate.
    // Rounding means t of 1 may miss b by a tiny amount.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Spherical interpolation of directions: the angle and the length are interpolated.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // A t above 1 keeps rotating past b, and a negative t rotates away from it; Slerp clamps t
    // first.
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Never passes target for a non-negative step and returns it exactly once within reach, so
    // repeated calls do arrive.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Turns a direction towards another by at most the given radians, and moves
    // its length by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target,
                                 float maxRadiansDelta, float maxMagnitudeDelta);
    // Component-wise product; no operator* is defined here for two Vector3 values.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // Removes the part of v along planeNormal, which may have any length that is not close to
    // zero.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
    // Unsigned angle in degrees, in [0, 180].
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees signed by the turn's sense around the axis.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    // Call once per step with the same currentVelocity variable; resetting it between calls would
    // lose the built-up speed.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
    // No check for zero: dividing by it gives infinities or NaN under IEEE floats, so callers test
    // the divisor first.
    friend constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(const Vector3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vector3& operator-=(const Vector3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vector3& operator*=(float d) { x *= d; y *= d; z *= d; return *this; }
    Vector3& operator/=(float d) { x /= d; y /= d; z /= d; return *this; }
    // The limit is on the squared distance, so vectors closer than about 0.00001 are equal.
    // Infinite components subtract to NaN, so positiveInfinity does not compare equal to itself.
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        return (a - b).sqrMagnitude() < 9.99999944e-11f;
    }
    friend constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

    // Only declared here, because a constexpr object of the class needs the complete type; the
    // definitions follow the class.
    static const Vector3 zero, one, up, down, left, right, forward, back;
    static const Vector3 positiveInfinity, negativeInfinity;
};

// Being inline, these may sit in a header included by many sources, and being constexpr, they are
// ready before any dynamic initialization runs.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{__builtin_huge_valf(), __builtin_huge_valf(), __builtin_huge_valf()};
inline constexpr Vector3 Vector3::negativeInfinity{-__builtin_huge_valf(), -__builtin_huge_valf(), -__builtin_huge_valf()};

// Prints "(x, y, z)"; for test failure messages and logs.
std::ostream& operator<<(std::ostream& os, const Vector3& v);

} // namespace engine
