/*
 * Scalar math helpers: clamping, interpolation, angles, damping, rounding, gradient noise and
 * powers of two. Most are pure functions built on a few shared ones: the angle functions reduce
 * differences with Repeat, and the conversions to int go through SaturateToInt. SmoothDamp is the
 * exception, as it carries its velocity from call to call in a reference the caller keeps. The
 * noise hashes grid cells through a constant table, so the same input gives the same output.
 */
#include "engine/math/Mathf.h"

#include <cstdint>

namespace engine {

namespace {

// Saturating float -> int for a value that is already integral.
int SaturateToInt(float f) {
    if (std::isnan(f)) return 0;
    // The limit is 2^31 because a float cannot hold INT_MAX exactly. Casting a value out of range,
    // or NaN, to int would be undefined.
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

template <class T>
T MinOf(std::initializer_list<T> values) {
    // An empty list gives 0, as there is no first element to start from.
    if (values.size() == 0) return T(0);
    T m = *values.begin();
    for (const T v : values) if (v < m) m = v;
    return m;
}

template <class T>
T MaxOf(std::initializer_list<T> values) {
    if (values.size() == 0) return T(0);
    T m = *values.begin();
    for (const T v : values) if (v > m) m = v;
    return m;
}

// Ken Perlin's reference permutation, repeated so lookups need no wrap.
constexpr std::uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask keeps the index in the table for sums above 255 and for negative cells: -1 & 255 is
// 255, so the pattern goes on across zero.
int Perm(int i) { return kPermutation[i & 255]; }

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring noise
// cells join without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Grad(int hash, float x, float y) {
    // Eight gradient directions in the plane.
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

} // namespace

float Mathf::Min(std::initializer_list<float> values) { return MinOf(values); }
float Mathf::Max(std::initializer_list<float> values) { return MaxOf(values); }
int Mathf::Min(std::initializer_list<int> values) { return MinOf(values); }
int Mathf::Max(std::initializer_list<int> values) { return MaxOf(values); }

float Mathf::Clamp(float value, float min, float max) {
    // NaN fails both comparisons and comes back unchanged.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
    // Also works with a above b: for a = 10, b = 0 and value 2.5 it is -7.5 / -10 = 0.75.
    if (a != b) return Clamp01((value - a) / (b - a));
    return 0.0f;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // Takes the shorter way round. From 350 to 10, Repeat(-340, 360) is 20, so t = 0.5 gives 360;
    // the result is not wrapped back into [0, 360).
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    // A negative maxDelta moves away from the target: from 0 towards 10 with -1 gives -1.
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Within reach the target is returned as given, not as current + delta, which may differ from
    // it by full turns.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Flooring makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
// catches rounding that would leave the range by a hair.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
    // The double period covers the way up and back: PingPong(5, 3) is 3 - |5 - 3| = 1.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring, integrated with the engine's rational approximation of exp.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    // Limiting the distance to the target limits the speed. The target is then moved to match the
    // shortened change, and the real one stays in originalTo for the overshoot test.
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the values, so 1000000 and 1000000.5 count as equal within about 1;
    // the Epsilon term takes over near zero, where a relative tolerance would vanish.
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::Round(float f) {
    if (!std::isfinite(f)) return f;
    const float floor = std::floor(f);
    // Measured from the floor, so negatives follow the same path: -2.5 has floor -3 and diff 0.5,
    // and since -3 is odd the result is -2.
    const float diff = f - floor;
    if (diff < 0.5f) return floor;
    if (diff > 0.5f) return floor + 1.0f;
    // Exactly half: the even neighbour.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

int Mathf::RoundToInt(float f) { return SaturateToInt(Round(f)); }
int Mathf::FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int Mathf::CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Only the low byte of the cell matters; fmod keeps huge inputs defined.
    const int xi = static_cast<int>(std::fmod(fx, 256.0f));
    const int yi = static_cast<int>(std::fmod(fy, 256.0f));
    const float xf = x - fx;
    const float yf = y - fy;
    const float u = Fade(xf);
    const float v = Fade(yf);
    // Hashes the cell's four corners, the first letter for x and the second for y. Neighbouring
    // cells compute the same hash for a shared corner, which keeps the noise continuous. On whole
    // coordinates the offsets to the corner are zero, so n is 0 and the result 0.5.
    const int aa = Perm(Perm(xi) + yi);
    const int ab = Perm(Perm(xi) + yi + 1);
    const int ba = Perm(Perm(xi + 1) + yi);
    const int bb = Perm(Perm(xi + 1) + yi + 1);
    const float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
    const float x2 = LerpUnclamped(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
    const float n = LerpUnclamped(x1, x2, v);
    // Gradients of length up to sqrt(2) keep n within [-1, 1].
    return Clamp01((n + 1.0f) * 0.5f);
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    // 2^30 is the largest power of two an int holds; past it the loop's shift would overflow, so
    // the answer is then below value.
    if (value > (1 << 30)) return 1 << 30;
    int p = 1;
    while (p < value) p <<= 1;
    return p;
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value >= (1 << 30)) return 1 << 30;
    const int next = NextPowerOfTwo(value);
    const int prev = next >> 1;
    // A tie goes up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4. An exact power is
    // its own next and is kept.
    return (value - prev < next - value) ? prev : next;
}

// Subtracting 1 flips the lowest set bit and those under it, so only a single-bit value leaves
// nothing: 8 & 7 is 0, but 6 & 5 is 4.
bool Mathf::IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

} // namespace engine
