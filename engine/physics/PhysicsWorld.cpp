#include "engine/physics/PhysicsWorld.h"

#include "engine/core/LentList.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SweepReach.h"

namespace engine {
namespace {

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

btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(Bt(q), Bt(p)); }
// The same; the identity's basis (every cast's) is made once and kept.
btTransform CastPose(const Vector3& p, const Quaternion& q) {
    static const btMatrix3x3 identity = btTransform(Bt(Quaternion::identity)).getBasis();
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    const Quaternion& i = Quaternion::identity;
    if (bits(q.x) == bits(i.x) && bits(q.y) == bits(i.y) && bits(q.z) == bits(i.z) && bits(q.w) == bits(i.w))
        return btTransform(identity, Bt(p));
    return MakeTransform(p, q);
}

struct MessageIds {
    MessageId collision[3];
    MessageId trigger[3];
};
const MessageIds& Ids() {
    static const MessageIds ids{{Message::Id("OnCollisionEnter"), Message::Id("OnCollisionStay"),
                                 Message::Id("OnCollisionExit")},
                                {Message::Id("OnTriggerEnter"), Message::Id("OnTriggerStay"),
                                 Message::Id("OnTriggerExit")}};
    return ids;
}

bool AnyReceiver(const GameObject* go, MessageId id) {
    for (const auto& c : go->Components())
        if (c->Messages().Find(id)) return true;
    return false;
}
bool HasReceiver(const GameObject* go, MessageId id) { return go && go->activeInHierarchy() && AnyReceiver(go, id); }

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

// The receivers of one message on one object, in component order, learnt
// at its first send and kept while its component list stays as it was, so a
// lasting contact calls them as the object's own dispatch would without
// reading its list. An object with more receivers is sent through its dispatch.
struct KeptCalls {
    static constexpr uint8_t kMost = 2;
    static constexpr uint8_t kDispatch = 0xff;
    MessageThunk thunk[kMost] = {};
    Component* component[kMost] = {};
    uint32_t version = 0;
    MessageId id = 0;  // 0: nothing learnt
    uint32_t size = 0;  // the component count as learnt
    uint8_t index[kMost] = {};
    uint8_t count = 0;

    void Send(GameObject* go, MessageId message, MessageArg* arg) {
        if (!go->activeInHierarchy()) return;
        const GameObject::ComponentList& list = go->Components();
        if (id != message || version != go->componentsVersion()) Learn(go, message);
        if (count == kDispatch) return go->Dispatch(message, arg, GameObject::Route::Self);
        // A copy: a receiver may send this message here again.
        const KeptCalls kept = *this;
        for (uint8_t k = 0; k < kept.count; ++k) {
            kept.thunk[k](kept.component[k], arg);
            if (go->componentsVersion() != kept.version) {
                // The list changed under the walk: on as the live walk would.
                for (size_t i = kept.index[k] + 1u; i < kept.size && i < list.size(); ++i) {
                    Component* c = list[i].get();
                    if (MessageThunk t = c->Messages().Find(message)) t(c, arg);
                }
                return;
            }
        }
    }
    void Learn(const GameObject* go, MessageId message) {
        const GameObject::ComponentList& list = go->Components();
        *this = KeptCalls{};
        id = message;
        version = go->componentsVersion();
        size = static_cast<uint32_t>(list.size());
        if (list.size() > 255) {
            count = kDispatch;
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (MessageThunk t = list[i]->Messages().Find(message)) {
                if (count == kMost) {
                    count = kDispatch;
                    return;
                }
                thunk[count] = t;
                component[count] = list[i].get();
                index[count] = static_cast<uint8_t>(i);
                ++count;
            }
        }
    }
};

} // namespace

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
// collider, its body or their objects but the receivers' own.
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
    const GameObject* go = nullptr;
    // The second line: what its lasting contacts call on its object, and
    // its body's object when that is another (else none), set with the body.
    KeptCalls stayCalls;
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

