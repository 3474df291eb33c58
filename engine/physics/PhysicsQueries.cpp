// The world's queries: rays, sphere and capsule casts, overlaps and checks.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/LentList.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SweepReach.h"

namespace engine {
namespace {

// A pose as MakeTransform makes it; the identity's basis (every cast's) is made once and kept.
btTransform CastPose(const Vector3& p, const Quaternion& q) {
    // Built by the first call and shared by later ones; C++ guarantees that a local static is
    // initialised once even when several threads arrive together.
    static const btMatrix3x3 identity = btTransform(Bt(Quaternion::identity)).getBasis();
    // Comparing bits is stricter than ==: a quaternion holding -0.0f equals the identity under ==
    // but not here, so it goes through MakeTransform and gets exactly the basis that gives.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    const Quaternion& i = Quaternion::identity;
    if (bits(q.x) == bits(i.x) && bits(q.y) == bits(i.y) && bits(q.z) == bits(i.z) && bits(q.w) == bits(i.w))
        return btTransform(identity, Bt(p));
    return MakeTransform(p, q);
}

} // namespace

// ---- queries -------------------------------------------------------

bool PhysicsWorld::Impl::Accepts(const ColliderEntry* e, int mask, bool triggers) {
    // A trigger collider needs the query's consent before its layer is looked at. The layer is
    // read from the game object at query time, so a layer change shows in the next query.
    if (e->trigger && !triggers) return false;
    return InMask(mask, e->go->layer);
}

// First filter for a whole collision object, run before any shape test. A body passes as soon as
// one of its solids would, so the collectors must call Accepts again on the part actually hit: a
// body with solids on layers 3 and 5 passes a mask for 5 even when the ray meets the solid on 3.
bool PhysicsWorld::Impl::ObjectAccepts(const btCollisionObject* obj, int mask, bool triggers) {
    if (obj->getUserIndex() == kColliderObject)
        return Accepts(static_cast<const ColliderEntry*>(obj->getUserPointer()), mask, triggers);
    if (obj->getUserIndex() == kBodyObject) {
        // Solids are never triggers.
        const auto* b = static_cast<const BodyEntry*>(obj->getUserPointer());
        // With a sole object set, its layer answers for the whole body and the list of solids is
        // not walked.
        if (b->soleObject) return InMask(mask, b->soleObject->layer);
        for (const ColliderEntry* e : b->solids)
            if (Accepts(e, mask, triggers)) return true;
    }
    // An object tagged as neither collider nor body, or a body with no accepted solid, is left out
    // of the query.
    return false;
}

// Collide says yes outright, UseGlobal reads the project setting at the moment of the query, and
// other values mean no.
bool PhysicsWorld::Impl::HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && PhysicsSettings::Get().queriesHitTriggers);
}

// The transform follows the rigidbody when the collider has one, so a hit on a collider belonging
// to a body reports the body's transform while hit.collider still names the part. Without a body,
// rigidbody is null and the collider's own transform is used.
RaycastHit PhysicsWorld::Impl::MakeHit(ColliderEntry* e, const Vector3& point, const Vector3& normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = e->collider;
    hit.rigidbody = e->body ? e->body->rb : nullptr;
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : e->collider->transform();
    return hit;
}

// Nearer first; equal distances by collider id, so answers never depend on Bullet's visiting order.
bool PhysicsWorld::Impl::Nearer(const RaycastHit& x, const RaycastHit& y) {
    // Two hits at distance 2 with ids 7 and 4 come out as 4, then 7. Equal distance and equal id
    // make neither one nearer, which keeps the strict ordering std::sort requires.
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->GetInstanceID() < y.collider->GetInstanceID();
}

void PhysicsWorld::Impl::SortHits(std::vector<RaycastHit>& hits) { std::sort(hits.begin(), hits.end(), Nearer); }

