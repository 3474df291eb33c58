#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// The component that a struck collider stands for: on its own object, else
// on the object of the body it moves with.
template <class T>
T* CarriedBy(const engine::Collider* collider) {
    if (!collider) return nullptr;
    if (T* const own = collider->gameObject()->GetComponent<T>()) return own;
    const engine::Rigidbody* const body = collider->attachedRigidbody();
    return body ? body->gameObject()->GetComponent<T>() : nullptr;
}

} // namespace game
