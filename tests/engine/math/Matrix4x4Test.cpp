/*
 * Checks 4x4 transforms against the same work done with vectors and quaternions. Points are sent
 * through composed matrices and their inverses, and the element layout is read back through names,
 * rows, columns and flat indices. A matrix that cannot be inverted gives the zero matrix, not an
 * exception.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

TEST(Matrix4x4Test, TRSScalesThenRotatesThenTranslates) {
    const Vector3 pos(1, 2, 3), scale(2, 3, 4);
    const Quaternion rot = Quaternion::Euler(10, 20, 30);
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 p(0.5f, -1, 2);
    // Worked out without a matrix, in the order scale, rotate, translate.
    const Vector3 expected = pos + rot * Vector3::Scale(scale, p);
    EXPECT_EQ(m.MultiplyPoint3x4(p), expected);
    EXPECT_EQ(m.MultiplyPoint(p), expected);
    // Directions ignore the translation, so pos is absent here.
    EXPECT_EQ(m.MultiplyVector(p), rot * Vector3::Scale(scale, p));
    EXPECT_EQ(m.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale));
}

TEST(Matrix4x4Test, InverseUndoesAndSingularGivesZero) {
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(4, -2, 7), Quaternion::Euler(33, 12, -80), Vector3(1, 2, 0.5f));
    const Matrix4x4 inv = m.inverse();
    EXPECT_TRUE((m * inv).isIdentity());
    EXPECT_TRUE((inv * m).isIdentity());
    EXPECT_EQ(inv.MultiplyPoint(m.MultiplyPoint(Vector3(1, 1, 1))), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f);
    // A zero scale on y makes the determinant 0.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
    EXPECT_EQ(Matrix4x4::identity.inverse(), Matrix4x4::identity);
}

TEST(Matrix4x4Test, MultiplyPointDividesByW) {
    Matrix4x4 m = Matrix4x4::identity;
    m.m33 = 2.0f;
    // The bottom row gives w = 2, so the point is halved; MultiplyPoint3x4 below skips that row.
    EXPECT_EQ(m.MultiplyPoint(Vector3(2, 4, 6)), Vector3(1, 2, 3));
    EXPECT_EQ(m.MultiplyPoint3x4(Vector3(2, 4, 6)), Vector3(2, 4, 6));
    EXPECT_EQ(m * Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 2));
}

TEST(Matrix4x4Test, RowsColumnsAndIndices) {
    Matrix4x4 m;
    m(1, 2) = 5.0f;
    EXPECT_EQ(m.m12, 5.0f);
    // Storage runs column by column: row 1 + column 2 * 4 = 9.
    EXPECT_EQ(m[9], 5.0f);
    EXPECT_EQ(m.GetRow(1), Vector4(0, 0, 5, 0));
    EXPECT_EQ(m.transpose().m21, 5.0f);
    m.SetColumn(0, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.m30, 4.0f);
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m[16], std::out_of_range);
}