// A finite length for an endless ray: just past the far side of everything in the world.
float PhysicsWorld::Impl::CastLength(const Vector3& origin, float maxDistance) const {
    // Callers have already turned away NaN and lengths of zero or less, so what passes this line
    // is positive infinity.
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 mn, mx;
    const_cast<btDbvtBroadphase&>(broadphase).getBroadphaseAabb(mn, mx);
    float far = 0.0f;
    // The three low bits of i choose the max or min side on x, y and z: i = 5 (binary 101) is max
    // x, min y, max z. No point of the box is farther away than its farthest corner, so the length
    // serves every direction. From the middle of a box reaching 10 each way the corner is about
    // 17.32 away, and the cast gets 18.32.
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner(i & 1 ? mx.x() : mn.x(), i & 2 ? mx.y() : mn.y(), i & 4 ? mx.z() : mn.z());
        far = std::max(far, (corner - Bt(origin)).length());
    }
    return far + 1.0f;
}

// Bullet calls needsCollision for each candidate object and addSingleResult for each hit. Exactly
// one of out and nearest must be set before the cast, because addSingleResult writes through
// whichever it finds.
struct PhysicsWorld::Impl::RayCollector : btCollisionWorld::RayResultCallback {
    int mask;
    bool triggers;
    Vector3 origin, dir;
    float length;
    std::vector<RaycastHit>* out = nullptr;  // every hit, unsorted
    RaycastHit* nearest = nullptr;           // or only the nearest, as the nearest of all would be
    // Takes the place of Bullet's own group and mask test, which is not consulted here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet stores a compound's child index in m_triangleIndex, and PartOf uses it to find
        // the collider within the object. Without local shape info, -1 is passed.
        ColliderEntry* e =
            PartOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // A hit at fraction zero lies at the ray's very start and is dropped. The mask is checked
        // again because the object may have passed for the sake of another of its parts.
        if (!e || !Accepts(e, mask, triggers) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        // Bullet may give the normal in the object's space; only the basis is applied, as a
        // direction must not pick up the object's position.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs from 0 to 1 over the whole ray, so 0.25 of a ray 40 long is a distance
        // of 10. As dir has unit length, the point is origin + dir * 10.
        const float d = r.m_hitFraction * length;
        const RaycastHit hit = MakeHit(e, origin + dir * d, Ev(n).normalized(), d);
        // In nearest mode the first hit is taken without a comparison, because until
        // m_collisionObject is set the target holds no collider for Nearer to read.
        if (!nearest) {
            out->push_back(hit);
        } else if (!m_collisionObject || Nearer(hit, *nearest)) {
            *nearest = hit;
        }
        // Doubles as the mark that something was hit, which RayNearest reads after the cast.
        m_collisionObject = r.m_collisionObject;
        // The fraction is never lowered, so Bullet does not shorten the ray. Two hits at the same
        // distance therefore both arrive, and Nearer decides between them instead of the visiting
        // order.
        return m_closestHitFraction;
    }
};

// Casts the ray with the collector's list or nearest hit set; every
// object on the way is tested.
void PhysicsWorld::Impl::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                                 QueryTriggerInteraction q, RayCollector& cb) {
    // Has to come before CastLength and the ray test, since both read the collision world.
    SyncForQuery();
    const float mag = direction.magnitude();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values. The collector is then left without a hit, which callers report as a miss.
    if (!(mag > 0.0f) || !(maxDistance > 0.0f)) return;
    cb.mask = mask;
    cb.triggers = HitTriggers(q);
    cb.origin = origin;
    // Dividing by the magnitude keeps maxDistance in world units: direction (0, 0, 5) with a
    // distance of 10 ends 10 units along z, not 50.
    cb.dir = direction / mag;
    cb.length = CastLength(origin, maxDistance);
    world.rayTest(Bt(origin), Bt(origin + cb.dir * cb.length), cb);
}

// Unsorted hits into the caller's list (cleared first).
void PhysicsWorld::Impl::RayHits(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                                 QueryTriggerInteraction q, std::vector<RaycastHit>& hits) {
    // Cleared here because CastRay can return before casting, and hits from an earlier call would
    // otherwise be taken for new ones.
    hits.clear();
    RayCollector cb;
    cb.out = &hits;
    CastRay(origin, direction, maxDistance, mask, q, cb);
}

