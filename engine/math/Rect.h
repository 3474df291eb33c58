#pragma once
#include <iosfwd>

#include "engine/math/Vector2.h"

namespace engine {

// Axis-aligned 2D rectangle from its minimum corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // With a negative size min and max swap roles, as in the engine.
    float xMin() const;
    float yMin() const;
    float xMax() const;
    float yMax() const;
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }

    void SetPosition(const Vector2& p) { x = p.x; y = p.y; }
    void SetSize(const Vector2& s) { width = s.x; height = s.y; }
    void SetCenter(const Vector2& c) { x = c.x - width / 2.0f; y = c.y - height / 2.0f; }
    // Moving one edge keeps the opposite edge where it is.
    void SetXMin(float value);
    void SetYMin(float value);
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }
    void SetMinMax(const Vector2& min, const Vector2& max) { *this = MinMaxRect(min.x, min.y, max.x, max.y); }

    // Min edges inclusive, max edges exclusive.
    bool Contains(const Vector2& point) const;
    // With allowInverse a negative-size rect is treated as its normalized form.
    bool Contains(const Vector2& point, bool allowInverse) const;
    // True when the interiors overlap (touching edges do not count).
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

    static const Rect zero;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& os, const Rect& r);

} // namespace engine
