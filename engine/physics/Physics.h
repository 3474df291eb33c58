#pragma once
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;
class PhysicsWorld;

// Whether a query reports trigger colliders; UseGlobal follows
// Physics::queriesHitTriggers() (on by default, from the project settings).
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// One hit of a ray or a sweep. Pointers are valid during the current call
// only; keep a Ref<Collider> to hold on to the collider.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;  // along the direction, from the origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, none when static
    Transform* transform = nullptr;  // the body's transform, else the collider's
    GameObject* gameObject() const;
};

// Queries of the physics world of the active scene (each has a PhysicsWorld
// member of the same name to ask a given world), the collision matrix of the
// layers and pairs of colliders kept apart.
//
// Results come in a stable order: hits by distance, then by the collider's
// instance id; overlaps by instance id. A ray or a sweep does not report
// colliders it starts inside of (a sphere cast passes over every collider
// the sphere already overlaps at its start).
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Mathf::Infinity,
                                                 int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A capsule between two cap centres, swept like a sphere cast.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance = Mathf::Infinity,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity,
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int layerMask = AllLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The overlaps into a list the caller keeps (emptied first, no allocation
    // once it has room), in the same order; the count found.
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::vector<Collider*>& results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                  const Quaternion& orientation = Quaternion::identity, int layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                      std::vector<Collider*>& results, int layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders that never touch each other (both must exist; a pair is
    // forgotten when either collider is destroyed).
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // The collision matrix of the 32 layers, read from
    // "ProjectSettings/Physics" (see PhysicsSettings); out-of-range layers are
    // an error and change nothing.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The layers that collide with the given one.
    static int GetLayerCollisionMask(int layer);

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // Off (the default): queries see transforms as of the last physics step,
    // or of the last SyncTransforms; colliders added or changed since are
    // always seen.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool value);
    static void SyncTransforms();

    // The world of the active scene (made on first use); none without a running application.
    static PhysicsWorld* activeWorld();
};

} // namespace engine