void ColliderEntry::SetBody(BodyEntry* b) {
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
    bool sweepShortcut = true;

    explicit Impl(PhysicsWorld* w) : owner(w) {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        world.setGravity(Bt(PhysicsSettings::Get().gravity));
        matrixVersion = PhysicsSettings::Get().matrixVersion();
        // Children of a compound are filtered one by one (layers differ per child).
        gCompoundChildShapePairCallback = &ChildShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
        gCalculateCombinedFrictionCallback = &CombinedFriction;
        gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    }

    ~Impl() {
        for (auto& e : colliders) {
            if (e->inWorld) world.removeCollisionObject(e->object.get());
            e->collider->world_ = nullptr;
            e->collider->entry_ = nullptr;
        }
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            b->rb->velocity_ = Ev(b->body ? b->body->getLinearVelocity() : Bt(b->rb->velocity_));
            b->rb->world_ = nullptr;
            b->rb->entry_ = nullptr;
        }
    }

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

    static const Surface* MaterialOf(const btCollisionObject* obj) {
        if (obj->getUserIndex() == kColliderObject) return &static_cast<ColliderEntry*>(obj->getUserPointer())->surface;
        if (obj->getUserIndex() == kBodyObject) {
            auto* b = static_cast<BodyEntry*>(obj->getUserPointer());
            if (!b->solids.empty()) return &b->solids[0]->surface;
        }
        return nullptr;
    }
    static float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
        auto rank = [](PhysicMaterialCombine m) {
            switch (m) {
                case PhysicMaterialCombine::Average: return 0;
                case PhysicMaterialCombine::Minimum: return 1;
                case PhysicMaterialCombine::Multiply: return 2;
                case PhysicMaterialCombine::Maximum: return 3;
            }
            return 0;
        };
        switch (rank(ma) >= rank(mb) ? ma : mb) {
            case PhysicMaterialCombine::Minimum: return std::min(a, b);
            case PhysicMaterialCombine::Multiply: return a * b;
            case PhysicMaterialCombine::Maximum: return std::max(a, b);
            case PhysicMaterialCombine::Average: break;
        }
        return (a + b) * 0.5f;
    }
    static btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
        const Surface* a = MaterialOf(o0);
        const Surface* b = MaterialOf(o1);
        if (!a || !b) return o0->getFriction() * o1->getFriction();
        return Combine(a->dynamicFriction, b->dynamicFriction, a->frictionCombine, b->frictionCombine);
    }
    static btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
        const Surface* a = MaterialOf(o0);
        const Surface* b = MaterialOf(o1);
        if (!a || !b) return o0->getRestitution() * o1->getRestitution();
        return Combine(a->bounciness, b->bounciness, a->bounceCombine, b->bounceCombine);
    }

    static bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
        auto* a = static_cast<ColliderEntry*>(s0->getUserPointer());
        auto* b = static_cast<ColliderEntry*>(s1->getUserPointer());
        if (!a || !b || a->impl != b->impl) return true;  // a query shape, or the compound itself
        return a->impl->CollidersMayTouch(a, b);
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

    // ---- membership ----------------------------------------------------

    void MarkDirty(ColliderEntry* e) {
        if (e->dirty) return;
        e->dirty = true;
        dirtyColliders.push_back(e);
    }
    void MarkMoved(ColliderEntry* e) {
        if (e->moved) return;
        e->moved = true;
        movedColliders.push_back(e);
    }
    void Seat(ColliderEntry* e) {
        if (e->slot < 0) {
            e->slot = static_cast<int>(layerSlots.size());
            layerSlots.push_back(LayerSlot{&e->go->layer, e->layer, e});
        } else {
            layerSlots[static_cast<size_t>(e->slot)].seen = e->layer;
        }
    }
    void Unseat(ColliderEntry* e) {
        if (e->slot < 0) return;
        const LayerSlot last = layerSlots.back();
        layerSlots[static_cast<size_t>(e->slot)] = last;
        last.entry->slot = e->slot;
        layerSlots.pop_back();
        e->slot = -1;
    }
    void MarkDirty(BodyEntry* b) {
        if (b->dirty) return;
        b->dirty = true;
        dirtyBodies.push_back(b);
    }

    BodyEntry* FindBody(const Collider* c) const {
        for (Transform* t = c->transform(); t; t = t->parent()) {
            if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->world_ == owner && rb->entry_)
                return EntryOf(rb);
        }
        return nullptr;
    }

    // Takes the body out of the simulation until it is rebuilt (its shape may be about to change).
    void Suspend(BodyEntry* b) {
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
        MarkDirty(b);
    }

    void Unlink(ColliderEntry* e) {
        if (!e->body) return;
        BodyEntry* b = e->body;
        auto drop = [e](std::vector<ColliderEntry*>& v) { v.erase(std::remove(v.begin(), v.end(), e), v.end()); };
        if (!e->object) {
            Suspend(b);
            drop(b->solids);
            b->SolidsChanged();
        } else {
            drop(b->riders);
        }
        e->SetBody(nullptr);
    }

    void ReadPose(ColliderEntry* e) {
        const Transform* t = e->collider->transform();
        e->pos = t->position();
        e->rot = t->rotation();
        e->scale = t->lossyScale();
        e->version = t->placementVersion();
    }
    btTransform ShapePose(const ColliderEntry* e) const {
        const Vector3 c = Vector3::Scale(e->collider->shapeCenter(), e->scale);
        return MakeTransform(e->pos + e->rot * c, e->rot);
    }

    void RebuildCollider(ColliderEntry* e) {
        e->dirty = false;
        Collider* c = e->collider;
        BodyEntry* body = FindBody(c);
        const bool trigger = c->isTrigger();
        const bool solidChild = body && !trigger;
        if (e->body && (e->body != body || (!e->object) != solidChild)) Unlink(e);
        if (e->body && !e->object) Suspend(e->body);  // its shape is replaced below
        if (e->inWorld) {
            world.removeCollisionObject(e->object.get());
            e->inWorld = false;
        }
        ReadPose(e);
        e->trigger = trigger;
        e->layer = c->gameObject()->layer;
        const PhysicMaterial& m = c->material();
        e->surface = {m.dynamicFriction, m.bounciness, m.frictionCombine, m.bounceCombine};
        e->shape = c->CreateShape(e->scale);
        e->shape->setUserPointer(e);
        if (solidChild) {
            // Its body reads it; it needs no watch nor layer slot of its own.
            Unseat(e);
            c->transform()->RemovePlacementWatch(e);
            e->object.reset();
            if (e->body != body) {
                e->SetBody(body);
                body->solids.push_back(e);
                body->SolidsChanged();
            }
            MarkDirty(body);
            return;
        }
        if (!e->object) e->object = std::make_unique<btCollisionObject>();
        btCollisionObject* obj = e->object.get();
        obj->setUserIndex(kColliderObject);
        obj->setUserPointer(e);
        obj->setCollisionShape(e->shape.get());
        obj->setWorldTransform(ShapePose(e));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        obj->setFriction(c->material().dynamicFriction);
        obj->setRestitution(c->material().bounciness);
        int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (body) {
            // A trigger riding on a body: moved by the world, never resting.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            obj->forceActivationState(DISABLE_DEACTIVATION);
            if (e->body != body) {
                e->SetBody(body);
                body->riders.push_back(e);
            }
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            // Static solids rest (their boxes are not recomputed each step);
            // static triggers stay awake so that resting bodies still enter them.
            obj->forceActivationState(trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
        }
        obj->setCollisionFlags(flags);
        world.addCollisionObject(obj, 1, -1);
        e->inWorld = true;
        c->transform()->AddPlacementWatch(e);
        Seat(e);
    }

    static Vector3 LinearFactor(RigidbodyConstraints c) {
        return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
    }
    static Vector3 AngularFactor(RigidbodyConstraints c) {
        return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
    }

    void RebuildBody(BodyEntry* b) {
        b->dirty = false;
        Rigidbody* rb = b->rb;
        b->detects = rb->detectCollisions_;
        b->dynamic = !rb->isKinematic_;
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
        const Transform* t = rb->transform();
        b->pos = t->position();
        b->rot = t->rotation();
        const btTransform pose = MakeTransform(b->pos, b->rot);
        const btTransform inverse = pose.inverse();

        btCollisionShape* shape = nullptr;
        b->compound.reset();
        const bool single = b->solids.size() == 1 && b->solids[0]->collider->gameObject() == rb->gameObject() &&
                            Same(b->solids[0]->collider->shapeCenter(), Vector3::zero);
        if (single) {
            shape = b->solids[0]->shape.get();
            b->solids[0]->local = btTransform::getIdentity();
        } else if (!b->solids.empty()) {
            b->compound = std::make_unique<btCompoundShape>(b->solids.size() > 8);
            for (ColliderEntry* e : b->solids) {
                ReadPose(e);
                e->local = inverse * ShapePose(e);
                b->compound->addChildShape(e->local, e->shape.get());
            }
            shape = b->compound.get();
        } else {
            if (!b->empty) b->empty = std::make_unique<btEmptyShape>();
            shape = b->empty.get();
        }
        for (ColliderEntry* e : b->solids) e->layer = e->collider->gameObject()->layer;
        b->soleObject = b->solids.size() == 1 ? b->solids[0]->go : nullptr;

        const bool created = !b->body;
        if (created) {
            btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, shape);
            b->body = std::make_unique<btRigidBody>(info);
            b->body->setUserIndex(kBodyObject);
            b->body->setUserPointer(b);
        }
        btRigidBody* body = b->body.get();
        body->setCollisionShape(shape);
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                  btCollisionObject::CF_STATIC_OBJECT |
                                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (rb->isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!rb->detectCollisions_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        if (rb->isKinematic_) {
            body->setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (!b->solids.empty()) shape->calculateLocalInertia(rb->mass_, inertia);
            body->setMassProps(rb->mass_, inertia);
        }
        body->updateInertiaTensor();
        body->setFlags(rb->useGravity_ ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                       : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
        body->setLinearFactor(Bt(LinearFactor(rb->constraints_)));
        body->setAngularFactor(Bt(AngularFactor(rb->constraints_)));
        // Speeds below which a body counts as resting (the engine's energy threshold).
        body->setSleepingThresholds(0.1f, 0.1f);
        if (rb->detectionMode_ != CollisionDetectionMode::Discrete && !b->solids.empty()) {
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 ext = (mx - mn) * 0.5f;
            const float r = ext[ext.minAxis()];
            body->setCcdMotionThreshold(r * 0.5f);
            body->setCcdSweptSphereRadius(r * 0.5f);
        } else {
            body->setCcdMotionThreshold(0.0f);
        }
        if (!b->solids.empty()) {
            body->setFriction(b->solids[0]->collider->material().dynamicFriction);
            body->setRestitution(b->solids[0]->collider->material().bounciness);
        }
        if (created) {
            body->setLinearVelocity(Bt(rb->velocity_));
            body->setAngularVelocity(Bt(rb->angularVelocity_));
        }
        world.addRigidBody(body, 1, -1);
        if (!rb->useGravity_) body->setGravity(btVector3(0, 0, 0));
        if (rb->isKinematic_) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else if (rb->sleepRequested_) {
            body->forceActivationState(ISLAND_SLEEPING);
        } else {
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0.0f);
        }
        body->setDamping(0.0f, 0.0f);  // drag is applied by the world itself
        b->inWorld = true;
    }

    void AdoptOrphans() {
        adopted = true;
        Application* app = Application::Current();
        if (!app || owner->scene != app->activeScene() || !app->survivorScene()) return;
        for (GameObject* root : app->survivorScene()->GetRootGameObjects()) {
            for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>())
                if (!rb->world_ && rb->isActiveAndEnabled()) owner->AddBody(rb);
            for (Collider* c : root->GetComponentsInChildren<Collider>())
                if (!c->world_ && c->isActiveAndEnabled()) owner->AddCollider(c);
        }
    }

    void RefreshAll() {
        for (auto& e : colliders)
            if (e->inWorld) world.refreshBroadphaseProxy(e->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.refreshBroadphaseProxy(b->body.get());
    }

    void SyncMembership() {
        if (!adopted) AdoptOrphans();
        if (matrixVersion != settings.matrixVersion()) {
            matrixVersion = settings.matrixVersion();
            RefreshAll();
        }
        while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
            // Colliders first: a rebuilt collider may dirty its body. The
            // lists trade places with kept ones, so no step allocates them.
            std::vector<ColliderEntry*> cs = std::move(spareColliders);
            cs.clear();
            cs.swap(dirtyColliders);
            for (ColliderEntry* e : cs)
                if (e) RebuildCollider(e);
            cs.clear();
            spareColliders = std::move(cs);
            std::vector<BodyEntry*> bs = std::move(spareBodies);
            bs.clear();
            bs.swap(dirtyBodies);
            for (BodyEntry* b : bs)
                if (b) RebuildBody(b);
            bs.clear();
            spareBodies = std::move(bs);
        }
    }

    // Reads transforms moved since the last step into the world.
    void SyncPoses() {
        for (auto& bp : bodies) {
            BodyEntry* b = bp.get();
            if (!b->inWorld) continue;
            const Transform* t = b->transform;
            btRigidBody* body = b->body.get();
            // A transform not changed since its pose was last read has nothing new.
            const uint64_t version = t->placementVersion();
            const bool unchanged = b->steady && version == b->version;
            bool steady = true;
            if (!unchanged) {
                const Vector3 p = t->position();
                const Quaternion q = t->rotation();
                if (!Same(p, b->pos) || !Same(q, b->rot)) {
                    b->pos = p;
                    b->rot = q;
                    body->setWorldTransform(MakeTransform(p, q));
                    body->setInterpolationWorldTransform(body->getWorldTransform());
                    if (!b->rb->isKinematic_) body->activate(true);
                    world.updateSingleAabb(body);
                }
                steady = Steady(p) && Steady(q);
            }
            bool refilter = false;
            // One solid read from the body's own record, more from the list.
            ColliderEntry* const* solid = b->sole ? &b->sole : b->solids.data();
            const size_t solidCount = b->sole ? 1 : b->solids.size();
            for (ColliderEntry* const* at = solid; at != solid + solidCount; ++at) {
                ColliderEntry* e = *at;
                const GameObject* go = e->go;
                if (go->layer != e->layer) {
                    e->layer = go->layer;
                    refilter = true;
                }
                if (go == b->object) {
                    if (unchanged) continue;
                    const Vector3 scale = t->lossyScale();
                    if (!Same(scale, e->scale)) MarkDirty(e);
                    steady = steady && Steady(scale);
                    continue;
                }
                // A child collider that moved within its body.
                const Transform* ct = go->transform();
                const Vector3 cp = ct->position();
                const Quaternion cq = ct->rotation();
                const Vector3 cs = ct->lossyScale();
                if (!Same(cs, e->scale)) {
                    MarkDirty(e);
                } else if ((!Same(cp, e->pos) || !Same(cq, e->rot)) && b->compound) {
                    e->pos = cp;
                    e->rot = cq;
                    const btTransform local = MakeTransform(b->pos, b->rot).inverse() * ShapePose(e);
                    if (!(local == e->local)) {
                        e->local = local;
                        const auto it = std::find(b->solids.begin(), b->solids.end(), e);
                        b->compound->updateChildTransform(static_cast<int>(it - b->solids.begin()), local);
                    }
                }
            }
            if (refilter) world.refreshBroadphaseProxy(body);
            if (!unchanged) {
                b->version = version;
                b->steady = steady;
            }
        }
        // Layers are plain fields of the objects: each collider's is compared.
        // Placements are told: only the colliders whose transform (or an
        // ancestor) changed are read, in the order of the collider list.
        for (const LayerSlot& slot : layerSlots)
            if (*slot.layer != slot.seen) MarkMoved(slot.entry);
        if (movedColliders.empty()) return FinishSync();
        std::vector<ColliderEntry*> moved = std::move(spareMoved);
        moved.clear();
        moved.swap(movedColliders);
        std::erase(moved, nullptr);
        std::sort(moved.begin(), moved.end(),
                  [](const ColliderEntry* x, const ColliderEntry* y) { return x->index < y->index; });
        for (ColliderEntry* e : moved) {
            e->moved = false;
            if (!e->inWorld) continue;
            const GameObject* go = e->go;
            if (go->layer != e->layer) {
                e->layer = go->layer;
                Seat(e);
                world.refreshBroadphaseProxy(e->object.get());
            }
            const Transform* t = go->transform();
            const uint64_t version = t->placementVersion();
            if (version == e->version) continue;
            e->version = version;
            const Vector3 p = t->position();
            const Quaternion q = t->rotation();
            const Vector3 s = t->lossyScale();
            if (!Same(s, e->scale)) {
                MarkDirty(e);
                continue;
            }
            if (Same(p, e->pos) && Same(q, e->rot)) continue;
            e->pos = p;
            e->rot = q;
            btCollisionObject* obj = e->object.get();
            obj->setWorldTransform(ShapePose(e));
            obj->setInterpolationWorldTransform(obj->getWorldTransform());
            world.updateSingleAabb(obj);
        }
        moved.clear();
        spareMoved = std::move(moved);
        FinishSync();
    }
    void FinishSync() {
        if (!dirtyColliders.empty() || !dirtyBodies.empty()) SyncMembership();
    }

    void SyncForQuery() {
        SyncMembership();
        if (settings.autoSyncTransforms) SyncPoses();
    }

    // ---- stepping ------------------------------------------------------

    void ApplyPending(BodyEntry* b, float dt) {
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        if (rb->isKinematic_) {
            const btTransform current = b->Pose(b->pos, b->rot);
            body->setInterpolationWorldTransform(current);
            b->kinematicMove = rb->hasMovePosition_ || rb->hasMoveRotation_;
            if (b->kinematicMove) {
                const Vector3 p = rb->hasMovePosition_ ? rb->movePosition_ : b->pos;
                const Quaternion q = rb->hasMoveRotation_ ? rb->moveRotation_ : b->rot;
                body->setWorldTransform(b->Pose(p, q));
            } else {
                body->setWorldTransform(current);
            }
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            rb->pendingForce_ = rb->pendingAcceleration_ = rb->pendingVelocityChange_ = Vector3::zero;
            rb->pendingTorque_ = rb->pendingAngularVelocityChange_ = Vector3::zero;
            b->preVelocity = Vector3::zero;
            return;
        }
        const bool moved = rb->hasMovePosition_ || rb->hasMoveRotation_;
        if (moved) {
            const Vector3 p = rb->hasMovePosition_ ? rb->movePosition_ : b->pos;
            const Quaternion q = rb->hasMoveRotation_ ? rb->moveRotation_ : b->rot;
            body->setWorldTransform(MakeTransform(p, q));
            body->setInterpolationWorldTransform(body->getWorldTransform());
            body->activate(true);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        }
        const bool linear = !Same(rb->pendingForce_, Vector3::zero) || !Same(rb->pendingAcceleration_, Vector3::zero) ||
                            !Same(rb->pendingVelocityChange_, Vector3::zero);
        const bool angular =
            !Same(rb->pendingTorque_, Vector3::zero) || !Same(rb->pendingAngularVelocityChange_, Vector3::zero);
        if (linear || angular) body->activate(true);
        if (body->isActive()) {
            // The pushes of the step, then the engine's drag: the speed is
            // scaled by (1 - drag * dt), never below zero.
            const btVector3 dv = Bt(rb->pendingVelocityChange_ + (rb->pendingForce_ / rb->mass_ + rb->pendingAcceleration_) * dt);
            const float keep = std::max(0.0f, 1.0f - rb->drag_ * dt);
            const float keepAngular = std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
            body->setLinearVelocity((body->getLinearVelocity() + dv * body->getLinearFactor()) * keep);
            if (angular) body->applyTorque(Bt(rb->pendingTorque_));
            body->setAngularVelocity((body->getAngularVelocity() +
                                      Bt(rb->pendingAngularVelocityChange_) * body->getAngularFactor()) *
                                     keepAngular);
        }
        rb->pendingForce_ = rb->pendingAcceleration_ = rb->pendingVelocityChange_ = Vector3::zero;
        rb->pendingTorque_ = rb->pendingAngularVelocityChange_ = Vector3::zero;
        const btTransform& tr = body->getWorldTransform();
        b->prePos = Ev(tr.getOrigin());
        b->preRot = moved ? Eq(tr.getRotation()) : b->rot;
        b->preVelocity = Ev(body->getLinearVelocity());
    }

    void WriteBack(BodyEntry* b) {
        Rigidbody* rb = b->rb;
        btRigidBody* body = b->body.get();
        Transform* t = rb->transform();
        if (rb->isKinematic_) {
            if (!b->kinematicMove) return;
            const btTransform& tr = body->getWorldTransform();
            t->SetPositionAndRotation(Ev(tr.getOrigin()), Eq(tr.getRotation()));
        } else {
            if (!body->isActive()) return;
            const btTransform& tr = body->getWorldTransform();
            const RigidbodyConstraints c = rb->constraints_;
            const bool rotationFrozen =
                (c & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
            Vector3 p = Ev(tr.getOrigin());
            Quaternion q = rotationFrozen ? b->preRot : Eq(tr.getRotation());
            // Frozen axes keep their exact values (the solver may drift them by a bit).
            bool fix = false;
            if (HasAny(c, RigidbodyConstraints::FreezePosition)) {
                if (HasAny(c, RigidbodyConstraints::FreezePositionX)) p.x = b->prePos.x;
                if (HasAny(c, RigidbodyConstraints::FreezePositionY)) p.y = b->prePos.y;
                if (HasAny(c, RigidbodyConstraints::FreezePositionZ)) p.z = b->prePos.z;
                fix = true;
            }
            if (rotationFrozen) {
                fix = true;
            } else if (rb->maxAngularVelocity_ > 0.0f) {
                const btVector3 w = body->getAngularVelocity();
                if (w.length() > rb->maxAngularVelocity_)
                    body->setAngularVelocity(w * (rb->maxAngularVelocity_ / w.length()));
            }
            if (fix) {
                body->setWorldTransform(b->Pose(p, q));
                body->setInterpolationWorldTransform(body->getWorldTransform());
            }
            if (Same(p, b->pos) && Same(q, b->rot)) return;
            t->SetPositionAndRotation(p, q);
        }
        // A root's world values are its local ones.
        const bool root = !t->parent();
        b->pos = root ? t->localPosition() : t->position();
        b->rot = root ? t->localRotation() : t->rotation();
        // Its own write is read: the next step has nothing new unless it moves again.
        b->version = t->placementVersion();
        b->steady = b->steady && Steady(b->pos) && Steady(b->rot);
    }

    void Step(float dt) {
        SyncMembership();
        SyncPoses();
        for (auto& b : bodies)
            if (b->inWorld) ApplyPending(b.get(), dt);
        world.stepSimulation(dt, 0, dt);
        for (auto& b : bodies)
            if (b->inWorld) WriteBack(b.get());
        CollectContacts();
        Deliver();
    }

    // ---- contacts ------------------------------------------------------

    void CollectContacts() {
        records.clear();
        points.clear();
        keys.clear();
        const float offset = settings.contactOffset;
        const int manifolds = dispatcher.getNumManifolds();
        int seq = 0;
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            if (n == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // Objects of one part each name the same pair at every point:
            // it is found and judged once for the manifold.
            const bool whole = OnePart(o0) && OnePart(o1);
            ColliderEntry* wa = nullptr;
            ColliderEntry* wb = nullptr;
            if (whole) {
                wa = PartOf(o0, -1);
                wb = PartOf(o1, -1);
                if (!wa || !wb || !CollidersMayTouch(wa, wb)) continue;
            }
            ContactRecord* current = nullptr;
            for (int j = 0; j < n; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > offset) continue;
                ColliderEntry* ca = wa;
                ColliderEntry* cb = wb;
                if (!whole) {
                    ca = PartOf(o0, pt.m_index0);
                    cb = PartOf(o1, pt.m_index1);
                    if (!ca || !cb || !CollidersMayTouch(ca, cb)) continue;
                }
                const bool swap = ca->id > cb->id;
                ColliderEntry* lo = swap ? cb : ca;
                ColliderEntry* hi = swap ? ca : cb;
                if (!current || current->a != lo || current->b != hi || current->count == 4) {
                    // Its key made with it; the points are written as they come.
                    const bool trigger = lo->trigger || hi->trigger;
                    keys.push_back(RecordKey{Ordered(lo->id) << 32 | Ordered(hi->id),
                                             static_cast<uint64_t>(trigger) << 32 | Ordered(seq++), records.size()});
                    current = &records.emplace_back(ContactRecord{lo, hi, static_cast<int>(points.size()), 0});
                }
                // Bullet's normal points from body 1 to body 0.
                const Vector3 normal = Ev(pt.m_normalWorldOnB);
                PointRecord& point = points.emplace_back();
                point.point = Ev((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                point.normal = swap ? -normal : normal;
                point.separation = pt.getDistance();
                ++current->count;
            }
        }
        // Sorted by small keys; the records stay where they were made and are
        // read through the keys.
        std::sort(keys.begin(), keys.end(), [](const RecordKey& x, const RecordKey& y) {
            return x.pair != y.pair ? x.pair < y.pair : x.order < y.order;
        });

        // Compare with the pairs of the last step: enter, stay, exit.
        events.clear();
        nextPairs.clear();
        auto keyLess = [](uint64_t apair, bool at, uint64_t bpair, bool bt) {
            return apair != bpair ? apair < bpair : at < bt;
        };
        const size_t n = keys.size();
        size_t r = 0, p = 0;
        while (r < n || p < pairs.size()) {
            const bool haveR = r < n;
            const bool haveP = p < pairs.size();
            const uint64_t rpair = haveR ? keys[r].pair : 0;
            const bool rtrigger = haveR && Triggers(keys[r]);
            if (haveR && (!haveP || keyLess(rpair, rtrigger, pairs[p].pair, pairs[p].trigger))) {
                const size_t first = r;
                while (r < n && keys[r].pair == rpair && Triggers(keys[r]) == rtrigger) ++r;
                const ContactRecord& rec = records[keys[first].index];
                nextPairs.push_back({rpair, rtrigger, rec.a, rec.b});
                AddEvent(Phase::Enter, nextPairs.back(), first, r);
            } else if (haveR && !keyLess(pairs[p].pair, pairs[p].trigger, rpair, rtrigger)) {
                const size_t first = r;
                while (r < n && keys[r].pair == rpair && Triggers(keys[r]) == rtrigger) ++r;
                nextPairs.push_back(pairs[p]);
                AddEvent(Phase::Stay, nextPairs.back(), first, r);
                ++p;
            } else {
                AddEvent(Phase::Exit, pairs[p], 0, 0);
                ++p;
            }
        }
        pairs.swap(nextPairs);
    }

    static Vector3 VelocityOf(const ColliderEntry* e) { return e->body ? e->body->preVelocity : Vector3::zero; }

    void AddEvent(Phase phase, const PairState& pair, size_t first, size_t end) {
        const MessageId id = pair.trigger ? ids.trigger[static_cast<int>(phase)] : ids.collision[static_cast<int>(phase)];
        // Nobody listens on either side: nothing to build.
        const int bit = Bit(pair.trigger, phase);
        if (!Listens(pair.a, id, bit) && !Listens(pair.b, id, bit)) return;
        events.push_back(Event{pair.a, pair.b, static_cast<int>(first), static_cast<int>(end - first),
                               VelocityOf(pair.a), VelocityOf(pair.b), phase, pair.trigger, -1});
    }

    // A message's bit in the kept answers of who hears it.
    static int Bit(bool trigger, Phase phase) { return (trigger ? 3 : 0) + static_cast<int>(phase); }

    static GameObject* BodyObject(const ColliderEntry* e) { return e ? e->bodyGo : nullptr; }
    static GameObject* BodyObject(const Collider* c) { return BodyObject(EntryOf(c)); }

    static bool Listens(ColliderEntry* e, MessageId id, int bit) {
        return e->ownEars.Hear(e->go, id, bit) || e->bodyEars.Hear(e->bodyGo, id, bit);
    }

    // To the collider's object, then to its body's object when that is
    // another. Who hears is asked once; the body's object is asked again only
    // after the collider's own receivers ran, as they may change or destroy
    // it. `fill` builds the argument when somebody hears.
    template <class Fill>
    void SendTo(ColliderEntry* e, MessageId id, int bit, MessageArg* arg, Fill&& fill) {
        GameObject* go = const_cast<GameObject*>(e->go);
        GameObject* body = e->bodyGo;
        const bool selfHears = e->ownEars.Hear(go, id, bit);
        const bool bodyHears = e->bodyEars.Hear(body, id, bit);
        if (!selfHears && !bodyHears) return;
        fill();
        if (!selfHears) {
            body->Dispatch(id, arg, GameObject::Route::Self);
            return;
        }
        Ref<GameObject> bodyObject(body);
        if (id == ids.collision[static_cast<int>(Phase::Stay)]) e->stayCalls.Send(go, id, arg);
        else go->Dispatch(id, arg, GameObject::Route::Self);
        if (GameObject* b = bodyObject.get(); b && HasReceiver(b, id)) b->Dispatch(id, arg, GameObject::Route::Self);
    }

    // `oe` is the other collider's record: what the contact names of it is kept there.
    void FillCollision(Collider* self, Collider* other, const ColliderEntry* oe, const Event& ev, bool selfIsLow) {
        scratch.collider = other;
        scratch.rigidbody = oe->body ? oe->body->rb : nullptr;
        scratch.gameObject = oe->bodyGo ? oe->bodyGo : const_cast<GameObject*>(oe->go);
        scratch.transform = scratch.gameObject->transform();
        scratch.contacts.clear();
        for (int i = ev.first; i < ev.first + ev.count; ++i) {
            const ContactRecord& rec = records[keys[static_cast<size_t>(i)].index];
            for (int k = rec.first; k < rec.first + rec.count; ++k) {
                const PointRecord& pt = points[static_cast<size_t>(k)];
                scratch.contacts.push_back(
                    ContactPoint{pt.point, selfIsLow ? pt.normal : -pt.normal, self, other, pt.separation});
            }
        }
        scratch.relativeVelocity = ev.phase == Phase::Exit ? Vector3::zero
                                   : selfIsLow               ? ev.velocityB - ev.velocityA
                                                             : ev.velocityA - ev.velocityB;
    }

    // A collider leaving the world while events are out: the events naming
    // it read both their colliders through handles from now on, as taken now.
    void MarkStale(const ColliderEntry* e) {
        for (Event& ev : events) {
            if (ev.a != e && ev.b != e) continue;
            if (ev.stale < 0) {
                ev.stale = static_cast<int>(staleRefs.size());
                staleRefs.push_back(StaleRefs{Ref<Collider>(ev.a->collider), Ref<Collider>(ev.b->collider)});
            }
            if (ev.a == e) ev.a = nullptr;
            if (ev.b == e) ev.b = nullptr;
        }
    }

    void Deliver() {
        // By place: a handler may make a later event stale (never add one).
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& ev = events[i];
            const StaleRefs* held = ev.stale < 0 ? nullptr : &staleRefs[static_cast<size_t>(ev.stale)];
            Collider* a = held ? held->a.get() : ev.a->collider;
            Collider* b = held ? held->b.get() : ev.b->collider;
            // A collider that left the world during delivery hears nothing more.
            if (held && (!a || !b || !a->entry_ || !b->entry_)) continue;
            const int phase = static_cast<int>(ev.phase);
            const int bit = Bit(ev.trigger, ev.phase);
            if (ev.trigger) {
                const MessageId id = ids.trigger[phase];
                Collider* other = b;
                MessageArg arg{&typeid(Collider*), &other};
                SendTo(held ? EntryOf(a) : ev.a, id, bit, &arg, [] {});
                if (ev.stale >= 0) {
                    held = &staleRefs[static_cast<size_t>(ev.stale)];
                    if (!held->a.get() || !held->b.get() || !b->entry_) continue;
                }
                other = a;
                SendTo(ev.stale >= 0 ? EntryOf(b) : ev.b, id, bit, &arg, [] {});
            } else {
                const MessageId id = ids.collision[phase];
                MessageArg arg{&typeid(Collision), &scratch};
                SendTo(held ? EntryOf(a) : ev.a, id, bit, &arg,
                       [&] { FillCollision(a, b, held ? EntryOf(b) : ev.b, ev, true); });
                if (ev.stale >= 0) {
                    held = &staleRefs[static_cast<size_t>(ev.stale)];
                    if (!held->a.get() || !held->b.get() || !a->entry_ || !b->entry_) continue;
                }
                const bool late = ev.stale >= 0;
                SendTo(late ? EntryOf(b) : ev.b, id, bit, &arg,
                       [&] { FillCollision(b, a, late ? EntryOf(a) : ev.a, ev, false); });
            }
        }
        events.clear();
        staleRefs.clear();
        // Emptied, its contact list's room kept for the next step.
        std::vector<ContactPoint> room = std::move(scratch.contacts);
        room.clear();
        scratch = Collision{};
        scratch.contacts = std::move(room);
    }

    void ForgetPairsOf(int id) {
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [id](const PairState& p) {
                                       return Unordered(p.pair >> 32) == id || Unordered(p.pair) == id;
                                   }),
                    pairs.end());
        ignored.erase(std::remove_if(ignored.begin(), ignored.end(),
                                     [id](const std::pair<int, int>& p) { return p.first == id || p.second == id; }),
                      ignored.end());
    }

    // ---- queries -------------------------------------------------------

    static bool Accepts(const ColliderEntry* e, int mask, bool triggers) {
        if (e->trigger && !triggers) return false;
        return InMask(mask, e->go->layer);
    }
    static bool ObjectAccepts(const btCollisionObject* obj, int mask, bool triggers) {
        if (obj->getUserIndex() == kColliderObject)
            return Accepts(static_cast<const ColliderEntry*>(obj->getUserPointer()), mask, triggers);
        if (obj->getUserIndex() == kBodyObject) {
            // Solids are never triggers.
            const auto* b = static_cast<const BodyEntry*>(obj->getUserPointer());
            if (b->soleObject) return InMask(mask, b->soleObject->layer);
            for (const ColliderEntry* e : b->solids)
                if (Accepts(e, mask, triggers)) return true;
        }
        return false;
    }
    static bool HitTriggers(QueryTriggerInteraction q) {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && PhysicsSettings::Get().queriesHitTriggers);
    }

    static RaycastHit MakeHit(ColliderEntry* e, const Vector3& point, const Vector3& normal, float distance) {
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
    static bool Nearer(const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->GetInstanceID() < y.collider->GetInstanceID();
    }
    static void SortHits(std::vector<RaycastHit>& hits) { std::sort(hits.begin(), hits.end(), Nearer); }

    // A finite length for an endless ray: just past the far side of everything in the world.
    float CastLength(const Vector3& origin, float maxDistance) const {
        if (std::isfinite(maxDistance)) return maxDistance;
        btVector3 mn, mx;
        const_cast<btDbvtBroadphase&>(broadphase).getBroadphaseAabb(mn, mx);
        float far = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const btVector3 corner(i & 1 ? mx.x() : mn.x(), i & 2 ? mx.y() : mn.y(), i & 4 ? mx.z() : mn.z());
            far = std::max(far, (corner - Bt(origin)).length());
        }
        return far + 1.0f;
    }

    struct RayCollector : btCollisionWorld::RayResultCallback {
        int mask;
        bool triggers;
        Vector3 origin, dir;
        float length;
        std::vector<RaycastHit>* out = nullptr;  // every hit, unsorted
        RaycastHit* nearest = nullptr;           // or only the nearest, as the nearest of all would be
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            ColliderEntry* e =
                PartOf(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!e || !Accepts(e, mask, triggers) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
            const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            const float d = r.m_hitFraction * length;
            const RaycastHit hit = MakeHit(e, origin + dir * d, Ev(n).normalized(), d);
            if (!nearest) {
                out->push_back(hit);
            } else if (!m_collisionObject || Nearer(hit, *nearest)) {
                *nearest = hit;
            }
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
    };

    // Casts the ray with the collector's list or nearest hit set; every
    // object on the way is tested.
    void CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction q, RayCollector& cb) {
        SyncForQuery();
        const float mag = direction.magnitude();
        if (!(mag > 0.0f) || !(maxDistance > 0.0f)) return;
        cb.mask = mask;
        cb.triggers = HitTriggers(q);
        cb.origin = origin;
        cb.dir = direction / mag;
        cb.length = CastLength(origin, maxDistance);
        world.rayTest(Bt(origin), Bt(origin + cb.dir * cb.length), cb);
    }
    // Unsorted hits into the caller's list (cleared first).
    void RayHits(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction q, std::vector<RaycastHit>& hits) {
        hits.clear();
        RayCollector cb;
        cb.out = &hits;
        CastRay(origin, direction, maxDistance, mask, q, cb);
    }
    // The nearest hit only, without gathering the others.
    bool RayNearest(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                    QueryTriggerInteraction q, RaycastHit* hit) {
        RaycastHit best;
        RayCollector cb;
        cb.nearest = &best;
        CastRay(origin, direction, maxDistance, mask, q, cb);
        if (!cb.m_collisionObject) return false;
        if (hit) *hit = best;
        return true;
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        int mask;
        bool triggers;
        const btCollisionObject* query;
        std::vector<Collider*>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            const bool first = w0->getCollisionObject() == query;
            ColliderEntry* e = PartOf(first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                      first ? index1 : index0);
            if (e && Accepts(e, mask, triggers) && std::find(out->begin(), out->end(), e->collider) == out->end())
                out->push_back(e->collider);
            return 0;
        }
    };

    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers) {
        std::vector<Collider*> found;
        OverlapInto(shape, pose, mask, triggers, found);
        return found;
    }
    // The same into the caller's list (emptied first), so a kept list allocates nothing.
    void OverlapInto(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers,
                     std::vector<Collider*>& found) {
        found.clear();
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(pose);
        OverlapCollector cb;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.query = &probe;
        cb.out = &found;
        world.contactTest(&probe, cb);
        std::sort(found.begin(), found.end(),
                  [](const Collider* x, const Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    }

    struct SweepCollector : btCollisionWorld::ConvexResultCallback {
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
            if (!e || !Accepts(e, mask, triggers)) return m_closestHitFraction;
            const btVector3 n = normalInWorldSpace
                                    ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            out->push_back(MakeHit(e, Ev(r.m_hitPointLocal), Ev(n).normalized(), r.m_hitFraction * length));
            return m_closestHitFraction;
        }
    };

    // Sweeps a shape, unsorted hits into the caller's list (cleared first);
    // colliders it overlaps at the start are passed over. Most casts hit
    // nothing; when one hits, only the objects hit can be among those it
    // starts in, so only they are tested for the overlap.
    void Sweep(btConvexShape& shape, const Quaternion& orientation, const Vector3& origin, const Vector3& direction,
               float maxDistance, int mask, QueryTriggerInteraction q, std::vector<RaycastHit>& hits) {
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
        SweepAll(shape, from, CastPose(origin + dir * cb.length, orientation), cb);
        if (hits.empty()) return;
        thread_local std::vector<Collider*> skip;  // kept: a sweep that hits allocates nothing
        StartOverlaps(shape, from, mask, triggers, hits, skip);
        if (skip.empty()) return;
        std::erase_if(hits, [&](const RaycastHit& h) { return std::find(skip.begin(), skip.end(), h.collider) != skip.end(); });
    }

    // Sweeps the shape against each object the collector accepts whose
    // broadphase box the swept box meets, as the world's sweep does. The shape
    // keeps its orientation along the way, so the box it sweeps is its own
    // box at the start and no turning motion is worked out for the cast.
    struct SweepVisitor final : btBroadphaseRayCallback {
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
            if (cb->m_closestHitFraction == 0.0f) return false;
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (cb->needsCollision(obj->getBroadphaseHandle())) {
                const btCollisionShape* target = obj->getCollisionShape();
                if (sphere >= 0.0f &&
                    !SphereSweepMayReach(from->getOrigin(), to->getOrigin(), sphere, *target, obj->getWorldTransform())) {
                    ++impl->sweepPairsSkipped;
                    return true;
                }
                ++impl->sweepPairTests;
                btCollisionWorld::objectQuerySingle(shape, *from, *to, obj, target, obj->getWorldTransform(), *cb, 0.0f);
            }
            return true;
        }
    };
    void SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  btCollisionWorld::ConvexResultCallback& cb) {
        btVector3 mn, mx;
        shape.getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), mn, mx);
        SweepVisitor visit;
        visit.shape = &shape;
        visit.from = &from;
        visit.to = &to;
        visit.cb = &cb;
        visit.impl = this;
        if (sweepShortcut && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE && from.getBasis() == to.getBasis())
            visit.sphere = static_cast<const btSphereShape&>(shape).getRadius();
        const btVector3 path = to.getOrigin() - from.getOrigin();
        const btVector3 unit = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
        for (int i = 0; i < 3; ++i) {
            visit.m_rayDirectionInverse[i] = unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / unit[i];
            visit.m_signs[i] = visit.m_rayDirectionInverse[i] < 0.0f;
        }
        visit.m_lambda_max = unit.dot(path);
        if (sweepShortcut) {
            SweepCandidates(broadphase, from.getOrigin(), to.getOrigin(), visit, mn, mx);
        } else {
            broadphase.rayTest(from.getOrigin(), to.getOrigin(), visit, mn, mx);
        }
    }

    // The collision object a collider is part of.
    static btCollisionObject* ObjectOf(const Collider* c) {
        ColliderEntry* e = EntryOf(c);
        if (!e) return nullptr;
        if (e->object) return e->object.get();
        return e->body && e->body->body ? e->body->body.get() : nullptr;
    }

    // The colliders of the objects hit that the shape overlaps at its pose,
    // each object tested as the world's overlap test tests it: when its
    // broadphase box meets the shape's, with the same pair test.
    void StartOverlaps(btConvexShape& shape, const btTransform& pose, int mask, bool triggers,
                       const std::vector<RaycastHit>& hits, std::vector<Collider*>& found) {
        found.clear();
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(pose);
        btVector3 mn, mx;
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
            for (size_t j = 0; j < i && !tested; ++j) tested = ObjectOf(hits[j].collider) == obj;
            if (tested) continue;
            const auto* proxy = static_cast<const btDbvtProxy*>(obj->getBroadphaseHandle());
            if (!proxy || !proxy->leaf || !Intersect(proxy->leaf->volume, bounds)) continue;
            world.contactPairTest(&probe, obj, cb);
        }
    }

    // The nearest of unsorted hits.
    static bool First(const std::vector<RaycastHit>& hits, RaycastHit* hit) {
        if (hits.empty()) return false;
        if (hit) *hit = *std::min_element(hits.begin(), hits.end(), Nearer);
        return true;
    }
    // A kept list per thread for the single-answer casts: no allocation per cast.
    static std::vector<RaycastHit>& Scratch() {
        thread_local std::vector<RaycastHit> scratch;
        return scratch;
    }

    // A capsule shape between two cap centres, and its pose.
    static std::pair<btCapsuleShape, btTransform> CapsuleBetween(const Vector3& p0, const Vector3& p1, float radius) {
        const Vector3 axis = p1 - p0;
        const float len = axis.magnitude();
        const Quaternion q = len > 0.0f ? Quaternion::FromToRotation(Vector3::up, axis / len) : Quaternion::identity;
        return {btCapsuleShape(std::max(radius, Collider::kMinimumSize), len), MakeTransform((p0 + p1) * 0.5f, q)};
    }
};

