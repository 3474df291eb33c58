/*
 * Checks a rectangle stored as a corner and a size, where either size may be negative.
 * Containment, overlap and the edge setters are tried in turn, and a flag decides whether inverted
 * rectangles are accepted.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Vector2;

TEST(RectTest, ContainsIncludesMinEdgesAndExcludesMaxEdges) {
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains(Vector2(0, 0)));
    EXPECT_TRUE(r.Contains(Vector2(9.99f, 4.99f)));
    EXPECT_FALSE(r.Contains(Vector2(10, 2)));
    EXPECT_FALSE(r.Contains(Vector2(5, 5)));
    EXPECT_FALSE(r.Contains(Vector2(-0.01f, 2)));
    const Rect inverted(10, 5, -10, -5);
    // The form without a flag accepts the inverted rectangle, as true does; an explicit false
    // refuses it.
    EXPECT_TRUE(inverted.Contains(Vector2(5, 2)));
    EXPECT_FALSE(inverted.Contains(Vector2(5, 2), false));
    EXPECT_TRUE(inverted.Contains(Vector2(5, 2), true));
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
    const Rect a(0, 0, 2, 2);
    EXPECT_TRUE(a.Overlaps(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(a.Overlaps(Rect(2, 0, 2, 2)));
    EXPECT_FALSE(a.Overlaps(Rect(0, -3, 2, 2)));
    EXPECT_FALSE(a.Overlaps(Rect(3, 3, -2, -2)));
    // Read as inverted, it covers 1 to 3 on both axes and so shares an area with a.
    EXPECT_TRUE(a.Overlaps(Rect(3, 3, -2, -2), true));
}

TEST(RectTest, MinMaxCenterAndEdgeSetters) {
    Rect r = Rect::MinMaxRect(1, 2, 4, 8);
    EXPECT_EQ(r, Rect(1, 2, 3, 6));
    EXPECT_EQ(r.center(), Vector2(2.5f, 5));
    EXPECT_EQ(r.max(), Vector2(4, 8));
    // Moving the left edge keeps the right one at 4, so the width grows from 3 to 4.
    r.SetXMin(0);
    EXPECT_EQ(r, Rect(0, 2, 4, 6));
    r.SetYMax(10);
    EXPECT_EQ(r.height, 8.0f);
    r.SetCenter(Vector2(0, 0));
    EXPECT_EQ(r.position(), Vector2(-2, -4));
}
