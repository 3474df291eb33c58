/*
 * Defines a plain two-float value whose arithmetic is constexpr and inline, so it can be used in
 * constant expressions. Operations that need Mathf or can throw are only declared here. Binary
 * operators return new values, while the compound ones change the vector in place. Comparison goes
 * through subtraction and squared length, so it tolerates small rounding differences.
 */
#pragma once
#include <iosfwd>

namespace engine {

struct Vector3;

// 2D float vector. Equality is approximate (squared distance below 1e-10),
// as the engine compares vectors.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Shortest length that normalized() still treats as having a direction.
    static constexpr float kEpsilon = 0.00001f;
    // Angle compares this with the product of the two lengths, not with a single length, hence the
    // far smaller value.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Index 0 is x and 1 is y; other values throw std::out_of_range. The reference allows writing
    // to the component.
    float& operator[](int index);
    float operator[](int index) const;

    void Set(float newX, float newY) { x = newX; y = newY; }
    float magnitude() const;
    // Needs no square root, so it stays constexpr and is the cheaper choice for comparing lengths,
    // provided the limit is squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    // Changes this vector in place, whereas normalized() returns a copy.
    void Normalize();

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // A t outside 0 to 1 extrapolates: from (0, 0) to (10, 0), t 1.5 gives (15, 0). Lerp clamps t
    // first and then calls this.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Unsigned angle in degrees, in [0, 180].
    static float Angle(const Vector2& from, const Vector2& to);
    // Signed angle in degrees; positive is counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);
    // currentVelocity is in-out state: use one variable per smoothed value and pass it back
    // unchanged on the next step.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
    // Component-wise, as the engine's Vector2 multiplies.
    friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
    // Component-wise; a zero component in b gives infinity or NaN under IEEE floats rather than an
    // error.
    friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
    Vector2& operator+=(const Vector2& b) { x += b.x; y += b.y; return *this; }
    Vector2& operator-=(const Vector2& b) { x -= b.x; y -= b.y; return *this; }
    // The factor is taken by value, so v *= v.x scales both components by the old x.
    Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
    Vector2& operator/=(float d) { x /= d; y /= d; return *this; }
    // Equal means closer than about 0.00001, so (1, 0) equals (1.000005, 0). This is not
    // transitive: a chain of equal neighbours can join two unequal ends, which makes it unsuitable
    // as a hash key's equality.
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
        return (a - b).sqrMagnitude() < 9.99999944e-11f;
    }
    friend constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

    // The type is still incomplete here, so these are declared const and get their constexpr
    // definitions after the class.
    static const Vector2 zero, one, up, down, left, right;
    static const Vector2 positiveInfinity, negativeInfinity;
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
// The GCC and Clang builtin yields float infinity in a constant expression without including a
// math header.
inline constexpr Vector2 Vector2::positiveInfinity{__builtin_huge_valf(), __builtin_huge_valf()};
inline constexpr Vector2 Vector2::negativeInfinity{-__builtin_huge_valf(), -__builtin_huge_valf()};

// Prints "(x, y)"; for test failure messages and logs.
std::ostream& operator<<(std::ostream& os, const Vector2& v);

} // namespace engine
