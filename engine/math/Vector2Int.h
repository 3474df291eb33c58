#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>

namespace engine {

// The game's own integer vector for room-grid positions: a value with
// equality and a hash, no arithmetic.
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    constexpr bool Equals(const Vector2Int& other) const { return x == other.x && y == other.y; }
    friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.Equals(b); }
    friend constexpr bool operator!=(const Vector2Int& a, const Vector2Int& b) { return !a.Equals(b); }

    static const Vector2Int zero;
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};

std::ostream& operator<<(std::ostream& os, const Vector2Int& v);

} // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
    std::size_t operator()(const engine::Vector2Int& v) const noexcept {
        // Mix both halves so (1,2) and (2,1) land apart.
        const unsigned long long bits = (static_cast<unsigned long long>(static_cast<unsigned>(v.x)) << 32) |
                                        static_cast<unsigned>(v.y);
        return std::hash<unsigned long long>{}(bits * 0x9E3779B97F4A7C15ull);
    }
};
