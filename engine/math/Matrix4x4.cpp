/*
 * Builds, combines, inverts and applies 4x4 matrices that act on column vectors. Row and column
 * access is checked, then flattened to a column-major index; the transform and determinant
 * formulas read the fields directly instead. TRS starts from Rotate and adds scale and position in
 * place. Bad indices throw std::out_of_range, whereas a matrix with determinant 0 inverts to zero.
 */
#include "engine/math/Matrix4x4.h"

#include <ostream>
#include <stdexcept>

namespace engine {

namespace {

// Both parts are tested before they are combined, because a bad pair can flatten to a valid index:
// row 4, column 0 would become 4 and quietly reach m01.
void CheckIndex(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) throw std::out_of_range("Invalid matrix index!");
}

} // namespace

float& Matrix4x4::operator[](int index) {
    if (index < 0 || index > 15) throw std::out_of_range("Invalid matrix index!");
    // The order of this table defines the flat index: 6 is row 2 of column 1, m21.
    float* const fields[16] = {&m00, &m10, &m20, &m30, &m01, &m11, &m21, &m31,
                               &m02, &m12, &m22, &m32, &m03, &m13, &m23, &m33};
    return *fields[index];
}

float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

float& Matrix4x4::operator()(int row, int column) {
    CheckIndex(row, column);
    return (*this)[row + column * 4];
}

float Matrix4x4::operator()(int row, int column) const { return const_cast<Matrix4x4&>(*this)(row, column); }

Vector4 Matrix4x4::GetColumn(int index) const {
    return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

// A bad index throws at the first assignment, before any element has changed.
void Matrix4x4::SetColumn(int index, const Vector4& c) {
    (*this)(0, index) = c.x;
    (*this)(1, index) = c.y;
    (*this)(2, index) = c.z;
    (*this)(3, index) = c.w;
}

void Matrix4x4::SetRow(int index, const Vector4& r) {
    (*this)(index, 0) = r.x;
    (*this)(index, 1) = r.y;
    (*this)(index, 2) = r.z;
    (*this)(index, 3) = r.w;
}

// Expects a unit quaternion. A quarter turn about Z, (0, 0, 0.7071, 0.7071), gives zz = 1 and wz =
// 1, so m00 = 0, m10 = 1 and m01 = -1: the X axis lands on Y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    m.m00 = 1.0f - (yy + zz); m.m10 = xy + wz;          m.m20 = xz - wy;          m.m30 = 0.0f;
    m.m01 = xy - wz;          m.m11 = 1.0f - (xx + zz); m.m21 = yz + wx;          m.m31 = 0.0f;
    m.m02 = xz + wy;          m.m12 = yz - wx;          m.m22 = 1.0f - (xx + yy); m.m32 = 0.0f;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 m = identity;
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    // The other elements start at zero, so without this 1 a transformed point would get w = 0,
    // which MultiplyPoint divides by.
    m.m33 = 1.0f;
    return m;
}

// Same result as Translate(pos) * Rotate(q) * Scale(s), so a point is scaled, then rotated, then
// moved. A scale on the right multiplies whole columns, which saves two full products.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
    Matrix4x4 m = Rotate(q);
    m.m00 *= s.x; m.m10 *= s.x; m.m20 *= s.x;
    m.m01 *= s.y; m.m11 *= s.y; m.m21 *= s.y;
    m.m02 *= s.z; m.m12 *= s.z; m.m22 *= s.z;
    m.m03 = pos.x;
    m.m13 = pos.y;
    m.m23 = pos.z;
    return m;
}

