/*
 * Builds rotations from Euler angles, an axis or directions, blends and measures them, and turns
 * them back into angles. Angles are degrees outside and radians inside, halved because a
 * quaternion stores the sine and cosine of half the turn. Identity is the shared answer for
 * zero-length input. Since q and -q are the same rotation, the blends and Angle correct for sign.
 */
#include "engine/math/Quaternion.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Rotation from an orthonormal basis given as the columns right, up, forward.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    // The trace equals 4 * w * w - 1, so a positive one means w is large enough to divide by.
    // Otherwise the largest diagonal element picks x, y or z, which keeps s at about 2 or more. A
    // half turn about X has diagonal (1, -1, -1): s = 4 and x = 1.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

// Degrees into [0, 360).
float WrapDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which lies outside the
    // range.
    if (a >= 360.0f) a = 0.0f;
    return a;
}

} // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
    }
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const float hx = ex * Mathf::Deg2Rad * 0.5f;
    const float hy = ey * Mathf::Deg2Rad * 0.5f;
    const float hz = ez * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx{Mathf::Sin(hx), 0.0f, 0.0f, Mathf::Cos(hx)};
    const Quaternion qy{0.0f, Mathf::Sin(hy), 0.0f, Mathf::Cos(hy)};
    const Quaternion qz{0.0f, 0.0f, Mathf::Sin(hz), Mathf::Cos(hz)};
    // Z is applied first, then X, then Y.
    return qy * qx * qz;
}

// Reads the angles from the matrix of Y * X * Z, where m12 is -sin(X). An X beyond 90 degrees
// comes back as another triple for the same rotation: Euler(120, 0, 0) gives about (60, 180, 180).
Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    if (Mathf::Abs(sinX) > 0.999999f) {
        // Looking straight up or down: Y and Z turn about the same axis, so Z takes none.
        ax = sinX > 0.0f ? 90.0f : -90.0f;
        // With Z fixed at 0, Y carries the whole remaining turn: (90, 50, 20) comes back as about
        // (90, 30, 0).
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ay = Mathf::Atan2(-m20, m00) * Mathf::Rad2Deg;
        az = 0.0f;
    } else {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ax = Mathf::Asin(sinX) * Mathf::Rad2Deg;
        ay = Mathf::Atan2(m02, m22) * Mathf::Rad2Deg;
        az = Mathf::Atan2(m10, m11) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const float mag = axis.magnitude();
    if (mag < Vector3::kEpsilon) return identity;
    const Vector3 n = axis / mag;
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = Mathf::Sin(half);
    return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalize(*this);
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    // The angle runs from 0 to 360, as a negative w means more than half a turn: w = -0.5 gives
    // 240.
    angle = 2.0f * Mathf::Acos(cw) * Mathf::Rad2Deg;
    // This is the sine of the half angle; near 0 the axis is undefined, so right stands in.
    const float den = Mathf::Sqrt(1.0f - cw * cw);
    if (den > 0.0001f) {
        axis = Vector3(q.x, q.y, q.z) / den;
    } else {
        axis = Vector3::right;
    }
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    // The order matters: up x forward gives right, and the reverse would roll the result by 180
    // degrees.
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up parallel to forward: the turn from the world's forward is the best answer.
        return FromToRotation(Vector3::forward, f);
    }
    r.Normalize();
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    const Vector3 from = fromDirection.normalized();
    const Vector3 to = toDirection.normalized();
    if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) return identity;
    const float d = Vector3::Dot(from, to);
    if (d >= 1.0f - kEpsilon) return identity;
    if (d <= -1.0f + kEpsilon) {
        // Opposite directions have no unique axis. Any perpendicular one will do, and the second
        // try covers a start direction lying along right.
        Vector3 axis = Vector3::Cross(Vector3::right, from);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, from);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(from, to);
    // s is twice the cosine of the half angle, which gives the quaternion without trigonometry.
    // For perpendicular directions d = 0, s = 1.4142 and w = 0.7071, a quarter turn.
    const float s = Mathf::Sqrt((1.0f + d) * 2.0f);
    return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        // Take the short way round.
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // When theta is below about 1.8 degrees, sinTheta nears 0 and the weights lose precision, so a
    // normalized linear blend takes over.
    if (dot > 0.9995f) return LerpUnclamped(a, b, t);
    const float theta = Mathf::Acos(Mathf::Min(dot, 1.0f));
    const float sinTheta = Mathf::Sin(theta);
    const float wa = Mathf::Sin((1.0f - t) * theta) / sinTheta;
    const float wb = Mathf::Sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    const float u = t * sign;
    return Normalize({a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Angle reports 0 for turns under about 0.16 degrees, so this avoids dividing by zero and
    // snaps onto the target.
    if (angle == 0.0f) return to;
    // A 30 degree step of a 90 degree turn gives t = 1/3. The cap stops overshoot, while a
    // negative step turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

// Dividing by the squared length also covers non-unit input: (0, 0, 0, 2) gives w = 0.5.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqr = Dot(q, q);
    if (sqr == 0.0f) return identity;
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    if (dot > 1.0f - kEpsilon) return 0.0f;
    return Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float mag = Mathf::Sqrt(Dot(q, q));
    // Epsilon is the smallest positive float, so this catches a computed length of 0, including
    // components so small that their squares underflow.
    if (mag < Mathf::Epsilon) return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

// Applies the same 3x3 terms as Matrix4x4::Rotate without building a matrix, so the quaternion
// must be unit length to preserve the vector's length.
Vector3 operator*(const Quaternion& q, const Vector3& p) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

} // namespace engine
