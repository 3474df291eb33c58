/*
 * Defines a plain four-float value that builds on the 2D and 3D vectors and converts implicitly to
 * and from both. Widening fills the added components with zero, and narrowing drops the extra
 * ones. The inline arithmetic treats w like the other components, and equality uses the squared
 * length of the difference.
 */
#pragma once
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

// 4D float vector (shader parameters, homogeneous points).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0, so a homogeneous point that needs w = 1 has to use the four-argument form.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // Implicit both ways as in the engine: w = 0 one way, dropped the other.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // C++ applies at most one user-defined conversion implicitly, so going from Vector2 through
    // Vector3 would not work without this constructor.
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // Copies without dividing by w: (2, 4, 6, 2) becomes (2, 4, 6), so projected points need their
    // divide beforehand.
    constexpr operator Vector3() const { return {x, y, z}; }
    constexpr operator Vector2() const { return {x, y}; }

    // Accepts 0 to 3, with 3 meaning w, and throws std::out_of_range otherwise.
    float& operator[](int index);
    float operator[](int index) const;

    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
    float magnitude() const;
    // Includes w, so a point with w = 1 is longer than its 3D part: (2, 0, 0, 1) gives 5, not 4.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 normalized() const;
    // Scales w along with the rest, and turns a vector of length 0.00001 or less into zero.
    void Normalize();

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    // Leaves t unclamped, so it can extrapolate; Lerp limits t to 0 to 1 and then calls this.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // Component-wise product, for which no operator* is defined here.
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Returns the part of a that lies along b; b must not be the zero vector.
    static Vector4 Project(const Vector4& a, const Vector4& b);
    static Vector4 Min(const Vector4& a, const Vector4& b);
    static Vector4 Max(const Vector4& a, const Vector4& b);

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    Vector4& operator+=(const Vector4& b) { x += b.x; y += b.y; z += b.z; w += b.w; return *this; }
    Vector4& operator-=(const Vector4& b) { x -= b.x; y -= b.y; z -= b.z; w -= b.w; return *this; }
    Vector4& operator*=(float d) { x *= d; y *= d; z *= d; w *= d; return *this; }
    Vector4& operator/=(float d) { x /= d; y /= d; z /= d; w /= d; return *this; }
    // Differences in w count as well, so two vectors with the same x, y and z can still be
    // unequal. The tolerance is a distance of about 0.00001.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        return (a - b).sqrMagnitude() < 9.99999944e-11f;
    }
    friend constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

    // Declared here and defined below, once the type is complete.
    static const Vector4 zero, one;
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

// Prints "(x, y, z, w)" and returns the stream, so output can be chained.
std::ostream& operator<<(std::ostream& os, const Vector4& v);

} // namespace engine