float Matrix4x4::determinant() const {
    const Matrix4x4& a = *this;
    // Expansion by 2x2 minors of the top and bottom row pairs.
    const float s0 = a.m00 * a.m11 - a.m10 * a.m01;
    const float s1 = a.m00 * a.m12 - a.m10 * a.m02;
    const float s2 = a.m00 * a.m13 - a.m10 * a.m03;
    const float s3 = a.m01 * a.m12 - a.m11 * a.m02;
    const float s4 = a.m01 * a.m13 - a.m11 * a.m03;
    const float s5 = a.m02 * a.m13 - a.m12 * a.m03;
    // Each c minor covers the two columns its s partner leaves out. For Scale(2, 3, 4), s0 = 6 and
    // c5 = 4 give 24 and the other products vanish.
    const float c5 = a.m22 * a.m33 - a.m32 * a.m23;
    const float c4 = a.m21 * a.m33 - a.m31 * a.m23;
    const float c3 = a.m21 * a.m32 - a.m31 * a.m22;
    const float c2 = a.m20 * a.m33 - a.m30 * a.m23;
    const float c1 = a.m20 * a.m32 - a.m30 * a.m22;
    const float c0 = a.m20 * a.m31 - a.m30 * a.m21;
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Matrix4x4 Matrix4x4::inverse() const {
    const Matrix4x4& a = *this;
    const float s0 = a.m00 * a.m11 - a.m10 * a.m01;
    const float s1 = a.m00 * a.m12 - a.m10 * a.m02;
    const float s2 = a.m00 * a.m13 - a.m10 * a.m03;
    const float s3 = a.m01 * a.m12 - a.m11 * a.m02;
    const float s4 = a.m01 * a.m13 - a.m11 * a.m03;
    const float s5 = a.m02 * a.m13 - a.m12 * a.m03;
    const float c5 = a.m22 * a.m33 - a.m32 * a.m23;
    const float c4 = a.m21 * a.m33 - a.m31 * a.m23;
    const float c3 = a.m21 * a.m32 - a.m31 * a.m22;
    const float c2 = a.m20 * a.m33 - a.m30 * a.m23;
    const float c1 = a.m20 * a.m32 - a.m30 * a.m22;
    const float c0 = a.m20 * a.m31 - a.m30 * a.m21;
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The test is exact, so a nearly singular matrix is still inverted and can yield very large
    // elements.
    if (det == 0.0f) return zero;
    const float inv = 1.0f / det;
    Matrix4x4 b;
    // This is the adjugate over the determinant: columns 0 and 1 use the bottom-row minors c,
    // columns 2 and 3 the top-row minors s. For Scale(2, 3, 4), m00 is 3 * 4 / 24 = 0.5.
    b.m00 = (a.m11 * c5 - a.m12 * c4 + a.m13 * c3) * inv;
    b.m01 = (-a.m01 * c5 + a.m02 * c4 - a.m03 * c3) * inv;
    b.m02 = (a.m31 * s5 - a.m32 * s4 + a.m33 * s3) * inv;
    b.m03 = (-a.m21 * s5 + a.m22 * s4 - a.m23 * s3) * inv;
    b.m10 = (-a.m10 * c5 + a.m12 * c2 - a.m13 * c1) * inv;
    b.m11 = (a.m00 * c5 - a.m02 * c2 + a.m03 * c1) * inv;
    b.m12 = (-a.m30 * s5 + a.m32 * s2 - a.m33 * s1) * inv;
    b.m13 = (a.m20 * s5 - a.m22 * s2 + a.m23 * s1) * inv;
    b.m20 = (a.m10 * c4 - a.m11 * c2 + a.m13 * c0) * inv;
    b.m21 = (-a.m00 * c4 + a.m01 * c2 - a.m03 * c0) * inv;
    b.m22 = (a.m30 * s4 - a.m31 * s2 + a.m33 * s0) * inv;
    b.m23 = (-a.m20 * s4 + a.m21 * s2 - a.m23 * s0) * inv;
    b.m30 = (-a.m10 * c3 + a.m11 * c1 - a.m12 * c0) * inv;
    b.m31 = (a.m00 * c3 - a.m01 * c1 + a.m02 * c0) * inv;
    b.m32 = (-a.m30 * s3 + a.m31 * s1 - a.m32 * s0) * inv;
    b.m33 = (a.m20 * s3 - a.m21 * s1 + a.m22 * s0) * inv;
    return b;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
    return t;
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    // A bottom row of 0 0 0 1 makes the sum 1; with 0 0 1 0, a point at z = 4 is scaled by 0.25.
    // The sum must not be 0.
    const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
    return {x * w, y * w, z * w};
}

// Matches MultiplyPoint without the division when the bottom row is 0 0 0 1, as it is for a TRS
// result.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out column 3, so translation does not affect directions. The length follows the scale and
// is not restored to 1.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

// The right-hand matrix acts first: (a * b) * v equals a * (b * v), up to rounding.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = lhs(r, 0) * rhs(0, c) + lhs(r, 1) * rhs(1, c) + lhs(r, 2) * rhs(2, c) + lhs(r, 3) * rhs(3, c);
    return m;
}

Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.GetColumn(c) != b.GetColumn(c)) return false;
    return true;
}

// Prints one row per line, with no newline after the last.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r) os << m.GetRow(r) << (r < 3 ? "\n" : "");
    return os;
}

} // namespace engine