// The nearest hit only, without gathering the others.
bool PhysicsWorld::Impl::RayNearest(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                                    QueryTriggerInteraction q, RaycastHit* hit) {
    RaycastHit best;
    RayCollector cb;
    cb.nearest = &best;
    CastRay(origin, direction, maxDistance, mask, q, cb);
    // On a miss the caller's hit is left untouched. A null hit is allowed when only the yes or no
    // is wanted.
    if (!cb.m_collisionObject) return false;
    if (hit) *hit = best;
    return true;
}

// Gathers the distinct colliders touching the query object. The pointer to that object is needed
// to tell the two sides of a contact apart.
struct PhysicsWorld::Impl::OverlapCollector : btCollisionWorld::ContactResultCallback {
    int mask;
    bool triggers;
    const btCollisionObject* query;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may pass the pair in either order, so the query object is found by its address,
        // and the child index is taken from the opposite side.
        const bool first = w0->getCollisionObject() == query;
        ColliderEntry* e = PartOf(first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                  first ? index1 : index0);
        // One collider can touch at several contact points, each reported separately; the search
        // keeps it in the list once.
        if (e && Accepts(e, mask, triggers) && std::find(out->begin(), out->end(), e->collider) == out->end())
            out->push_back(e->collider);
        return 0;
    }
};

// Neither this nor OverlapInto calls SyncForQuery, so the caller must do so first, as the public
// overlaps below do.
std::vector<Collider*> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose, int mask,
                                                   bool triggers) {
    std::vector<Collider*> found;
    OverlapInto(shape, pose, mask, triggers, found);
    return found;
}

// The same into the caller's list (emptied first), so a kept list allocates nothing.
void PhysicsWorld::Impl::OverlapInto(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers,
                                     std::vector<Collider*>& found) {
    found.clear();
    // A temporary object that is never added to the world. It only points at the shape, which must
    // live until the test is done.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.query = &probe;
    cb.out = &found;
    world.contactTest(&probe, cb);
    // Ordered by id for the same reason as the hits: the result does not depend on the order in
    // which Bullet visits objects.
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); });
}