void ColliderEntry::PlacementChanged() { impl->MarkMoved(this); }

// ---- PhysicsWorld ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::For(GameObject* object) {
    Application* app = Application::Current();
    Scene* s = object ? object->scene() : nullptr;
    if (app && (!s || s == app->survivorScene())) s = app->activeScene();
    return s ? &s->GetOrAddSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float fixedDelta) {
    if (!(fixedDelta > 0.0f)) return;
    impl_->Step(fixedDelta);
    ++stepCount_;
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncMembership();
    impl_->SyncPoses();
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
long long PhysicsWorld::sweepPairTests() const { return impl_->sweepPairTests; }
long long PhysicsWorld::sweepPairsSkipped() const { return impl_->sweepPairsSkipped; }
void PhysicsWorld::SetSweepShortcut(bool on) { impl_->sweepShortcut = on; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->world_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->impl = impl_.get();
    e->collider = collider;
    e->go = collider->gameObject();
    e->id = collider->GetInstanceID();
    e->index = impl_->colliders.size();
    e->SetBody(nullptr);
    collider->world_ = this;
    collider->entry_ = e.get();
    impl_->MarkDirty(e.get());
    impl_->colliders.push_back(std::move(e));
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    auto* e = Impl::EntryOf(collider);
    if (!e || collider->world_ != this) return;
    Impl& im = *impl_;
    im.Unlink(e);
    if (e->inWorld) im.world.removeCollisionObject(e->object.get());
    if (e->dirty) std::replace(im.dirtyColliders.begin(), im.dirtyColliders.end(), e, static_cast<ColliderEntry*>(nullptr));
    if (e->moved) std::replace(im.movedColliders.begin(), im.movedColliders.end(), e, static_cast<ColliderEntry*>(nullptr));
    im.Unseat(e);
    im.ForgetPairsOf(e->id);
    if (!im.events.empty()) im.MarkStale(e);
    collider->world_ = nullptr;
    collider->entry_ = nullptr;
    // Swap-remove keeps removal cheap; the order stays a function of the calls made.
    const size_t i = e->index;
    if (i + 1 != im.colliders.size()) {
        std::swap(im.colliders[i], im.colliders.back());
        im.colliders[i]->index = i;
    }
    im.colliders.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
    if (auto* e = Impl::EntryOf(collider)) impl_->MarkDirty(e);
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    if (body->world_) return;
    auto b = std::make_unique<BodyEntry>();
    b->rb = body;
    b->transform = body->transform();
    b->object = body->gameObject();
    b->id = body->GetInstanceID();
    b->index = impl_->bodies.size();
    body->world_ = this;
    body->entry_ = b.get();
    impl_->MarkDirty(b.get());
    impl_->bodies.push_back(std::move(b));
    // Colliders below it now move with it.
    for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>())
        if (c->world_ == this) ColliderChanged(c);
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
    auto* b = Impl::EntryOf(body);
    if (!b || body->world_ != this) return;
    Impl& im = *impl_;
    if (b->inWorld) im.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    // Its colliders become static, or join a body further up.
    for (ColliderEntry* e : b->solids) {
        e->SetBody(nullptr);
        im.MarkDirty(e);
    }
    for (ColliderEntry* e : b->riders) {
        e->SetBody(nullptr);
        im.MarkDirty(e);
    }
    if (b->dirty) std::replace(im.dirtyBodies.begin(), im.dirtyBodies.end(), b, static_cast<BodyEntry*>(nullptr));
    if (b->body) {
        body->velocity_ = Ev(b->body->getLinearVelocity());
        body->angularVelocity_ = Ev(b->body->getAngularVelocity());
    }
    body->world_ = nullptr;
    body->entry_ = nullptr;
    const size_t i = b->index;
    if (i + 1 != im.bodies.size()) {
        std::swap(im.bodies[i], im.bodies.back());
        im.bodies[i]->index = i;
    }
    im.bodies.pop_back();
}

