/*
 * Turns four 32-bit words of state into repeatable numbers, ranges, points and rotations. Each
 * draw goes through NextUInt, which moves the state on one step, so the count and order of draws
 * decide what comes later. The global facade reaches its source through one shared pointer, which
 * Scope redirects and then puts back.
 */
#include "engine/core/Random.h"

#include "engine/math/Mathf.h"

namespace engine {

void RandomSource::InitState(int seed) {
    // The engine's seeding: each word from the last by the Mersenne Twister multiplier.
    state_.s0 = static_cast<std::uint32_t>(seed);
    // The added 1 keeps seed 0 from leaving all four words zero, a state the xorshift step could
    // never leave: s0 = 0 gives s1 = 1 and s2 = 1812433254.
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

std::uint32_t RandomSource::NextUInt() {
    const std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // Unsigned arithmetic holds spans wider than INT_MAX. For min = -5 and max = 5 the span is 10,
    // so a draw of 23 gives -5 + 3 = -2.
    const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    return static_cast<int>(static_cast<std::uint32_t>(min) + NextUInt() % span);
}

float RandomSource::Range(float min, float max) {
    const float t = value();
    // Written so t = 0 gives min and t = 1 gives max exactly.
    return min * (1.0f - t) + max * t;
}

float RandomSource::value() {
    // 23 random bits over 2^23 - 1, so 0 and 1 are both reachable.
    return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f);
}

Vector2 RandomSource::insideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    // The square root spreads points evenly over the disc's area.
    const float radius = Mathf::Sqrt(value());
    return {radius * Mathf::Cos(angle), radius * Mathf::Sin(angle)};
}

Vector3 RandomSource::onUnitSphere() {
    // Equal slices of height have equal area on a sphere, so an even z and an even angle spread
    // points evenly.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float r = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {r * Mathf::Cos(angle), r * Mathf::Sin(angle), z};
}

Vector3 RandomSource::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    // Volume grows with the cube of the radius, hence the cube root: 0.125 gives radius 0.5.
    return direction * std::cbrt(value());
}

Quaternion RandomSource::rotation() {
    const float u1 = value();
    const float u2 = value() * 2.0f * Mathf::PI;
    const float u3 = value() * 2.0f * Mathf::PI;
    // a and b split the unit length between two pairs of components, since a * a + b * b = 1.
    const float a = Mathf::Sqrt(1.0f - u1);
    const float b = Mathf::Sqrt(u1);
    return Quaternion::Normalize({a * Mathf::Sin(u2), a * Mathf::Cos(u2), b * Mathf::Sin(u3), b * Mathf::Cos(u3)});
}

RandomSource*& Random::CurrentPointer() {
    static RandomSource defaultSource(kDefaultSeed);
    static RandomSource* current = &defaultSource;
    return current;
}

RandomSource& Random::Current() { return *CurrentPointer(); }

Random::Scope::Scope(int seed) : owned_(seed), previous_(CurrentPointer()) { CurrentPointer() = &owned_; }

// The scope keeps only the address, so the caller's source must outlive it.
Random::Scope::Scope(RandomSource& source) : previous_(CurrentPointer()) { CurrentPointer() = &source; }

Random::Scope::~Scope() { CurrentPointer() = previous_; }

} // namespace engine
