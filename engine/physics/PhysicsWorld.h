#pragma once
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;

// The physics world of one scene, over Bullet. Colliders and bodies join it
// when enabled and leave when disabled. Each fixed step it reads moved
// transforms, applies the pending forces and moves, steps the simulation,
// writes the bodies' poses back and then delivers the contact and trigger
// messages, in the order of the colliders' instance ids:
//   "OnCollisionEnter" / "OnCollisionStay" / "OnCollisionExit"  receiver: void M(Collision& c)
//   "OnTriggerEnter" / "OnTriggerStay" / "OnTriggerExit"        receiver: void M(Collider* other)
// to the components of each collider's object and of its body's object when
// that is another. A collider that leaves the world (disabled, deactivated,
// destroyed) drops its contacts without an exit message.
// Objects kept across scene loads join the active scene's world.
class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world a component of this object belongs to (made on first use).
    static PhysicsWorld* For(GameObject* object);

    int Order() const override { return -100; }
    void FixedStep(float fixedDelta) override;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                          float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                     RaycastHit* hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, int layerMask,
                                          QueryTriggerInteraction triggers);
    // The same into a list the caller keeps (emptied first); the count found.
    int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results, int layerMask,
                      QueryTriggerInteraction triggers);
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                   const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers);
    int OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, std::vector<Collider*>& results,
                       int layerMask, QueryTriggerInteraction triggers);
    bool CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers);

    // Reads every moved transform into the world now.
    void SyncTransforms();

    // Counts for tests and reports.
    int colliderCount() const;
    int bodyCount() const;
    long long stepCount() const { return stepCount_; }
    // The sphere and capsule casts' pair tests sent to Bullet, and those left
    // out because the cast provably passes clear of the other shape.
    long long sweepPairTests() const;
    long long sweepPairsSkipped() const;
    // Wall seconds spent inside Bullet's own step (its solver, its collision
    // detection), so a report can tell the layer's cost from Bullet's.
    double bulletStepSeconds() const;
    // On by default; off walks the broadphase with Bullet's own ray test and
    // sends every pair it finds to Bullet (tests compare the two).
    void SetSweepShortcut(bool on);

    // Membership, called by the components.
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void ColliderChanged(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void BodyChanged(Rigidbody* body);
    // Immediate effects on a body already in the world.
    void ApplyVelocity(Rigidbody* body);
    void ApplyPose(Rigidbody* body, bool position, bool rotation);
    void ApplySleep(Rigidbody* body, bool sleep);
    bool BodySleeping(const Rigidbody* body) const;
    Vector3 BodyVelocity(const Rigidbody* body, bool angular) const;
    Vector3 BodyPosition(const Rigidbody* body) const;
    Quaternion BodyRotation(const Rigidbody* body) const;
    Rigidbody* AttachedBody(const Collider* collider) const;
    bool ColliderBounds(const Collider* collider, Vector3& min, Vector3& max) const;
    void IgnorePair(Collider* a, Collider* b, bool ignore);
    bool PairIgnored(const Collider* a, const Collider* b) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    long long stepCount_ = 0;
};

} // namespace engine