// The sweep's counterpart of RayCollector, but it only gathers a list. Sweep needs every hit,
// since the nearest may turn out to be a collider the shape already overlapped at the start.
struct PhysicsWorld::Impl::SweepCollector : btCollisionWorld::ConvexResultCallback {
    int mask;
    bool triggers;
    float length;
    std::vector<RaycastHit>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderEntry* e =
            PartOf(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // A hit at fraction zero is kept here, unlike in the ray collector; Sweep takes out the
        // starting overlaps afterwards.
        if (!e || !Accepts(e, mask, triggers)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, m_hitPointLocal is in world space for Bullet's convex casts, so only
        // the normal may need turning. The distance is how far the shape's origin travels before
        // contact, not the distance from that origin to the hit point.
        out->push_back(MakeHit(e, Ev(r.m_hitPointLocal), Ev(n).normalized(), r.m_hitFraction * length));
        return m_closestHitFraction;
    }
};

// Sweeps a shape, unsorted hits into the caller's list (cleared first);
// colliders it overlaps at the start are passed over. Most casts hit
// nothing; when one hits, only the objects hit can be among those it
// starts in, so only they are tested for the overlap.
void PhysicsWorld::Impl::Sweep(btConvexShape& shape, const Quaternion& orientation, const Vector3& origin,
                               const Vector3& direction, float maxDistance, int mask, QueryTriggerInteraction q,
                               std::vector<RaycastHit>& hits) {
    // Emptied before the early return below, so a rejected cast leaves no hits from the previous
    // use of the list.
    hits.clear();
    SyncForQuery();
    const float mag = direction.magnitude();
    if (!(mag > 0.0f) || !(maxDistance > 0.0f)) return;
    const bool triggers = HitTriggers(q);
    const btTransform from = CastPose(origin, orientation);
    SweepCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.length = CastLength(origin, maxDistance);
    cb.out = &hits;
    const Vector3 dir = direction / mag;
    // Both poses use the same orientation, which SweepAll relies on when it takes the shape's box
    // from the start pose alone.
    SweepAll(shape, from, CastPose(origin + dir * cb.length, orientation), cb);
    if (hits.empty()) return;
    thread_local std::vector<Collider*> skip;  // kept: a sweep that hits allocates nothing
    StartOverlaps(shape, from, mask, triggers, hits, skip);
    if (skip.empty()) return;
    // Removal goes by collider, not by object. If a body has one solid around the start and
    // another farther along, the first is dropped and the second still counts as a hit.
    std::erase_if(hits, [&](const RaycastHit& h) { return std::find(skip.begin(), skip.end(), h.collider) != skip.end(); });
}

// Sweeps the shape against each object the collector accepts whose
// broadphase box the swept box meets, as the world's sweep does. The shape
// keeps its orientation along the way, so the box it sweeps is its own
// box at the start and no turning motion is worked out for the cast.
struct PhysicsWorld::Impl::SweepVisitor final : btBroadphaseRayCallback {
    // These pointers are borrowed from SweepAll's arguments and are valid only during its walk
    // through the broadphase.
    const btConvexShape* shape = nullptr;
    const btTransform* from = nullptr;
    const btTransform* to = nullptr;
    btCollisionWorld::ConvexResultCallback* cb = nullptr;
    // A sliding sphere's radius (negative for other casts): a sphere or
    // capsule it provably passes clear of is not sent to Bullet, whose
    // answer would be no hit.
    float sphere = -1.0f;
    Impl* impl = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        // A callback whose closest fraction has reached zero cannot find anything nearer.
        // SweepCollector never lowers its fraction, so its sweeps do not stop here.
        if (cb->m_closestHitFraction == 0.0f) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb->needsCollision(obj->getBroadphaseHandle())) {
            const btCollisionShape* target = obj->getCollisionShape();
            // The negative default skips this test altogether. A pair ruled out is counted and the
            // walk goes on to the next object.
            if (sphere >= 0.0f &&
                !SphereSweepMayReach(from->getOrigin(), to->getOrigin(), sphere, *target, obj->getWorldTransform())) {
                ++impl->sweepPairsSkipped;
                return true;
            }
            ++impl->sweepPairTests;
            // The final zero is Bullet's allowed penetration for the cast.
            btCollisionWorld::objectQuerySingle(shape, *from, *to, obj, target, obj->getWorldTransform(), *cb, 0.0f);
        }
        return true;
    }
};

void PhysicsWorld::Impl::SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                  btCollisionWorld::ConvexResultCallback& cb) {
    btVector3 mn, mx;
    // The box is taken with the shape's rotation but at the origin, because the broadphase walk
    // needs offsets around the moving centre. A sphere of radius 0.5 gives -0.5 to 0.5, so an
    // object whose box starts at x = 2 is met once the centre reaches x = 1.5.
    shape.getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), mn, mx);
    SweepVisitor visit;
    visit.shape = &shape;
    visit.from = &from;
    visit.to = &to;
    visit.cb = &cb;
    visit.impl = this;
    // The reach test knows the moving shape only by its radius and path, so it is turned on for
    // spheres alone, and only when both poses have the same basis.
    if (sweepShortcut && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE && from.getBasis() == to.getBasis())
        visit.sphere = static_cast<const btSphereShape&>(shape).getRadius();
    const btVector3 path = to.getOrigin() - from.getOrigin();
    // Normalising a path of almost no length would divide by about zero, so it gets a zero
    // direction and, below, a length of zero.
    const btVector3 unit = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge finite inverse instead of infinity, as infinity times zero
        // in the box test would give NaN. The signs tell that test which side of a box is entered
        // first on each axis.
        visit.m_rayDirectionInverse[i] = unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / unit[i];
        visit.m_signs[i] = visit.m_rayDirectionInverse[i] < 0.0f;
    }
    // The length of the path along its own direction: a path of (0, 0, 20) gives 20.
    visit.m_lambda_max = unit.dot(path);
    // Both walks get the same segment, box offsets and visitor; the flag only selects which one
    // finds the candidates.
    if (sweepShortcut) {
        SweepCandidates(broadphase, from.getOrigin(), to.getOrigin(), visit, mn, mx);
    } else {
        broadphase.rayTest(from.getOrigin(), to.getOrigin(), visit, mn, mx);
    }
}

