/*
 * Provides an exact integer triple that can key the standard unordered containers. The hash reads
 * the same three fields that Equals compares, so equal values always hash alike; a new field would
 * have to join both.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>

namespace engine {

// The game's own integer vector for voxel-grid positions: a value with
// equality and a hash, no arithmetic.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    constexpr bool Equals(const Vector3Int& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
    friend constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) { return a.Equals(b); }
    friend constexpr bool operator!=(const Vector3Int& a, const Vector3Int& b) { return !a.Equals(b); }

    static const Vector3Int zero;
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};

std::ostream& operator<<(std::ostream& os, const Vector3Int& v);

} // namespace engine

template <>
struct std::hash<engine::Vector3Int> {
    std::size_t operator()(const engine::Vector3Int& v) const noexcept {
        // Casting to unsigned first stops a negative coordinate from filling the upper 32 bits
        // with ones.
        unsigned long long h = static_cast<unsigned>(v.x);
        // Multiplying before each XOR makes position count: (0, 0, 1) leaves h at 1, while (0, 1,
        // 0) leaves it at the multiplier.
        h = h * 0x100000001B3ull ^ static_cast<unsigned>(v.y);
        h = h * 0x100000001B3ull ^ static_cast<unsigned>(v.z);
        return std::hash<unsigned long long>{}(h * 0x9E3779B97F4A7C15ull);
    }
};
