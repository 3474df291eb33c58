#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/LentList.h"

class btCollisionShape;
class btTransform;

namespace engine {

// Whether a sphere of `radius` whose centre slides from `from` to `to`
// (without turning) may come within Bullet's touching distance of `shape`
// at `pose`. False only for a sphere or a capsule target that the sweep
// provably stays clear of, with room to spare for Bullet's float error;
// any other shape, and every doubtful case, answers true, so a query left
// out for a false answer is one Bullet would have answered with no hit.
bool SphereSweepMayReach(const btVector3& from, const btVector3& to, float radius, const btCollisionShape& shape,
                         const btTransform& pose);

// The least distance between the segments [p0, p1] and [q0, q1] (either may
// be a point), or a number below it; computed in double. Negative when the
// segments are near parallel and cross each other's span, where no safe
// bound is cheap.
double SegmentGap(const double p0[3], const double p1[3], const double q0[3], const double q1[3]);

// Hands `visit` (a ray callback with its inverse direction, signs and
// length set, for the ray from `from` to `to`) the proxies whose boxes,
// grown by the swept shape's box [aabbMin, aabbMax], the ray passes, as
// btDbvtBroadphase::rayTest hands them: Bullet's ray test of each leaf, the
// moving set before the resting one, a node's second child before its first.
// A node whose box misses the box of the whole sweep (with room for the ray
// test's rounding) is passed over: the ray test could not take it either.
// A short sweep (no longer than twice its shape's box is wide) makes the ray
// test at the leaves only: a node's box holds its children's, and the ray
// test, rounding included, takes a bigger box whenever it takes a smaller
// one, so a leaf the ray test takes has every node above it taken as well.
// The proxies and their order stay Bullet's.
template <class Visit>
void SweepCandidates(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, Visit& visit,
                     const btVector3& aabbMin, const btVector3& aabbMax) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    float room = 1e-3f + visit.m_lambda_max * 1e-4f;
    for (int i = 0; i < 3; ++i) room += (std::fabs(from[i]) + std::fabs(to[i])) * 1e-4f;
    const btVector3 slack(room, room, room);
    lo += aabbMin - slack;
    hi += aabbMax + slack;
    if (!std::isfinite(lo.x() + lo.y() + lo.z() + hi.x() + hi.y() + hi.z())) {
        const_cast<btDbvtBroadphase&>(broadphase).rayTest(from, to, visit, aabbMin, aabbMax);
        return;
    }
    const btVector3 size = aabbMax - aabbMin;
    const bool rayAtNodes = visit.m_lambda_max > 2.0f * std::max({size.x(), size.y(), size.z()});
    const auto rayTakes = [&](const btDbvtNode* node) {
        const btVector3 bounds[2] = {node->volume.Mins() - aabbMax, node->volume.Maxs() - aabbMin};
        btScalar tmin = 1.0f;
        return btRayAabb2(from, visit.m_rayDirectionInverse, visit.m_signs, bounds, tmin, 0.0f, visit.m_lambda_max);
    };
    thread_local std::vector<const btDbvtNode*> kept;
    LentList<std::vector<const btDbvtNode*>> lent(kept);
    std::vector<const btDbvtNode*>& stack = lent.list();
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        stack.push_back(set.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3& mn = node->volume.Mins();
            const btVector3& mx = node->volume.Maxs();
            if (mn.x() > hi.x() || mn.y() > hi.y() || mn.z() > hi.z() || mx.x() < lo.x() || mx.y() < lo.y() ||
                mx.z() < lo.z())
                continue;
            if (node->isinternal()) {
                if (rayAtNodes && !rayTakes(node)) continue;
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else if (rayTakes(node)) {
                visit.process(static_cast<const btBroadphaseProxy*>(node->data));
            }
        }
    }
}

} // namespace engine
