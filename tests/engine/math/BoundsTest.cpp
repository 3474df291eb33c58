/*
 * Checks an axis-aligned box that is built from a centre and a full size. One test reads its
 * corners, one grows it, and one asks what it touches or lies nearest to. Faces count as inside
 * throughout.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

using engine::Bounds;
using engine::Vector3;

TEST(BoundsTest, SizeMinMaxAndContainsOnTheFaces) {
    const Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.min(), Vector3(0, -1, -2));
    EXPECT_EQ(b.max(), Vector3(2, 3, 4));
    EXPECT_TRUE(b.Contains(Vector3(2, 3, 4)));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(b.Contains(Vector3(2.01f, 1, 1)));
}

TEST(BoundsTest, EncapsulateAndExpandGrow) {
    Bounds b(Vector3::zero, Vector3::zero);
    b.Encapsulate(Vector3(2, -1, 0));
    EXPECT_EQ(b.min(), Vector3(0, -1, 0));
    EXPECT_EQ(b.max(), Vector3(2, 0, 0));
    b.Encapsulate(Bounds(Vector3(0, 0, 5), Vector3(2, 2, 2)));
    EXPECT_EQ(b.min(), Vector3(-1, -1, 0));
    EXPECT_EQ(b.max(), Vector3(2, 1, 6));
    b.Expand(2.0f);
    // Expand adds to the full size, not to each side: (3, 2, 6) plus 2 gives (5, 4, 8).
    EXPECT_EQ(b.size(), Vector3(5, 4, 8));
}

TEST(BoundsTest, IntersectsClosestPointAndDistance) {
    const Bounds b(Vector3::zero, Vector3(2, 2, 2));
    // Half-sizes of 1 put both faces at x = 1, and bare contact counts.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    EXPECT_EQ(b.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1));
    EXPECT_EQ(b.ClosestPoint(Vector3(0.5f, 0, 0)), Vector3(0.5f, 0, 0));
    // The nearest point is (1, 1, 0), leaving offsets of 3 and 4.
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(4, 5, 0)), 9.0f + 16.0f);
    EXPECT_EQ(b.SqrDistance(Vector3(0.2f, 0.3f, 0)), 0.0f);
}
