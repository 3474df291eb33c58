#pragma once
#include <algorithm>
#include <vector>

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

// A part's re-hit list: targets inside their interval, held weakly.
using ShotTargets = std::vector<engine::Ref<engine::GameObject>>;

inline bool HoldsTarget(const ShotTargets& list, const engine::GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const auto& t) { return t.get() == object; });
}

// One occurrence leaves the list.
inline void ForgetTarget(ShotTargets& list, const engine::Ref<engine::GameObject>& object) {
    const auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end()) list.erase(it);
}

} // namespace game
