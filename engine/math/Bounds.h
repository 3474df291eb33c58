#pragma once
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box given by its center and half-size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // `size` is the full size; extents are half of it.
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    void SetMin(const Vector3& min) { SetMinMax(min, max()); }
    void SetMax(const Vector3& max) { SetMinMax(min(), max); }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Faces inclusive.
    bool Contains(const Vector3& point) const;
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& bounds);
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);
    // Touching faces count as intersecting.
    bool Intersects(const Bounds& bounds) const;
    // The point itself when inside, otherwise the nearest point on the box.
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from the box; 0 inside.
    float SqrDistance(const Vector3& point) const;

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

std::ostream& operator<<(std::ostream& os, const Bounds& b);

} // namespace engine
