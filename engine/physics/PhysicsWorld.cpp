/*
 * Keeps a Bullet world in step with the scene's colliders and rigid bodies and runs its fixed
 * steps. Adding or changing a component builds nothing at once: it marks an entry dirty, and the
 * next sync rebuilds colliders first and then bodies, because a body's shape is put together from
 * its colliders' shapes. A step then reads moved transforms, hands queued moves and forces to
 * Bullet, simulates, writes the poses back, and gathers and delivers contacts. Solid colliders
 * under a body become parts of its shape, while triggers and colliders without a body get a
 * collision object of their own. The world's lists own the entries; components, Bullet objects and
 * work lists hold plain pointers to them, so those must be cleared before an entry goes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Application.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::Impl::Impl(PhysicsWorld* w) : owner(w) {
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // With this off, a step recomputes the boxes of active objects and leaves resting ones alone.
    // Code that moves an object outside the step must therefore call updateSingleAabb itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(Bt(PhysicsSettings::Get().gravity));
    // Remembered here so that the first sync refilters the pairs only if the matrix has changed
    // since.
    matrixVersion = PhysicsSettings::Get().matrixVersion();
    // Children of a compound are filtered one by one (layers differ per child).
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    // These callbacks are globals of Bullet, shared by all worlds in the program. That is why they
    // are static functions that find their world through the entries.
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// The components are still reached through the entries here, so they must be alive at this point.
// Clearing their back pointers lets them join another world later, since the add methods refuse a
// component whose world is set.
PhysicsWorld::Impl::~Impl() {
    for (auto& e : colliders) {
        if (e->inWorld) world.removeCollisionObject(e->object.get());
        e->collider->world_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        // A body that was never built has no Bullet velocity, so the component's own value is
        // kept.
        b->rb->velocity_ = Ev(b->body ? b->body->getLinearVelocity() : Bt(b->rb->velocity_));
        b->rb->world_ = nullptr;
        b->rb->entry_ = nullptr;
    }
}

// A body answers with the surface of its first solid, whichever of its colliders was really hit.
// Null means that no surface is known, as for a body without solids, and the callers then fall
// back to Bullet's own values.
const Surface* PhysicsWorld::Impl::MaterialOf(const btCollisionObject* obj) {
    if (obj->getUserIndex() == kColliderObject) return &static_cast<ColliderEntry*>(obj->getUserPointer())->surface;
    if (obj->getUserIndex() == kBodyObject) {
        auto* b = static_cast<BodyEntry*>(obj->getUserPointer());
        if (!b->solids.empty()) return &b->solids[0]->surface;
    }
    return nullptr;
}

// The two materials may ask for different modes; the higher rank wins, in the order Average,
// Minimum, Multiply, Maximum. For example 0.4 with Average against 0.6 with Multiply gives 0.4 *
// 0.6 = 0.24, while Average on both sides gives 0.5.
float PhysicsWorld::Impl::Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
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

// Bullet calls this for a contact. Without a surface on both sides the result is the plain product
// of the two objects' values.
btScalar PhysicsWorld::Impl::CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
    const Surface* a = MaterialOf(o0);
    const Surface* b = MaterialOf(o1);
    if (!a || !b) return o0->getFriction() * o1->getFriction();
    return Combine(a->dynamicFriction, b->dynamicFriction, a->frictionCombine, b->frictionCombine);
}

btScalar PhysicsWorld::Impl::CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
    const Surface* a = MaterialOf(o0);
    const Surface* b = MaterialOf(o1);
    if (!a || !b) return o0->getRestitution() * o1->getRestitution();
    return Combine(a->bounciness, b->bounciness, a->bounceCombine, b->bounceCombine);
}

// Reads the entry that RebuildCollider stored in each shape's user pointer. Two children of
// different compounds are thus judged by their own layers, although the broadphase sees just one
// object per body.
bool PhysicsWorld::Impl::ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<ColliderEntry*>(s0->getUserPointer());
    auto* b = static_cast<ColliderEntry*>(s1->getUserPointer());
    if (!a || !b || a->impl != b->impl) return true;  // a query shape, or the compound itself
    return a->impl->CollidersMayTouch(a, b);
}

// ---- membership ----------------------------------------------------

void PhysicsWorld::Impl::MarkDirty(ColliderEntry* e) {
    // The flag keeps an entry from being listed twice; RebuildCollider clears it, after which the
    // entry can be listed again.
    if (e->dirty) return;
    e->dirty = true;
    dirtyColliders.push_back(e);
}

void PhysicsWorld::Impl::MarkMoved(ColliderEntry* e) {
    if (e->moved) return;
    e->moved = true;
    movedColliders.push_back(e);
}

// Registers the collider for the layer scan in SyncPoses, or records the layer just read if it
// already has a slot. The slot points straight at the object's layer field, so the scan need not
// go through the entry unless the value differs.
void PhysicsWorld::Impl::Seat(ColliderEntry* e) {
    if (e->slot < 0) {
        e->slot = static_cast<int>(layerSlots.size());
        layerSlots.push_back(LayerSlot{&e->go->layer, e->layer, e});
    } else {
        layerSlots[static_cast<size_t>(e->slot)].seen = e->layer;
    }
}

// Swap-remove: the last slot moves into the gap and its entry learns the new place. With slots 0
// to 3, removing slot 1 moves slot 3 to 1. When the entry is itself the last one the copy changes
// nothing, so its slot must be set to -1 at the very end.
void PhysicsWorld::Impl::Unseat(ColliderEntry* e) {
    if (e->slot < 0) return;
    const LayerSlot last = layerSlots.back();
    layerSlots[static_cast<size_t>(e->slot)] = last;
    last.entry->slot = e->slot;
    layerSlots.pop_back();
    e->slot = -1;
}

void PhysicsWorld::Impl::MarkDirty(BodyEntry* b) {
    if (b->dirty) return;
    b->dirty = true;
    dirtyBodies.push_back(b);
}

// Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody that is
// not registered in this world is passed over, and the collider can join one further up.
BodyEntry* PhysicsWorld::Impl::FindBody(const Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->world_ == owner && rb->entry_)
            return EntryOf(rb);
    }
    return nullptr;
}

// Takes the body out of the simulation until it is rebuilt (its shape may be about to change).
void PhysicsWorld::Impl::Suspend(BodyEntry* b) {
    if (b->inWorld) {
        world.removeRigidBody(b->body.get());
        b->inWorld = false;
    }
    // RebuildBody is what puts the body back into the world, so a suspended body must be on the
    // dirty list.
    MarkDirty(b);
}

// An entry without a collision object of its own is a solid part of the body; one with an object
// rides on it as a trigger. Callers must therefore unlink before they create or reset the object,
// or the wrong list would be searched.
void PhysicsWorld::Impl::Unlink(ColliderEntry* e) {
    if (!e->body) return;
    BodyEntry* b = e->body;
    auto drop = [e](std::vector<ColliderEntry*>& v) { v.erase(std::remove(v.begin(), v.end(), e), v.end()); };
    if (!e->object) {
        // The body has to leave the world before the solid is dropped, because its current shape
        // still points at the collider's shape.
        Suspend(b);
        drop(b->solids);
        b->SolidsChanged();
    } else {
        drop(b->riders);
    }
    e->SetBody(nullptr);
}

void PhysicsWorld::Impl::ReadPose(ColliderEntry* e) {
    const Transform* t = e->collider->transform();
    e->pos = t->position();
    e->rot = t->rotation();
    e->scale = t->lossyScale();
    // The version is kept with the pose so that SyncPoses can tell whether the transform has
    // changed since this read.
    e->version = t->placementVersion();
}

// The centre is scaled per axis, then turned, then added to the position. A centre of (0, 1, 0)
// with scale 2 on an unrotated object at (5, 0, 0) puts the shape at (5, 2, 0).
btTransform PhysicsWorld::Impl::ShapePose(const ColliderEntry* e) const {
    const Vector3 c = Vector3::Scale(e->collider->shapeCenter(), e->scale);
    return MakeTransform(e->pos + e->rot * c, e->rot);
}

// Finds the collider's body anew, makes a fresh shape for the current scale, and settles the entry
// in one of three roles: a solid part of a body, a trigger riding on a body, or a static object.
void PhysicsWorld::Impl::RebuildCollider(ColliderEntry* e) {
    e->dirty = false;
    Collider* c = e->collider;
    BodyEntry* body = FindBody(c);
    const bool trigger = c->isTrigger();
    const bool solidChild = body && !trigger;
    // Leaves the old body when the body differs or when the role changed. A solid part has no
    // object, so if it has just become a trigger the test reads true != false and it is unlinked
    // before it gets an object.
    if (e->body && (e->body != body || (!e->object) != solidChild)) Unlink(e);
    if (e->body && !e->object) Suspend(e->body);  // its shape is replaced below
    // The object leaves the world before its shape is replaced. Adding it again below also forms
    // its pairs afresh under the new layer.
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
    // ChildShapesMayTouch finds the entry through this pointer.
    e->shape->setUserPointer(e);
    if (solidChild) {
        // Its body reads it; it needs no watch nor layer slot of its own.
        Unseat(e);
        c->transform()->RemovePlacementWatch(e);
        e->object.reset();
        if (e->body != body) {
            e->SetBody(body);
            // The position in this list becomes the child index in the body's compound, which
            // SyncPoses relies on.
            body->solids.push_back(e);
            body->SolidsChanged();
        }
        // Needed even when the body stayed the same, because its compound still refers to the
        // shape that was just replaced.
        MarkDirty(body);
        return;
    }
    if (!e->object) e->object = std::make_unique<btCollisionObject>();
    btCollisionObject* obj = e->object.get();
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(e);
    obj->setCollisionShape(e->shape.get());
    obj->setWorldTransform(ShapePose(e));
    // Both transforms are set alike so that Bullet sees no movement from the old pose to the new
    // one.
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    obj->setFriction(c->material().dynamicFriction);
    obj->setRestitution(c->material().bounciness);
    // A trigger's overlaps are still detected, but Bullet does not push anything apart because of
    // them.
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
    // This group and mask rule out no pair; the choice is left to the filter set in the
    // constructor.
    world.addCollisionObject(obj, 1, -1);
    e->inWorld = true;
    // From here on a change of placement lists this collider as moved, and the slot below lets
    // SyncPoses notice a new layer.
    c->transform()->AddPlacementWatch(e);
    Seat(e);
}

// Bullet multiplies motion by these factors axis by axis: 1 leaves an axis free, 0 locks it.
// FreezePositionY alone gives (1, 0, 1).
Vector3 PhysicsWorld::Impl::LinearFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

Vector3 PhysicsWorld::Impl::AngularFactor(RigidbodyConstraints c) {
    return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Brings the Bullet body in line with the component. The btRigidBody is made once and then reused,
// so its velocities survive a rebuild; its shape, mass, flags and activation are set again each
// time. The colliders must have been rebuilt before, since their shapes are read here.
void PhysicsWorld::Impl::RebuildBody(BodyEntry* b) {
    b->dirty = false;
    Rigidbody* rb = b->rb;
    b->detects = rb->detectCollisions_;
    b->dynamic = !rb->isKinematic_;
    // The body is taken out and added again at the end, because Bullet gives a body its gravity
    // and sorts static from moving ones when it is added.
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
    // A lone solid on the body's own object with no offset has the same pose as the body, so its
    // shape can be used directly. A centre of (0, 0.5, 0) or a collider on a child object needs a
    // compound to hold the offset.
    const bool single = b->solids.size() == 1 && b->solids[0]->collider->gameObject() == rb->gameObject() &&
                        Same(b->solids[0]->collider->shapeCenter(), Vector3::zero);
    if (single) {
        shape = b->solids[0]->shape.get();
        b->solids[0]->local = btTransform::getIdentity();
    } else if (!b->solids.empty()) {
        // The argument turns on Bullet's tree over the children, here from nine solids up; with
        // fewer they are simply gone through in turn.
        b->compound = std::make_unique<btCompoundShape>(b->solids.size() > 8);
        for (ColliderEntry* e : b->solids) {
            ReadPose(e);
            // The child's pose as seen from the body. With the body at (10, 0, 0) and the shape at
            // (12, 0, 0), both unrotated, this is (2, 0, 0).
            e->local = inverse * ShapePose(e);
            b->compound->addChildShape(e->local, e->shape.get());
        }
        shape = b->compound.get();
    } else {
        // A body without solids still falls and moves, and Bullet needs some shape for it.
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
    // The body may still point at the compound freed above, so the new shape is set before
    // anything reads the old one.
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
        // Zero mass means zero inverse mass for Bullet, so no force or contact moves a kinematic
        // body.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // An empty shape has no inertia to compute. The zero vector stays, which Bullet turns into
        // a zero inverse inertia, so torque does not spin such a body.
        if (!b->solids.empty()) shape->calculateLocalInertia(rb->mass_, inertia);
        body->setMassProps(rb->mass_, inertia);
    }
    // The world-space inertia depends on both the rotation and the mass values, so this comes
    // after both are set.
    body->updateInertiaTensor();
    // Must be set before the body is added, because adding is when Bullet hands out the world's
    // gravity.
    body->setFlags(rb->useGravity_ ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                   : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
    body->setLinearFactor(Bt(LinearFactor(rb->constraints_)));
    body->setAngularFactor(Bt(AngularFactor(rb->constraints_)));
    // Speeds below which a body counts as resting (the engine's energy threshold).
    body->setSleepingThresholds(0.1f, 0.1f);
    // Sweeps a small sphere along the path when a step moves the body further than the threshold,
    // so a fast body does not jump through thin things. Half extents of 0.5, 0.1 and 1 give r =
    // 0.1, hence a threshold and a radius of 0.05.
    if (rb->detectionMode_ != CollisionDetectionMode::Discrete && !b->solids.empty()) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 ext = (mx - mn) * 0.5f;
        const float r = ext[ext.minAxis()];
        body->setCcdMotionThreshold(r * 0.5f);
        body->setCcdSweptSphereRadius(r * 0.5f);
    } else {
        // A threshold of zero turns the sweep off.
        body->setCcdMotionThreshold(0.0f);
    }
    if (!b->solids.empty()) {
        body->setFriction(b->solids[0]->collider->material().dynamicFriction);
        body->setRestitution(b->solids[0]->collider->material().bounciness);
    }
    // Speeds set on the component before the body existed are taken over once. On later rebuilds
    // the Bullet body still has its own.
    if (created) {
        body->setLinearVelocity(Bt(rb->velocity_));
        body->setAngularVelocity(Bt(rb->angularVelocity_));
    }
    world.addRigidBody(body, 1, -1);
    // Clears gravity left from an earlier time in the world, when useGravity_ was still on.
    if (!rb->useGravity_) body->setGravity(btVector3(0, 0, 0));
    if (rb->isKinematic_) {
        // A kinematic body must stay active, or its moves would no longer be carried through to
        // what it touches.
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

// Objects of the survivor scene belong to no scene world of their own, so the active scene's world
// takes in those that are enabled and not yet in a world. This runs once per world, at its first
// sync, and just marks entries dirty.
void PhysicsWorld::Impl::AdoptOrphans() {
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

// Refreshing a proxy drops its pairs and finds them again, so the filter is asked anew under the
// changed matrix.
void PhysicsWorld::Impl::RefreshAll() {
    for (auto& e : colliders)
        if (e->inWorld) world.refreshBroadphaseProxy(e->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world.refreshBroadphaseProxy(b->body.get());
}

namespace {

// Rebuilds what a dirty list names, trading the list with a kept spare so no
// step allocates; entries cleared while listed are null and skipped.
template <class Entry, class Rebuild>
void Drain(std::vector<Entry*>& dirty, std::vector<Entry*>& spare, Rebuild rebuild) {
    // After the swap the dirty list is empty but has the spare's memory, so a rebuild may add
    // entries to it while this loop walks the other list.
    std::vector<Entry*> list = std::move(spare);
    list.clear();
    list.swap(dirty);
    for (Entry* e : list)
        if (e) rebuild(e);
    list.clear();
    spare = std::move(list);
}

} // namespace

// Brings adopted components, the collision matrix and dirty entries up to date. Adoption comes
// first because it adds to the dirty lists drained below.
void PhysicsWorld::Impl::SyncMembership() {
    if (!adopted) AdoptOrphans();
    if (matrixVersion != settings.matrixVersion()) {
        matrixVersion = settings.matrixVersion();
        RefreshAll();
    }
    // Rebuilding a collider may mark its body, but RebuildBody marks nothing, so the loop comes to
    // an end.
    while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
        // Colliders first: a rebuilt collider may dirty its body.
        Drain(dirtyColliders, spareColliders, [this](ColliderEntry* e) { RebuildCollider(e); });
        Drain(dirtyBodies, spareBodies, [this](BodyEntry* b) { RebuildBody(b); });
    }
}

// Reads transforms moved since the last step into the world.
void PhysicsWorld::Impl::SyncPoses() {
    for (auto& bp : bodies) {
        BodyEntry* b = bp.get();
        if (!b->inWorld) continue;
        const Transform* t = b->transform;
        btRigidBody* body = b->body.get();
        // A transform not changed since its pose was last read has nothing new.
        const uint64_t version = t->placementVersion();
        // An equal version is enough only if the values passed the Steady test when last read;
        // otherwise the pose is compared again each time.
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
                // A dynamic body moved by hand may have been asleep and must wake to react to its
                // new surroundings.
                if (!b->rb->isKinematic_) body->activate(true);
                world.updateSingleAabb(body);
            }
            steady = Steady(p) && Steady(q);
        }
        // Collected over all solids, so that the body's proxy is refreshed once even if several
        // layers changed. Layers are checked even when the placement is unchanged, since changing
        // one does not touch the version.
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
                // A solid on the body's own object shares its pose, so beyond the layer only a new
                // scale matters, and that too shows in the version.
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
            // A shape is made for one scale, so a new scale needs a rebuild, while a mere move
            // just updates the child's pose in the compound.
            if (!Same(cs, e->scale)) {
                MarkDirty(e);
            } else if ((!Same(cp, e->pos) || !Same(cq, e->rot)) && b->compound) {
                e->pos = cp;
                e->rot = cq;
                const btTransform local = MakeTransform(b->pos, b->rot).inverse() * ShapePose(e);
                // A child simply carried along by its body comes out with the same local pose,
                // unless rounding differs, and the compound is then left alone.
                if (!(local == e->local)) {
                    e->local = local;
                    const auto it = std::find(b->solids.begin(), b->solids.end(), e);
                    // The index in solids is also the child index, because RebuildBody adds the
                    // children in that order.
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
    // Even with no moved collider the loop above may have marked solids dirty for a new scale, so
    // the sync still has to be finished.
    if (movedColliders.empty()) return FinishSync();
    std::vector<ColliderEntry*> moved = std::move(spareMoved);
    moved.clear();
    moved.swap(movedColliders);
    // RemoveCollider leaves null in place of an entry it takes away.
    std::erase(moved, nullptr);
    // Transforms may report in any order; sorting by index makes the updates follow the collider
    // list instead.
    std::sort(moved.begin(), moved.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->index < y->index; });
    for (ColliderEntry* e : moved) {
        // Cleared before any early exit below, so that a later change can list the entry again.
        e->moved = false;
        // An entry listed before it became a solid part of a body has no object in the world; its
        // body's loop above covers it.
        if (!e->inWorld) continue;
        const GameObject* go = e->go;
        if (go->layer != e->layer) {
            e->layer = go->layer;
            // Records the new layer in the slot; without this the scan would report the same
            // change at each sync.
            Seat(e);
            world.refreshBroadphaseProxy(e->object.get());
        }
        const Transform* t = go->transform();
        const uint64_t version = t->placementVersion();
        // An entry listed just for its layer stops here.
        if (version == e->version) continue;
        e->version = version;
        const Vector3 p = t->position();
        const Quaternion q = t->rotation();
        const Vector3 s = t->lossyScale();
        if (!Same(s, e->scale)) {
            MarkDirty(e);
            // The rebuild in FinishSync reads the whole pose again, so nothing more is copied
            // here.
            continue;
        }
        if (Same(p, e->pos) && Same(q, e->rot)) continue;
        e->pos = p;
        e->rot = q;
        btCollisionObject* obj = e->object.get();
        obj->setWorldTransform(ShapePose(e));
        obj->setInterpolationWorldTransform(obj->getWorldTransform());
        // A static solid is resting, so the step would not bring its box along.
        world.updateSingleAabb(obj);
    }
    moved.clear();
    spareMoved = std::move(moved);
    FinishSync();
}

// Rebuilds what SyncPoses marked, so a new scale takes effect in the same sync and not one step
// later.
void PhysicsWorld::Impl::FinishSync() {
    if (!dirtyColliders.empty() || !dirtyBodies.empty()) SyncMembership();
}

// Queries always see added, removed and changed components, but moved transforms just when the
// setting asks for it.
void PhysicsWorld::Impl::SyncForQuery() {
    SyncMembership();
    if (settings.autoSyncTransforms) SyncPoses();
}

// ---- stepping ------------------------------------------------------

void PhysicsWorld::Impl::ApplyPending(BodyEntry* b, float dt) {
    // Turns what was queued on the component since the last step into Bullet state. Kinematic
    // bodies take their target pose and drop all pushes; dynamic ones are moved, pushed and slowed
    // by drag.
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    if (rb->isKinematic_) {
        const btTransform current = b->Pose(b->pos, b->rot);
        // Bullet derives a kinematic body's velocity from the way between this transform and the
        // world transform. A target 0.1 away with dt 0.02 gives a speed of 5, which carries things
        // standing on it; without a target both are equal and the speed is zero.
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
        // Dropped, so that pushes queued while kinematic do not burst out once the body turns
        // dynamic.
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
        // For a dynamic body both transforms jump together: it is placed at the target at once and
        // keeps the velocity it had.
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->activate(true);
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }
    const bool linear = !Same(rb->pendingForce_, Vector3::zero) || !Same(rb->pendingAcceleration_, Vector3::zero) ||
                        !Same(rb->pendingVelocityChange_, Vector3::zero);
    const bool angular =
        !Same(rb->pendingTorque_, Vector3::zero) || !Same(rb->pendingAngularVelocityChange_, Vector3::zero);
    // Zero pushes must not wake the body, or it could not come to rest while a script keeps adding
    // nothing.
    if (linear || angular) body->activate(true);
    if (body->isActive()) {
        // The pushes of the step, then the engine's drag: the speed is
        // scaled by (1 - drag * dt), never below zero.
        const btVector3 dv = Bt(rb->pendingVelocityChange_ + (rb->pendingForce_ / rb->mass_ + rb->pendingAcceleration_) * dt);
        // With drag 2 and dt 0.02 the factor is 0.96; with drag 60 it would be -0.2 and is held at
        // 0, since a negative one would turn the motion round.
        const float keep = std::max(0.0f, 1.0f - rb->drag_ * dt);
        const float keepAngular = std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
        // The velocity is set directly, so the linear factor has to be applied by hand to keep
        // frozen axes still. Gravity is added by Bullet during the step, after this drag.
        body->setLinearVelocity((body->getLinearVelocity() + dv * body->getLinearFactor()) * keep);
        // Bullet applies the angular factor to torque itself and integrates it within the step, so
        // this step's drag does not reduce it.
        if (angular) body->applyTorque(Bt(rb->pendingTorque_));
        body->setAngularVelocity((body->getAngularVelocity() +
                                  Bt(rb->pendingAngularVelocityChange_) * body->getAngularFactor()) *
                                 keepAngular);
    }
    rb->pendingForce_ = rb->pendingAcceleration_ = rb->pendingVelocityChange_ = Vector3::zero;
    rb->pendingTorque_ = rb->pendingAngularVelocityChange_ = Vector3::zero;
    const btTransform& tr = body->getWorldTransform();
    // The pose at the start of the step, from which WriteBack restores frozen axes.
    b->prePos = Ev(tr.getOrigin());
    b->preRot = moved ? Eq(tr.getRotation()) : b->rot;
    b->preVelocity = Ev(body->getLinearVelocity());
}

// Copies the simulated pose to the transform and remembers what was written, so that the next
// SyncPoses does not take it for a move made by hand.
void PhysicsWorld::Impl::WriteBack(BodyEntry* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    Transform* t = rb->transform();
    if (rb->isKinematic_) {
        // Without a requested move the transform already holds the pose.
        if (!b->kinematicMove) return;
        const btTransform& tr = body->getWorldTransform();
        t->SetPositionAndRotation(Ev(tr.getOrigin()), Eq(tr.getRotation()));
    } else {
        // A sleeping body has not moved, so its transform is left untouched.
        if (!body->isActive()) return;
        const btTransform& tr = body->getWorldTransform();
        const RigidbodyConstraints c = rb->constraints_;
        const bool rotationFrozen =
            (c & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
        Vector3 p = Ev(tr.getOrigin());
        // The start rotation is used only if all three axes are frozen; with one or two frozen the
        // simulated rotation stands.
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
            // Scales the spin down to the limit and keeps its axis: a speed of 14 with a limit of
            // 7 is multiplied by 0.5. A limit of zero or less means no limit.
            const btVector3 w = body->getAngularVelocity();
            if (w.length() > rb->maxAngularVelocity_)
                body->setAngularVelocity(w * (rb->maxAngularVelocity_ / w.length()));
        }
        // The corrected pose goes back into Bullet too, or the drift would add up from step to
        // step. With Y frozen at 1.0 and a result of 1.0003, both sides hold 1.0 again.
        if (fix) {
            body->setWorldTransform(b->Pose(p, q));
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        // Leaving before the write spares everything that watches the transform a notice about
        // nothing.
        if (Same(p, b->pos) && Same(q, b->rot)) return;
        t->SetPositionAndRotation(p, q);
    }
    // A root's world values are its local ones.
    const bool root = !t->parent();
    // Read back from the transform rather than taken from p and q, because going through a
    // parent's space may round them, and SyncPoses compares against what the transform returns.
    b->pos = root ? t->localPosition() : t->position();
    b->rot = root ? t->localRotation() : t->rotation();
    // Its own write is read: the next step has nothing new unless it moves again.
    b->version = t->placementVersion();
    b->steady = b->steady && Steady(b->pos) && Steady(b->rot);
}

// Both syncs must come before the pushes, so that these act on rebuilt bodies at their current
// poses. The poses are written back before contacts are collected and delivered.
void PhysicsWorld::Impl::Step(float dt) {
    SyncMembership();
    SyncPoses();
    for (auto& b : bodies)
        if (b->inWorld) ApplyPending(b.get(), dt);
    const auto started = std::chrono::steady_clock::now();
    // With zero substeps Bullet takes a single step of exactly dt and keeps no remainder for the
    // next call.
    world.stepSimulation(dt, 0, dt);
    bulletSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (auto& b : bodies)
        if (b->inWorld) WriteBack(b.get());
    CollectContacts();
    Deliver();
}

// Just queues the entry. The pose is read in SyncPoses, so many changes between two syncs cost one
// read.
void ColliderEntry::PlacementChanged() { impl->MarkMoved(this); }

// ---- PhysicsWorld ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Objects in no scene or in the survivor scene use the active scene's world, as does a null
// object. The world is created on first demand; null comes back when there is no scene to hold
// one.
PhysicsWorld* PhysicsWorld::For(GameObject* object) {
    Application* app = Application::Current();
    Scene* s = object ? object->scene() : nullptr;
    if (app && (!s || s == app->survivorScene())) s = app->activeScene();
    return s ? &s->GetOrAddSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float fixedDelta) {
    // Written as a negated test so that a NaN is turned away along with zero and negative values.
    if (!(fixedDelta > 0.0f)) return;
    impl_->Step(fixedDelta);
    ++stepCount_;
}

// Reads moved transforms whatever autoSyncTransforms says.
void PhysicsWorld::SyncTransforms() {
    impl_->SyncMembership();
    impl_->SyncPoses();
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
long long PhysicsWorld::sweepPairTests() const { return impl_->sweepPairTests; }
long long PhysicsWorld::sweepPairsSkipped() const { return impl_->sweepPairsSkipped; }
double PhysicsWorld::bulletStepSeconds() const { return impl_->bulletSeconds; }
void PhysicsWorld::SetSweepShortcut(bool on) { impl_->sweepShortcut = on; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// Registers the collider; its shape is made at the next sync. A collider already in a world is
// left there.
void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->world_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->impl = impl_.get();
    e->collider = collider;
    e->go = collider->gameObject();
    e->id = collider->GetInstanceID();
    // Must equal the entry's place in the list, so it is taken before the entry is appended. The
    // entries are held by pointer and keep their address when the list grows.
    e->index = impl_->colliders.size();
    e->SetBody(nullptr);
    collider->world_ = this;
    collider->entry_ = e.get();
    impl_->MarkDirty(e.get());
    impl_->colliders.push_back(std::move(e));
}

// Takes the collider out of the body, the world and the work lists before the entry is destroyed
// at the end.
void PhysicsWorld::RemoveCollider(Collider* collider) {
    auto* e = Impl::EntryOf(collider);
    if (!e || collider->world_ != this) return;
    Impl& im = *impl_;
    // For a solid part this also takes the body out of the world, which matters because its shape
    // still points at the one about to be freed.
    im.Unlink(e);
    if (e->inWorld) im.world.removeCollisionObject(e->object.get());
    // Overwritten with null instead of erased; the loops over these lists pass over null.
    if (e->dirty) std::replace(im.dirtyColliders.begin(), im.dirtyColliders.end(), e, static_cast<ColliderEntry*>(nullptr));
    if (e->moved) std::replace(im.movedColliders.begin(), im.movedColliders.end(), e, static_cast<ColliderEntry*>(nullptr));
    im.Unseat(e);
    im.ForgetPairsOf(e->id);
    if (!im.events.empty()) im.MarkStale(e);
    collider->world_ = nullptr;
    collider->entry_ = nullptr;
    // Swap-remove keeps removal cheap; the order stays a function of the calls made.
    const size_t i = e->index;
    // Removing index 1 of 4 swaps entry 3 into place 1 and corrects its index. The last entry is
    // then the one to drop, and its shape and object go with it.
    if (i + 1 != im.colliders.size()) {
        std::swap(im.colliders[i], im.colliders.back());
        im.colliders[i]->index = i;
    }
    im.colliders.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
    if (auto* e = Impl::EntryOf(collider)) impl_->MarkDirty(e);
}

// Registers the body; the Bullet body is made at the next sync.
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

// Detaches a body from the simulation and sets its colliders free to find another.
void PhysicsWorld::RemoveBody(Rigidbody* body) {
    auto* b = Impl::EntryOf(body);
    if (!b || body->world_ != this) return;
    Impl& im = *impl_;
    if (b->inWorld) im.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    // Its colliders become static, or join a body further up.
    for (ColliderEntry* e : b->solids) {
        // Cleared directly and not through Unlink, which would erase from the list being walked;
        // the lists go away with the body anyway.
        e->SetBody(nullptr);
        im.MarkDirty(e);
    }
    for (ColliderEntry* e : b->riders) {
        e->SetBody(nullptr);
        im.MarkDirty(e);
    }
    if (b->dirty) std::replace(im.dirtyBodies.begin(), im.dirtyBodies.end(), b, static_cast<BodyEntry*>(nullptr));
    if (b->body) {
        // Kept on the component, so a body added again later starts with the speeds it had.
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
            // BodyVelocity answers from these fields while the body is dirty, so they must hold
            // the current speeds.
            body->velocity_ = Ev(b->body->getLinearVelocity());
            body->angularVelocity_ = Ev(b->body->getAngularVelocity());
        }
        impl_->MarkDirty(b);
    }
}

// Before the Bullet body exists the values just wait on the component, and RebuildBody takes them
// over when it creates the body.
void PhysicsWorld::ApplyVelocity(Rigidbody* body) {
    auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return;
    b->body->setLinearVelocity(Bt(body->velocity_));
    b->body->setAngularVelocity(Bt(body->angularVelocity_));
    // Setting a zero velocity does not wake a sleeping body.
    if (!body->isKinematic_ && !(Same(body->velocity_, Vector3::zero) && Same(body->angularVelocity_, Vector3::zero)))
        b->body->activate(true);
}

// Pushes the transform's pose to Bullet at once. Storing it in the entry as well keeps the next
// SyncPoses from seeing a difference and waking the body.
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

// Kinematic bodies are passed over because RebuildBody keeps them active for good.
void PhysicsWorld::ApplySleep(Rigidbody* body, bool sleep) {
    auto* b = Impl::EntryOf(body);
    if (!b || !b->body || body->isKinematic_) return;
    if (sleep) {
        // The speeds are cleared first, or the body would carry on with them when it wakes.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->forceActivationState(ISLAND_SLEEPING);
    } else {
        b->body->forceActivationState(ACTIVE_TAG);
        // Also resets the rest timer, so the body does not fall asleep again straight away.
        b->body->activate(true);
    }
}

// Until the Bullet body is built, the answer is the state that was asked for.
bool PhysicsWorld::BodySleeping(const Rigidbody* body) const {
    const auto* b = Impl::EntryOf(body);
    if (!b || !b->body) return body->sleepRequested_;
    return b->body->getActivationState() == ISLAND_SLEEPING;
}

// While a rebuild is pending the component's fields are the ones to trust, as BodyChanged has just
// copied the speeds there.
Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* body, bool angular) const {
    const auto* b = Impl::EntryOf(body);
    if (!b || !b->body || b->dirty) return angular ? body->angularVelocity_ : body->velocity_;
    return Ev(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

// Gives the simulated position, which can differ from a transform moved since the last sync.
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
    // The link between collider and body is settled in RebuildCollider, so a pending rebuild has
    // to run before it is read.
    if (e->dirty) impl_->SyncMembership();
    return e->body ? e->body->rb : nullptr;
}

// The box comes from the shape at its pose in Bullet: the collider's own object, or for a solid
// part the body's pose times the local one. On false, min and max are left as they were.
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

// The pair is stored with the smaller id first, so ids 42 and 17 give (17, 42) whichever way round
// they are passed. The list stays sorted for the binary search.
void PhysicsWorld::IgnorePair(Collider* a, Collider* b, bool ignore) {
    if (a == b) return;
    Impl& im = *impl_;
    const std::pair<int, int> key{std::min(a->GetInstanceID(), b->GetInstanceID()),
                                  std::max(a->GetInstanceID(), b->GetInstanceID())};
    const auto it = std::lower_bound(im.ignored.begin(), im.ignored.end(), key);
    const bool present = it != im.ignored.end() && *it == key;
    // The pair is already in the wanted state, so neither a duplicate entry nor a refresh is
    // needed.
    if (ignore == present) return;
    if (ignore) {
        im.ignored.insert(it, key);
    } else {
        im.ignored.erase(it);
    }
    // Refilter the pair: the collision object of a (its own, or its body's).
    if (auto* e = Impl::EntryOf(a); e && !e->dirty) {
        // Refreshing one side is enough, because a pair goes when either of its proxies is taken
        // out. A dirty entry is skipped, since its rebuild puts it back into the world and filters
        // it anew.
        if (e->inWorld) {
            im.world.refreshBroadphaseProxy(e->object.get());
        } else if (e->body && e->body->inWorld) {
            im.world.refreshBroadphaseProxy(e->body->body.get());
        }
    }
}

// Goes by instance ids alone, so the colliders need not be registered in this world.
bool PhysicsWorld::PairIgnored(const Collider* a, const Collider* b) const {
    return impl_->Ignored(a->GetInstanceID(), b->GetInstanceID());
}

} // namespace engine
