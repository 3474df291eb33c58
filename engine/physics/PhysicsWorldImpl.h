#pragma once
// The physics world's own records and its Impl, shared by the world's
// source files (the step, the contacts, the queries) and by nothing else.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 Ev(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Eq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// Exact comparisons: a transform is "moved" when any bit differs from what
// the world last read or wrote.
inline bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool Same(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// A value that compares equal to itself (no NaN), so a kept copy answers as a fresh read would.
inline bool Steady(const Vector3& v) { return Same(v, v); }
inline bool Steady(const Quaternion& q) { return Same(q, q); }
inline bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(Bt(q), Bt(p)); }

struct MessageIds {
    MessageId collision[3];
    MessageId trigger[3];
};
inline const MessageIds& Ids() {
    static const MessageIds ids{{Message::Id("OnCollisionEnter"), Message::Id("OnCollisionStay"),
                                 Message::Id("OnCollisionExit")},
                                {Message::Id("OnTriggerEnter"), Message::Id("OnTriggerStay"),
                                 Message::Id("OnTriggerExit")}};
    return ids;
}

inline bool AnyReceiver(const GameObject* go, MessageId id) {
    for (const auto& c : go->Components())
        if (c->Messages().Find(id)) return true;
    return false;
}

// Which contact and trigger messages an object hears, a bit per message,
// learnt as they are asked and kept while its component list stays as it
// was (whether it is active is read at each ask).
struct Ears {
    uint32_t version = 0;
    uint8_t asked = 0, heard = 0;

    [[gnu::always_inline]] bool Hear(const GameObject* go, MessageId id, int bit) {
        if (!go || !go->activeInHierarchy()) return false;
        if (go->componentsVersion() != version) {
            version = go->componentsVersion();
            asked = heard = 0;
        }
        const auto mask = static_cast<uint8_t>(1u << bit);
        if (!(asked & mask)) {
            asked |= mask;
            if (AnyReceiver(go, id)) heard |= mask;
        }
        return (heard & mask) != 0;
    }
    void Forget() { asked = heard = 0; }
};

struct BodyEntry;

// A collider's material as the contacts combine it, copied when the collider
// is (re)built (a new material rebuilds it), so a contact reads no collider.
struct Surface {
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

// The world's record of one collider: its shape and, when it is static or a
// trigger, its own collision object.
// It watches the collider's transform, so a resting collider costs nothing
// until its placement (or an ancestor's) changes.
// On a line of its own: the pair filters, the contacts and the queries read
// its first line; a contact's delivery reads the first two and nothing of the
// collider or its body, and of their objects what their dispatch reads.
struct alignas(64) ColliderEntry final : PlacementWatch {
    bool inWorld = false;
    bool dirty = false;
    bool moved = false;  // on the world's list of moved colliders
    bool trigger = false;
    int layer = 0;
    int id = 0;
    // Who hears its contact and trigger messages: its object, and its body's
    // object when that is another (forgotten when it changes body).
    Ears ownEars, bodyEars;
    BodyEntry* body = nullptr;  // the body it belongs to (a solid child, or a trigger riding along)
    // The second line starts with what delivery reads: its object, its
    // collider, and its body's object when that is another (else none), set
    // with the body.
    const GameObject* go = nullptr;
    Collider* collider = nullptr;
    GameObject* bodyGo = nullptr;
    PhysicsWorld::Impl* impl = nullptr;
    uint64_t version = 0;  // the transform's placement version as last read
    int slot = -1;         // its place in the world's layer list while it has its own object
    Surface surface;
    size_t index = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // none for a solid child of a body
    Vector3 pos, scale{1, 1, 1};
    Quaternion rot;
    btTransform local = btTransform::getIdentity();  // a solid child's pose in its body