// The collision object a collider is part of.
btCollisionObject* PhysicsWorld::Impl::ObjectOf(const Collider* c) {
    // A collider's own object comes first, then that of its body, which several colliders may
    // share. Null means the collider has no entry or is in neither kind of object.
    ColliderEntry* e = EntryOf(c);
    if (!e) return nullptr;
    if (e->object) return e->object.get();
    return e->body && e->body->body ? e->body->body.get() : nullptr;
}

// The colliders of the objects hit that the shape overlaps at its pose,
// each object tested as the world's overlap test tests it: when its
// broadphase box meets the shape's, with the same pair test.
void PhysicsWorld::Impl::StartOverlaps(btConvexShape& shape, const btTransform& pose, int mask, bool triggers,
                                       const std::vector<RaycastHit>& hits, std::vector<Collider*>& found) {
    found.clear();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    btVector3 mn, mx;
    // The box at the real pose, unlike the one in SweepAll, because it is compared directly with
    // boxes in world space.
    shape.getAabb(pose, mn, mx);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(mn, mx);
    OverlapCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.query = &probe;
    cb.out = &found;
    for (size_t i = 0; i < hits.size(); ++i) {
        btCollisionObject* obj = ObjectOf(hits[i].collider);
        if (!obj) continue;
        bool tested = false;
        // Several hits can belong to one object, so earlier hits are searched for it: hits on
        // objects A, B, A test A and B once each. The search needs no extra storage.
        for (size_t j = 0; j < i && !tested; ++j) tested = ObjectOf(hits[j].collider) == obj;
        if (tested) continue;
        // This cast holds only while the world's broadphase is Bullet's dynamic tree, whose
        // proxies are btDbvtProxy.
        const auto* proxy = static_cast<const btDbvtProxy*>(obj->getBroadphaseHandle());
        if (!proxy || !proxy->leaf || !Intersect(proxy->leaf->volume, bounds)) continue;
        // The test may also report parts of the object that the sweep did not hit. They do no harm
        // in the list, as Sweep only uses it to remove hits.
        world.contactPairTest(&probe, obj, cb);
    }
}

// The nearest of unsorted hits.
bool PhysicsWorld::Impl::First(const std::vector<RaycastHit>& hits, RaycastHit* hit) {
    // Uses the same order as SortHits, so the single-answer casts return what would be first in
    // the matching All list, without sorting.
    if (hits.empty()) return false;
    if (hit) *hit = *std::min_element(hits.begin(), hits.end(), Nearer);
    return true;
}

// A kept list per thread for the single-answer casts: no allocation per cast.
std::vector<RaycastHit>& PhysicsWorld::Impl::Scratch() {
    // The next single-answer cast on this thread overwrites the list, so a result has to be copied
    // out first, as First does.
    thread_local std::vector<RaycastHit> scratch;
    return scratch;
}

// A capsule shape between two cap centres, and its pose.
std::pair<btCapsuleShape, btTransform> PhysicsWorld::Impl::CapsuleBetween(const Vector3& p0, const Vector3& p1,
                                                                          float radius) {
    // Bullet's capsule stands along y and its height is the distance between cap centres, so len
    // is passed unchanged. For centres (0, 0, 0) and (0, 0, 2) the height is 2, the position (0,
    // 0, 1), and y is turned onto z. Coincident centres keep the identity, which avoids dividing
    // by zero.
    const Vector3 axis = p1 - p0;
    const float len = axis.magnitude();
    const Quaternion q = len > 0.0f ? Quaternion::FromToRotation(Vector3::up, axis / len) : Quaternion::identity;
    return {btCapsuleShape(std::max(radius, Collider::kMinimumSize), len), MakeTransform((p0 + p1) * 0.5f, q)};
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    return impl_->RayNearest(origin, direction, maxDistance, layerMask, triggers, hit);
}

