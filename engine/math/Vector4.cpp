/*
 * Implements the 4D operations that need roots, clamping or exceptions. All four components, w
 * included, take part in lengths, distances and interpolation, so this is plain 4D arithmetic
 * without a perspective divide. Normalizing and stepping towards a target handle zero length
 * explicitly.
 */
#include "engine/math/Vector4.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
    }
}

// Reuses the checked switch of the non-const overload and returns a copy.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

float Vector4::magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    // The same minimum length as in the smaller vectors, written out because Vector4 declares no
    // constant for it.
    if (mag > 0.00001f) return *this / mag;
    return zero;
}

void Vector4::Normalize() { *this = normalized(); }

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // The first test protects the division below, and the second lands exactly on target instead
    // of overshooting it.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + to / Mathf::Sqrt(sqDist) * maxDistanceDelta;
}

// Scales b by the ratio of the dot products, so b need not be a unit vector but must have nonzero
// length.
Vector4 Vector4::Project(const Vector4& a, const Vector4& b) { return b * (Dot(a, b) / Dot(b, b)); }

Vector4 Vector4::Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}

Vector4 Vector4::Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

} // namespace engine