    void PlacementChanged() override;
    void SetBody(BodyEntry* b);
};

// On lines of its own, what each step reads first: its kind and flags, its
// one solid, its Bullet body and component, its pose as last read.
struct alignas(64) BodyEntry {
    // The body's kind as of its last rebuild (a change of either rebuilds it
    // before the next step), read by the pair filters without the component.
    bool detects = true;
    bool dynamic = true;
    bool dirty = false;
    bool inWorld = false;
    bool kinematicMove = false;
    bool steady = false;
    bool basisKnown = false;
    // Its one solid collider (none for none or several), kept with the list,
    // so the contacts and the pose sync find it without reading the list.
    ColliderEntry* sole = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    // The transform's placement version when its pose (and its own
    // colliders' scale) was last read into pos and rot; steady when those
    // values equal themselves, so an unchanged version means nothing to read.
    uint64_t version = 0;
    // The velocity before the step, read by the contacts beside the above.
    Vector3 preVelocity;
    Vector3 pos, prePos;
    Quaternion rot, preRot;
    // The component's transform and object (a component keeps both for life).
    const Transform* transform = nullptr;
    const GameObject* object = nullptr;
    int id = 0;
    std::vector<ColliderEntry*> solids;  // compound children in order
    // The object of its one solid collider (none for none or several), as of
    // its last rebuild: a query reads its layer without passing the list.
    const GameObject* soleObject = nullptr;
    size_t index = 0;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderEntry*> riders;  // triggers that move with it
    // The basis of the last rotation put into a pose: a resting or frozen
    // rotation is turned into a matrix once, not each step.
    Quaternion basisRot;
    btMatrix3x3 basis;

    void SolidsChanged() { sole = solids.size() == 1 ? solids[0] : nullptr; }

