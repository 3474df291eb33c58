/*
 * Answers edge, containment and overlap questions about a rectangle kept as a corner plus a size
 * that may be negative. The edge getters sort the two sides of each axis on every call, and the
 * inverse-aware tests build on them. The plain overlap test reads the raw corner and size instead.
 */
#include "engine/math/Rect.h"

#include <ostream>

#include "engine/math/Mathf.h"

namespace engine {

float Rect::xMin() const { return Mathf::Min(x, x + width); }
float Rect::yMin() const { return Mathf::Min(y, y + height); }
float Rect::xMax() const { return Mathf::Max(x, x + width); }
float Rect::yMax() const { return Mathf::Max(y, y + height); }

void Rect::SetXMin(float value) {
    // The far side depends on x, so it is read before x changes: x 2, width 5 and value 4 give
    // side 7, then width 3.
    const float oldXMax = x + width;
    x = value;
    width = oldXMax - x;
}

void Rect::SetYMin(float value) {
    const float oldYMax = y + height;
    y = value;
    height = oldYMax - y;
}

bool Rect::Contains(const Vector2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(const Vector2& point, bool allowInverse) const {
    if (!allowInverse) {
        // Without allowInverse a negative size contains nothing, as in the engine.
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    return Contains(point);
}

bool Rect::Overlaps(const Rect& other) const {
    return other.x + other.width > x && other.x < x + width && other.y + other.height > y && other.y < y + height;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    // Rebuilding both from sorted edges makes the sizes non-negative, which the raw comparisons in
    // Overlaps rely on.
    const Rect a = MinMaxRect(xMin(), yMin(), xMax(), yMax());
    const Rect b = MinMaxRect(other.xMin(), other.yMin(), other.xMax(), other.yMax());
    return a.Overlaps(b);
}

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}

} // namespace engine