// Hits come back nearest first; RayHits leaves them in Bullet's order, so the sort here is what
// makes that true.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    impl_->RayHits(origin, direction, maxDistance, layerMask, triggers, hits);
    Impl::SortHits(hits);
    return hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // A zero or negative radius is raised to the minimum size, so such a cast still sweeps a tiny
    // sphere.
    btSphereShape sphere(std::max(radius, Collider::kMinimumSize));
    std::vector<RaycastHit>& hits = Impl::Scratch();
    impl_->Sweep(sphere, Quaternion::identity, origin, direction, maxDistance, layerMask, triggers, hits);
    return Impl::First(hits, hit);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                    float maxDistance, int layerMask,
                                                    QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, Collider::kMinimumSize));
    // A list of its own rather than the scratch list, since it is returned to the caller.
    std::vector<RaycastHit> hits;
    impl_->Sweep(sphere, Quaternion::identity, origin, direction, maxDistance, layerMask, triggers, hits);
    Impl::SortHits(hits);
    return hits;
}

bool PhysicsWorld::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                               RaycastHit* hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    auto [capsule, pose] = Impl::CapsuleBetween(point1, point2, radius);
    // The sweep moves the capsule by its middle, so hit distances measure how far the whole
    // capsule travels, not the distance from point1 or point2.
    const Vector3 centre = Ev(pose.getOrigin());
    std::vector<RaycastHit>& hits = Impl::Scratch();
    impl_->Sweep(capsule, Eq(pose.getRotation()), centre, direction, maxDistance, layerMask, triggers, hits);
    return Impl::First(hits, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    // The by-value overlaps hand over to the list versions, which sync, apply the size limits and
    // sort.
    OverlapSphere(position, radius, found, layerMask, triggers);
    return found;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& orientation, int layerMask,
                                                QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    OverlapBox(center, halfExtents, found, orientation, layerMask, triggers);
    return found;
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                    int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    OverlapCapsule(point0, point1, radius, found, layerMask, triggers);
    return found;
}

// Replaces the contents of results and returns their number. A list kept by the caller between
// calls saves repeated allocation.
int PhysicsWorld::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                                int layerMask, QueryTriggerInteraction triggers) {
    impl_->SyncForQuery();
    btSphereShape sphere(std::max(radius, Collider::kMinimumSize));
    impl_->OverlapInto(sphere, MakeTransform(position, Quaternion::identity), layerMask, Impl::HitTriggers(triggers),
                       results);
    return static_cast<int>(results.size());
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                             const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers) {
    impl_->SyncForQuery();
    // A negative half extent counts by its size, and a zero one is raised to the minimum, so a
    // flat box still has some thickness.
    const Vector3 h{std::max(std::fabs(halfExtents.x), Collider::kMinimumSize),
                    std::max(std::fabs(halfExtents.y), Collider::kMinimumSize),
                    std::max(std::fabs(halfExtents.z), Collider::kMinimumSize)};
    btBoxShape box(Bt(h));
    // The margin shrinks with the thinnest side so that it cannot swallow a small box: a half
    // extent of 0.1 gives 0.01, while 1 would give 0.1 and is capped at 0.04.
    box.setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.1f));
    impl_->OverlapInto(box, MakeTransform(center, orientation), layerMask, Impl::HitTriggers(triggers), results);
    return static_cast<int>(results.size());
}

int PhysicsWorld::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                 std::vector<Collider*>& results, int layerMask, QueryTriggerInteraction triggers) {
    impl_->SyncForQuery();
    // CapsuleBetween yields the shape and its pose together; both must stay alive until
    // OverlapInto returns, because the probe points at the shape.
    auto [capsule, pose] = Impl::CapsuleBetween(point0, point1, radius);
    impl_->OverlapInto(capsule, pose, layerMask, Impl::HitTriggers(triggers), results);
    return static_cast<int>(results.size());
}

bool PhysicsWorld::CheckSphere(const Vector3& position, float radius, int layerMask,
                               QueryTriggerInteraction triggers) {
    // The list is kept per thread and borrowed through LentList for the call. The answer is simply
    // whether OverlapSphere counted anything, so the two cannot disagree about a sphere.
    thread_local std::vector<Collider*> kept;
    LentList<std::vector<Collider*>> lent(kept);
    return OverlapSphere(position, radius, lent.list(), layerMask, triggers) > 0;
}

} // namespace engine