    btTransform Pose(const Vector3& p, const Quaternion& q) {
        if (!basisKnown || !(q.x == basisRot.x && q.y == basisRot.y && q.z == basisRot.z && q.w == basisRot.w)) {
            basis.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
            basisRot = q;
            basisKnown = true;
        }
        return btTransform(basis, btVector3(p.x, p.y, p.z));
    }
};

inline void ColliderEntry::SetBody(BodyEntry* b) {
    if (b != body) bodyEars.Forget();
    body = b;
    GameObject* owner = b ? b->rb->gameObject() : nullptr;
    bodyGo = owner == go ? nullptr : owner;
}

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                         static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };
    // The points of one pair from one manifold (at most four), kept in the
    // point list from `first` on; its order is in its key.
    struct ContactRecord {
        ColliderEntry* a;
        ColliderEntry* b;
        int first, count;
    };
    struct PointRecord {
        PointRecord() {}  // written where it is made: no clearing first
        Vector3 point, normal;  // normal towards the lower-id collider
        float separation;
    };
    // A pair in contact, by its colliders' records (lower id first); a
    // collider leaving the world takes its pairs with it.
    struct PairState {
        uint64_t pair;  // as the record keys have it
        bool trigger;
        ColliderEntry* a;
        ColliderEntry* b;
    };
    enum class Phase { Enter = 0, Stay = 1, Exit = 2 };
    // Its colliders by their records, which stay while they are in the
    // world; one leaving it during delivery makes the event stale, and a
    // stale event reads its colliders through handles taken as it went.
    struct Event {
        ColliderEntry* a;
        ColliderEntry* b;
        int first, count;  // contact records, by their places in the sorted keys
        Vector3 velocityA, velocityB;
        Phase phase;
        bool trigger;
        int stale;  // its handles in staleRefs, or -1
    };
    struct StaleRefs {
        Ref<Collider> a, b;
    };

    PhysicsWorld* owner;
    const PhysicsSettings& settings = PhysicsSettings::Get();  // one for the program
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<ColliderEntry*> dirtyColliders;
    std::vector<BodyEntry*> dirtyBodies;
    std::vector<ColliderEntry*> spareColliders;  // kept room for the dirty lists
    std::vector<BodyEntry*> spareBodies;
    std::vector<ColliderEntry*> movedColliders, spareMoved;
    // The layer each collider with its own object had when last read, beside
    // where to read it now: the per-step layer check touches only this list
    // and the objects' layer fields.
    struct LayerSlot {
        const int* layer;
        int seen;
        ColliderEntry* entry;
    };
    std::vector<LayerSlot> layerSlots;
    std::vector<std::pair<int, int>> ignored;  // sorted (low id, high id)
    unsigned matrixVersion = 0;
    bool adopted = false;
    // The order (lo, hi, trigger, seq) as two unsigned words; ids keep their
    // signed order through the offset.
    struct RecordKey {
        uint64_t pair;   // lo, hi
        uint64_t order;  // trigger, seq
        size_t index;
    };
    static uint64_t Ordered(int v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }
    static int Unordered(uint64_t v) { return static_cast<int>(static_cast<uint32_t>(v) ^ 0x80000000u); }
    static bool Triggers(const RecordKey& k) { return (k.order >> 32) != 0; }
    std::vector<ContactRecord> records;
    std::vector<PointRecord> points;
    std::vector<RecordKey> keys;
    std::vector<PairState> pairs, nextPairs;
    std::vector<Event> events;
    std::vector<StaleRefs> staleRefs;
    bool delivering = false;
    Collision scratch;
    const MessageIds& ids = Ids();
    // The sweeps' pair tests sent to Bullet and those left out as out of reach.
    long long sweepPairTests = 0, sweepPairsSkipped = 0;
    // Wall time inside Bullet's own step, for the benchmarks' reports.
    double bulletSeconds = 0.0;
    bool sweepShortcut = true;

    explicit Impl(PhysicsWorld* w);
    ~Impl();

    static ColliderEntry* EntryOf(const Collider* c) { return static_cast<ColliderEntry*>(c->entry_); }
    static BodyEntry* EntryOf(const Rigidbody* r) { return static_cast<BodyEntry*>(r->entry_); }

    // The collider of an object's part: the collider object itself, or the
    // child of a body's compound (index -1 for a body of one collider).
    static ColliderEntry* PartOf(const btCollisionObject* obj, int index) {
        if (obj->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(obj->getUserPointer());
        if (obj->getUserIndex() != kBodyObject) return nullptr;
        auto* b = static_cast<BodyEntry*>(obj->getUserPointer());
        if (index >= 0 && static_cast<size_t>(index) < b->solids.size() && b->compound) return b->solids[index];
        return b->sole;
    }

    // Whether every point of the object names the same collider (none but a
    // body's compound tells its children apart).
    static bool OnePart(const btCollisionObject* obj) {
        return obj->getUserIndex() != kBodyObject || !static_cast<const BodyEntry*>(obj->getUserPointer())->compound;
    }

    bool Ignored(int a, int b) const {
        if (ignored.empty()) return false;
        const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
        return std::binary_search(ignored.begin(), ignored.end(), key);
    }

    // The rules of touching: a pair needs a body; two solids need a dynamic
    // body; then the layer matrix and the ignored pairs decide.
    [[gnu::always_inline]] bool CollidersMayTouch(const ColliderEntry* a, const ColliderEntry* b) const {
        if (a == b) return false;
        const BodyEntry* ba = a->body;
        const BodyEntry* bb = b->body;
        if (!ba && !bb) return false;
        if (ba && ba == bb) return false;
        if ((ba && !ba->detects) || (bb && !bb->detects)) return false;
        if (!a->trigger && !b->trigger) {
            const bool dynA = ba && ba->dynamic;
            const bool dynB = bb && bb->dynamic;
            if (!dynA && !dynB) return false;
        }
        if (!settings.LayersCollide(a->layer, b->layer)) return false;
        return !Ignored(a->id, b->id);
    }

    static std::pair<ColliderEntry* const*, size_t> PartsOf(const btCollisionObject* obj,
                                                           ColliderEntry* const& single) {
        if (obj->getUserIndex() == kBodyObject) {
            auto* b = static_cast<BodyEntry*>(obj->getUserPointer());
            return {b->solids.data(), b->solids.size()};
        }
        if (obj->getUserIndex() == kColliderObject) return {&single, 1};
        return {nullptr, 0};
    }

    // The one collider of an object of one collider, else none.
    static const ColliderEntry* Sole(const btCollisionObject* obj) {
        if (obj->getUserIndex() == kColliderObject) return static_cast<const ColliderEntry*>(obj->getUserPointer());
        if (obj->getUserIndex() != kBodyObject) return nullptr;
        return static_cast<const BodyEntry*>(obj->getUserPointer())->sole;
    }

    bool ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
        const ColliderEntry* a = Sole(o0);
        const ColliderEntry* b = Sole(o1);
        if (a && b) return CollidersMayTouch(a, b);
        ColliderEntry* s0 = o0->getUserIndex() == kColliderObject ? static_cast<ColliderEntry*>(o0->getUserPointer())
                                                                 : nullptr;
        ColliderEntry* s1 = o1->getUserIndex() == kColliderObject ? static_cast<ColliderEntry*>(o1->getUserPointer())
                                                                 : nullptr;
        const auto [p0, n0] = PartsOf(o0, s0);
        const auto [p1, n1] = PartsOf(o1, s1);
        for (size_t i = 0; i < n0; ++i)
            for (size_t j = 0; j < n1; ++j)
                if (CollidersMayTouch(p0[i], p1[j])) return true;
        return false;
    }

    // ---- PhysicsWorld.cpp: materials, membership, syncing, stepping -----
    static const Surface* MaterialOf(const btCollisionObject* obj);
    static float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);
    static btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1);
    static btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1);
    static bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1);
    void MarkDirty(ColliderEntry* e);
    void MarkMoved(ColliderEntry* e);
    void Seat(ColliderEntry* e);
    void Unseat(ColliderEntry* e);
    void MarkDirty(BodyEntry* b);
    BodyEntry* FindBody(const Collider* c) const;
    void Suspend(BodyEntry* b);
    void Unlink(ColliderEntry* e);
    void ReadPose(ColliderEntry* e);
    btTransform ShapePose(const ColliderEntry* e) const;
    void RebuildCollider(ColliderEntry* e);
    static Vector3 LinearFactor(RigidbodyConstraints c);
    static Vector3 AngularFactor(RigidbodyConstraints c);
    void RebuildBody(BodyEntry* b);
    void AdoptOrphans();
    void RefreshAll();
    void SyncMembership();
    void SyncPoses();
    void FinishSync();
    void SyncForQuery();
    void ApplyPending(BodyEntry* b, float dt);
    void WriteBack(BodyEntry* b);
    void Step(float dt);

    // ---- PhysicsContacts.cpp: the contacts of a step and their delivery --
    void CollectContacts();
    static Vector3 VelocityOf(const ColliderEntry* e);
    void AddEvent(Phase phase, const PairState& pair, size_t first, size_t end);
    static int Bit(bool trigger, Phase phase);
    static GameObject* BodyObject(const ColliderEntry* e);
    static GameObject* BodyObject(const Collider* c);
    static bool Listens(ColliderEntry* e, MessageId id, int bit);
    template <class Fill>
    void SendTo(ColliderEntry* e, MessageId id, int bit, MessageArg* arg, Fill&& fill);
    void FillCollision(Collider* self, Collider* other, const ColliderEntry* oe, const Event& ev, bool selfIsLow);
    void MarkStale(const ColliderEntry* e);
    void Deliver();
    void ForgetPairsOf(int id);

    // ---- PhysicsQueries.cpp: casts, overlaps and checks ------------------
    static bool Accepts(const ColliderEntry* e, int mask, bool triggers);
    static bool ObjectAccepts(const btCollisionObject* obj, int mask, bool triggers);
    static bool HitTriggers(QueryTriggerInteraction q);
    static RaycastHit MakeHit(ColliderEntry* e, const Vector3& point, const Vector3& normal, float distance);
    static bool Nearer(const RaycastHit& x, const RaycastHit& y);
    static void SortHits(std::vector<RaycastHit>& hits);
    float CastLength(const Vector3& origin, float maxDistance) const;
    struct RayCollector;
    void CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction q, RayCollector& cb);
    void RayHits(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction q, std::vector<RaycastHit>& hits);
    bool RayNearest(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                    QueryTriggerInteraction q, RaycastHit* hit);
    struct OverlapCollector;
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers);
    void OverlapInto(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers,
                     std::vector<Collider*>& found);
    struct SweepCollector;
    void Sweep(btConvexShape& shape, const Quaternion& orientation, const Vector3& origin, const Vector3& direction,
               float maxDistance, int mask, QueryTriggerInteraction q, std::vector<RaycastHit>& hits);
    struct SweepVisitor;
    void SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  btCollisionWorld::ConvexResultCallback& cb);
    static btCollisionObject* ObjectOf(const Collider* c);
    void StartOverlaps(btConvexShape& shape, const btTransform& pose, int mask, bool triggers,
                       const std::vector<RaycastHit>& hits, std::vector<Collider*>& found);
    static bool First(const std::vector<RaycastHit>& hits, RaycastHit* hit);
    static std::vector<RaycastHit>& Scratch();
    static std::pair<btCapsuleShape, btTransform> CapsuleBetween(const Vector3& p0, const Vector3& p1, float radius);
};

} // namespace engine