void PhysicsWorld::BodyChanged(Rigidbody* body) {
    if (auto* b = Impl::EntryOf(body)) {
        // Keep what the body is doing across the rebuild.
        if (b->body) {
            body->velocity_ = Ev(b->body->getLinearVelocity());
            body->angularVelocity_ = Ev(b->body->getAngularVelocity());
        }
        impl_->MarkDirty(b);
    }
}

void PhysicsWorld::ApplyVelocity(Rigidbody* body) {
    auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return;
    b->body->setLinearVelocity(Bt(body->velocity_));
    b->body->setAngularVelocity(Bt(body->angularVelocity_));
    if (!body->isKinematic_ && !(Same(body->velocity_, Vector3::zero) && Same(body->angularVelocity_, Vector3::zero)))
        b->body->activate(true);
}

void PhysicsWorld::ApplyPose(Rigidbody* body, bool, bool) {
    auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return;
    const Transform* t = body->transform();
    b->pos = t->position();
    b->rot = t->rotation();
    b->body->setWorldTransform(MakeTransform(b->pos, b->rot));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    if (b->inWorld) impl_->world.updateSingleAabb(b->body.get());
}

void PhysicsWorld::ApplySleep(Rigidbody* body, bool sleep) {
    auto* b = Impl::EntryOf(body);
    if (!b || !b->body || body->isKinematic_) return;
    if (sleep) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->forceActivationState(ISLAND_SLEEPING);
    } else {
        b->body->forceActivationState(ACTIVE_TAG);
        b->body->activate(true);
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody* body) const {
    const auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return body->sleepRequested_;
    return b->body->getActivationState() == ISLAND_SLEEPING;
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* body, bool angular) const {
    const auto* b = Impl::EntryOf(body);
    if (!b || !b->body || b->dirty) return angular ? body->angularVelocity_ : body->velocity_;
    return Ev(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyPosition(const Rigidbody* body) const {
    const auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return body->transform()->position();
    return Ev(b->body->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody* body) const {
    const auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return body->transform()->rotation();
    return Eq(b->body->getWorldTransform().getRotation());
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider* collider) const {
    const auto* e = Impl::EntryOf(collider);
    if (!e) return nullptr;
    if (e->dirty) impl_->SyncMembership();
    return e->body ? e->body->rb : nullptr;
}

bool PhysicsWorld::ColliderBounds(const Collider* collider, Vector3& min, Vector3& max) const {
    const auto* e = Impl::EntryOf(collider);
    if (!e) return false;
    impl_->SyncMembership();
    btVector3 mn, mx;
    if (e->object) {
        e->shape->getAabb(e->object->getWorldTransform(), mn, mx);
    } else if (e->body && e->body->body) {
        e->shape->getAabb(e->body->body->getWorldTransform() * e->local, mn, mx);
    } else {
        return false;
    }
    min = Ev(mn);
    max = Ev(mx);
    return true;
}

void PhysicsWorld::IgnorePair(Collider* a, Collider* b, bool ignore) {
    if (a == b) return;
    Impl& im = *impl_;
    const std::pair<int, int> key{std::min(a->GetInstanceID(), b->GetInstanceID()),
                                  std::max(a->GetInstanceID(), b->GetInstanceID())};
    const auto it = std::lower_bound(im.ignored.begin(), im.ignored.end(), key);
    const bool present = it != im.ignored.end() && *it == key;
    if (ignore == present) return;
    if (ignore) {
        im.ignored.insert(it, key);
    } else {
        im.ignored.erase(it);
    }
    // Refilter the pair: the collision object of a (its own, or its body's).
    if (auto* e = Impl::EntryOf(a); e && !e->dirty) {
        if (e->inWorld) {
            im.world.refreshBroadphaseProxy(e->object.get());
        } else if (e->body && e->body->inWorld) {
            im.world.refreshBroadphaseProxy(e->body->body.get());
        }
    }
}

bool PhysicsWorld::PairIgnored(const Collider* a, const Collider* b) const {
    return impl_->Ignored(a->GetInstanceID(), b->GetInstanceID());
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    return impl_->RayNearest(origin, direction, maxDistance, layerMask, triggers, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    impl_->RayHits(origin, direction, maxDistance, layerMask, triggers, hits);
    Impl::SortHits(hits);
    return hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, Collider::kMinimumSize));
    std::vector<RaycastHit>& hits = Impl::Scratch();
    impl_->Sweep(sphere, Quaternion::identity, origin, direction, maxDistance, layerMask, triggers, hits);
    return Impl::First(hits, hit);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                    float maxDistance, int layerMask,
                                                    QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(radius, Collider::kMinimumSize));
    std::vector<RaycastHit> hits;
    impl_->Sweep(sphere, Quaternion::identity, origin, direction, maxDistance, layerMask, triggers, hits);
    Impl::SortHits(hits);
    return hits;
}

bool PhysicsWorld::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                               RaycastHit* hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    auto [capsule, pose] = Impl::CapsuleBetween(point1, point2, radius);
    const Vector3 centre = Ev(pose.getOrigin());
    std::vector<RaycastHit>& hits = Impl::Scratch();
    impl_->Sweep(capsule, Eq(pose.getRotation()), centre, direction, maxDistance, layerMask, triggers, hits);
    return Impl::First(hits, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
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
    const Vector3 h{std::max(std::fabs(halfExtents.x), Collider::kMinimumSize),
                    std::max(std::fabs(halfExtents.y), Collider::kMinimumSize),
                    std::max(std::fabs(halfExtents.z), Collider::kMinimumSize)};
    btBoxShape box(Bt(h));
    box.setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.1f));
    impl_->OverlapInto(box, MakeTransform(center, orientation), layerMask, Impl::HitTriggers(triggers), results);
    return static_cast<int>(results.size());
}

int PhysicsWorld::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                 std::vector<Collider*>& results, int layerMask, QueryTriggerInteraction triggers) {
    impl_->SyncForQuery();
    auto [capsule, pose] = Impl::CapsuleBetween(point0, point1, radius);
    impl_->OverlapInto(capsule, pose, layerMask, Impl::HitTriggers(triggers), results);
    return static_cast<int>(results.size());
}

bool PhysicsWorld::CheckSphere(const Vector3& position, float radius, int layerMask,
                               QueryTriggerInteraction triggers) {
    thread_local std::vector<Collider*> kept;
    LentList<std::vector<Collider*>> lent(kept);
    return OverlapSphere(position, radius, lent.list(), layerMask, triggers) > 0;
}

} // namespace engine
