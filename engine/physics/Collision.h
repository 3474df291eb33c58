#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, seen from the receiving collider: the normal points
// away from the other collider, towards this one.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;  // negative while the shapes overlap
};

// What "OnCollisionEnter/Stay/Exit" receivers get (as `Collision&`), seen from
// the receiving side: everything names the other party. Pointers are valid
// during the call only. An exit carries no contact points.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, none for a static collider
    GameObject* gameObject = nullptr;  // the body's object, else the collider's
    Transform* transform = nullptr;    // likewise
    std::vector<ContactPoint> contacts;
    // The other body's velocity minus the receiver's, both as they were before the step.
    Vector3 relativeVelocity;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

} // namespace engine
