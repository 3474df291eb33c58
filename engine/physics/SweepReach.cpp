#include "engine/physics/SweepReach.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btTransform.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The distance from p to the segment from q0 along d (dd = |d|^2): the
// distance to a point of the segment, so at most a rounding above the least.
double PointToSegment(const double p[3], const double q0[3], const double d[3], double dd) {
    const double w[3] = {p[0] - q0[0], p[1] - q0[1], p[2] - q0[2]};
    const double t = dd > 0.0 ? std::clamp(Dot(w, d) / dd, 0.0, 1.0) : 0.0;
    const double g[3] = {w[0] - d[0] * t, w[1] - d[1] * t, w[2] - d[2] * t};
    return std::sqrt(Dot(g, g));
}

} // namespace

double SegmentGap(const double p0[3], const double p1[3], const double q0[3], const double q1[3]) {
    const double d1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double d2[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
    const double a = Dot(d1, d1), e = Dot(d2, d2);
    // The least over the edges of the two segments' parameter square.
    const double edges = std::min({PointToSegment(p0, q0, d2, e), PointToSegment(p1, q0, d2, e),
                                   PointToSegment(q0, p0, d1, a), PointToSegment(q1, p0, d1, a)});
    if (a == 0.0 || e == 0.0) return edges;  // a point: its distance is the least
    const double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    const double nn = Dot(n, n);
    const double sin2 = nn / (a * e);
    // Turning the shorter segment about its middle by the angle between the
    // two (at most pi/2 * sin) makes them parallel, where the least lies on
    // an edge; the turn moves no point by more than its length * angle / 2.
    double gap = edges - 1.6 * std::sqrt(std::min(a, e) * sin2);
    // Well apart from parallel (and not far off against their lengths), the
    // lines' nearest points tell whether the least lies inside; their error
    // is far below the tolerance then, and inside, the lines' distance is
    // below every distance of the segments.
    const double r[3] = {p0[0] - q0[0], p0[1] - q0[1], p0[2] - q0[2]};
    const double rr = Dot(r, r);
    if (sin2 > 1e-4 && rr <= 1e8 * std::min(a, e)) {
        const double b = Dot(d1, d2), c = Dot(d1, r), f = Dot(d2, r);
        const double s = (b * f - c * e) / nn;
        const double t = (a * f - b * c) / nn;
        constexpr double kTolerance = 1e-3;
        const bool inside = s > -kTolerance && s < 1.0 + kTolerance && t > -kTolerance && t < 1.0 + kTolerance;
        gap = std::max(gap, inside ? std::min(edges, std::fabs(Dot(r, n)) / std::sqrt(nn)) : edges);
    }
    return gap;
}

bool SphereSweepMayReach(const btVector3& from, const btVector3& to, float radius, const btCollisionShape& shape,
                         const btTransform& pose) {
    // Bullet's sphere is its centre with its radius as margin; its capsule
    // is the segment between the caps' centres with its margin around it.
    double reach = 0.0, half = 0.0;
    int axis = 1;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: reach = static_cast<const btSphereShape&>(shape).getRadius(); break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            reach = std::max(capsule.getRadius(), capsule.getMargin());
            half = capsule.getHalfHeight();
            axis = capsule.getUpAxis();
            break;
        }
        default: return true;
    }
    const btVector3& o = pose.getOrigin();
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
        largest = std::max({largest, std::fabs(from[i]), std::fabs(to[i]), std::fabs(o[i])});
    // Bullet reports a hit once its distance of the shapes comes within
    // 1e-3. Its distance is never below the true one but by float error: the
    // nearest point it finds lies in the shapes' difference. Its poses along
    // the sweep and its caps' centres lie within a few float steps of the
    // segments here (a few 1e-7 of the coordinates). The slack dwarfs both:
    // 3e-3 absolute, 4e-3 of the radii, 1e-4 of the largest coordinate.
    // A coordinate that is not finite makes the gap or the limit so, and
    // the answer "may reach".
    const double radii = reach + static_cast<double>(radius);
    const double limit = radii * 1.004 + 3e-3 + 1e-4 * (static_cast<double>(largest) + half);
    const double p0[3] = {from.x(), from.y(), from.z()};
    const double p1[3] = {to.x(), to.y(), to.z()};
    double gap;
    if (half == 0.0) {
        // A ball (as the sample actors' capsules are): its centre against the path.
        const double c[3] = {o.x(), o.y(), o.z()};
        const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        gap = PointToSegment(c, p0, d, Dot(d, d));
    } else {
        const btVector3 up = pose.getBasis().getColumn(axis);
        const double q0[3] = {o.x() - up.x() * half, o.y() - up.y() * half, o.z() - up.z() * half};
        const double q1[3] = {o.x() + up.x() * half, o.y() + up.y() * half, o.z() + up.z() * half};
        gap = SegmentGap(p0, p1, q0, q1);
    }
    return !(gap > limit);
}

} // namespace engine
