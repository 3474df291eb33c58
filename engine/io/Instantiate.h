#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/io/AssetRef.h"
#include "engine/io/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Builds a new object tree from a template, or copies a live object's tree
// (its serialized state: names, tags, layers, active flags, placement, and
// every component of a registered class with its Fields and enabled flag).
// The copy's root is named "Name(Clone)". The whole tree is built and its
// fields set before any Awake/OnEnable runs; then it comes alive under parent
// (none: a root of the active scene).
//
// worldPositionStays false: the template's root placement is local to parent;
// true: it is kept in world space. The position/rotation overloads place the
// root there in world space.
//
// References: inside a copied tree, Ref fields that point into the original
// tree point into the copy; those pointing elsewhere are kept as they are.
// Asset references are shared, never copied.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const AssetRef<Template>& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const AssetRef<Template>& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// The same copy of a live object made by writing it as a template and
// reading that back: the form the direct copy above answers for (tests
// compare the two).
GameObject* InstantiateThroughJson(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);

// The root's component of class T in a new copy of the template (a template
// of a named class); none when the root has none.
template <class T>
T* Instantiate(const Template& original, Transform* parent = nullptr, bool worldPositionStays = false) {
    GameObject* copy = Instantiate(original, parent, worldPositionStays);
    return copy ? copy->GetComponent<T>() : nullptr;
}
template <class T>
T* Instantiate(const AssetRef<Template>& original, Transform* parent = nullptr, bool worldPositionStays = false) {
    GameObject* copy = Instantiate(original, parent, worldPositionStays);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// Copies a component's object; returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject(), parent, worldPositionStays);
    if (!copy) return nullptr;
    // The same place among the object's components of its class (classes
    // that are not copied do not shift it).
    int nth = 0;
    const Component& kind = *original;
    for (const auto& c : original->gameObject()->Components()) {
        if (c.get() == original) break;
        const Component& other = *c;
        if (typeid(other) == typeid(kind)) ++nth;
    }
    for (const auto& c : copy->Components()) {
        const Component& other = *c;
        if (typeid(other) == typeid(kind) && nth-- == 0) return dynamic_cast<T*>(c.get());
    }
    return copy->GetComponent<T>();
}

} // namespace engine
