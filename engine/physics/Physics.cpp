/*
 * Static entry points that pass physics calls on to the world or settings that hold the state;
 * nothing is stored here. Casts and overlap queries find the active scene's world through
 * activeWorld and answer "nothing found" when there is none. Ignored pairs go to the world of the
 * first collider's object instead, which need not be the active one. Layer rules, gravity and the
 * query switches live in PhysicsSettings and need no scene.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Follows transform, so for a collider that moves with a body this is the body's object, not the
// collider's. A hit left cleared by a miss gives null.
GameObject* RaycastHit::gameObject() const { return transform ? transform->gameObject() : nullptr; }

// Looked up anew on each call, so a query follows a change of scene and no pointer to an old world
// is kept. The first call for a scene may add the world to it, so even a plain query can create
// one. Callers must handle null, which means no application or no active scene.
PhysicsWorld* Physics::activeWorld() {
    Application* app = Application::Current();
    if (!app || !app->activeScene()) return nullptr;
    return &app->activeScene()->GetOrAddSystem<PhysicsWorld>();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    // The null hit asks for a yes or no only; use the overload below for the details of the hit.
    return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    // Cleared before the world is tested, so a caller reusing one hit never reads the last call's
    // collider when there is no world. SphereCast and CapsuleCast do the same.
    hit = RaycastHit{};
    return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    // Without a world the list is empty, which a caller can't tell from a ray that met nothing.
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    hit = RaycastHit{};
    // hit goes on by address, as the world takes a pointer that may be null, while this function
    // always has a hit to fill.
    return w && w->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    return w ? w->SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers)
             : std::vector<RaycastHit>{};
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    hit = RaycastHit{};
    // point1 and point2 are the centres of the caps, so the capsule reaches one radius beyond them
    // at either end.
    return w && w->CapsuleCast(point1, point2, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    // Returns a new list per call; for queries made often, OverlapSphereNonAlloc reuses the
    // caller's list.
    return w ? w->OverlapSphere(position, radius, layerMask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    return w ? w->OverlapBox(center, halfExtents, orientation, layerMask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    return w ? w->OverlapCapsule(point0, point1, radius, layerMask, triggers) : std::vector<Collider*>{};
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    // Emptied before the world is looked up, so without one the list agrees with the returned 0
    // and holds no pointers from an earlier query. clear() keeps the capacity, which is what lets
    // later calls go without allocating.
    results.clear();
    PhysicsWorld* w = activeWorld();
    return w ? w->OverlapSphere(position, radius, results, layerMask, triggers) : 0;
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    PhysicsWorld* w = activeWorld();
    // The list comes before the orientation here, unlike in OverlapBox, where the orientation
    // follows the half extents directly.
    return w ? w->OverlapBox(center, halfExtents, results, orientation, layerMask, triggers) : 0;
}

int Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                    std::vector<Collider*>& results, int layerMask,
                                    QueryTriggerInteraction triggers) {
    results.clear();
    PhysicsWorld* w = activeWorld();
    return w ? w->OverlapCapsule(point0, point1, radius, results, layerMask, triggers) : 0;
}

// Its default mask leaves out layer 2 while OverlapSphere's takes in all layers, so with default
// arguments the two can disagree about a collider on that layer.
bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = activeWorld();
    return w && w->CheckSphere(position, radius, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b) {
        Log::Error("Physics.IgnoreCollision: both colliders must exist");
        return;
    }
    // The world comes from a's object alone; b is not asked for its own. If that object has no
    // world, the call does nothing and logs nothing.
    if (PhysicsWorld* w = PhysicsWorld::For(a->gameObject())) w->IgnorePair(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    // A null collider is simply "not ignored" here, without the error IgnoreCollision logs.
    if (!a || !b) return false;
    PhysicsWorld* w = PhysicsWorld::For(a->gameObject());
    return w && w->PairIgnored(a, b);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The settings store which layers collide, so the flag is turned round: ignore = true stores
    // false. The range of the layers is not checked at this point but left to SetLayersCollide.
    PhysicsSettings::Get().SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Valid layers are 0 to 31. For others, such as 32, the false returned after the error reads
    // the same as "these layers collide".
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        Log::Error("Physics.GetIgnoreLayerCollision: layer out of range: " + std::to_string(layer1) + ", " +
                   std::to_string(layer2));
        return false;
    }
    return !PhysicsSettings::Get().LayersCollide(layer1, layer2);
}

int Physics::GetLayerCollisionMask(int layer) { return PhysicsSettings::Get().CollisionMask(layer); }

// These accessors go straight to PhysicsSettings and not through activeWorld, so they work before
// a scene is active and never create a world.
Vector3 Physics::gravity() { return PhysicsSettings::Get().gravity; }
void Physics::SetGravity(const Vector3& value) { PhysicsSettings::Get().gravity = value; }
bool Physics::queriesHitTriggers() { return PhysicsSettings::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsSettings::Get().queriesHitTriggers = value; }
bool Physics::autoSyncTransforms() { return PhysicsSettings::Get().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool value) { PhysicsSettings::Get().autoSyncTransforms = value; }

void Physics::SyncTransforms() {
    // Of use while autoSyncTransforms is off: call it after moving objects and before a query that
    // must see them in their new places. Without a world there is nothing to update.
    if (PhysicsWorld* w = activeWorld()) w->SyncTransforms();
}

} // namespace engine
