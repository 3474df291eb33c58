#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/KeptBlocks.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// An object of a scene: a name, a tag, a layer, an active flag, a transform
// (always its first component) and its other components, which it owns.
// Root objects are owned by their scene, children by their parent transform.
// Its fields in the order a frame reads them, from the line after its
// identity: the flags, the component version, the layer, the messages of the
// kept receiver lists and the first list (a dispatch of its message and a
// check of who hears read this line only), then the transform and scene and
// the second list, the third list beside the component list and tag, the
// kept type answers.
class alignas(64) GameObject final : public Object {
public:
    // In kept blocks: a shot's objects are made and freed with every shot.
    using ComponentList = std::vector<std::unique_ptr<Component>, KeptAllocator<std::unique_ptr<Component>>>;
    // Creates an object in the active scene (or under parent, keeping local placement).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Creates an object whose transform is of a derived class (the UI's rect transform).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool CompareTag(std::string_view t) const { return tag == t; }
    // This object and its whole subtree onto one layer.
    void SetLayerRecursively(int newLayer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <class T>
    T* AddComponent();
    // By the class name a component type registered under; none (with an
    // error logged) when the name is unknown.
    Component* AddComponent(std::string_view className);
    // Adds the named class only when it derives from Base.
    template <class Base>
    Base* AddComponentAs(std::string_view className);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent() const;
    const ComponentList& Components() const { return components_; }
    // Changes whenever a component joins or leaves, so a caller can keep
    // what it learnt of the list (the physics world's listeners).
    uint32_t componentsVersion() const { return componentsVersion_; }

    // Named messages: to every component of this object, of this object and
    // its active descendants, or of this object and its ancestors. No
    // receiver is not an error; inactive objects receive nothing. The
    // argument is passed by reference so a receiver can write back.
    void SendMessage(std::string_view message) { Dispatch(Message::Id(message), nullptr, Route::Self); }
    void BroadcastMessage(std::string_view message) { Dispatch(Message::Id(message), nullptr, Route::Down); }
    void SendMessageUpwards(std::string_view message) { Dispatch(Message::Id(message), nullptr, Route::Up); }
    template <class A>
    void SendMessage(std::string_view message, A& arg) { DispatchWith(message, arg, Route::Self); }
    template <class A>
    void BroadcastMessage(std::string_view message, A& arg) { DispatchWith(message, arg, Route::Down); }
    template <class A>
    void SendMessageUpwards(std::string_view message, A& arg) { DispatchWith(message, arg, Route::Up); }
    enum class Route { Self, Down, Up };
    void Dispatch(MessageId id, MessageArg* arg, Route route);

    // The first active object of that name (or "parent/child" path) in the loaded scenes.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    struct Passkey {
    private:
        friend class GameObject;
        Passkey() = default;
    };
    GameObject(Passkey, std::string name);

private:
    friend class Transform;
    friend class Scene;
    friend class Application;
    friend class Component;

    // What the per-contact and per-frame callers ask again and again, kept
    // until the component list changes: the answer of GetComponent<T> (none
    // included) and the receivers of a message, in component order.
    struct TypedAnswer {
        const void* type = nullptr;
        void* found = nullptr;
    };
    // The receivers with their components (none after the last), so a
    // dispatch reads neither the component list nor a table; beside each list
    // the list's length as learnt and the receivers' places in it, which tell
    // where a walk goes on when a receiver changes it. Three lists: an actor
    // in contact hears the enter, stay and exit messages in turn.
    static constexpr size_t kKeptReceivers = 2;
    static constexpr size_t kKeptLists = 3;
    struct ReceiverList {
        Component* component[kKeptReceivers] = {};
        MessageThunk thunk[kKeptReceivers] = {};
    };
    using ReceiverPlaces = std::array<uint8_t, kKeptReceivers>;
    // The kept lists most recently used first, two bits a list: the last
    // is the one a new message takes. After a change the first list is.
    static constexpr uint8_t kFreshRecency = 2u | (1u << 2);
    template <class T>
    struct TypeKey {
        static constexpr char tag = 0;
    };
    // A component joined or left: the kept answers go.
    void ComponentsChanged();
    // Finds and keeps the receivers of a message not kept: the list it took,
    // or kKeptLists when there are more receivers than a list holds.
    size_t LearnReceivers(MessageId id);
    // The list is now the most recently used.
    void UseReceivers(size_t list) {
        const unsigned latest = recency_ & 3u, middle = (recency_ >> 2) & 3u, oldest = recency_ >> 4;
        if (list == latest) return;
        const unsigned last = list == middle ? oldest : middle;
        recency_ = static_cast<uint8_t>(list | (latest << 2) | (last << 4));
    }
    ReceiverList& KeptReceivers(size_t list) {
        return list == 0 ? firstReceivers_ : list == 1 ? secondReceivers_ : thirdReceivers_;
    }
    ReceiverPlaces& KeptPlaces(size_t list) {
        return list == 0 ? firstPlaces_ : list == 1 ? secondPlaces_ : thirdPlaces_;
    }

    template <class A>
    void DispatchWith(std::string_view message, A& arg, Route route) {
        MessageArg a{&typeid(std::remove_cvref_t<A>), const_cast<std::remove_const_t<A>*>(&arg)};
        Dispatch(Message::Id(message), &a, route);
    }
    Component* Adopt(std::unique_ptr<Component> c, uint8_t mask);
    static GameObject* Place(std::unique_ptr<GameObject> go, Transform* parent);
    // Recomputes active-in-hierarchy for this subtree, firing the callbacks.
    void RefreshActive(bool parentActive);
    // Hierarchy steps for the templates below, which must not need Transform.
    int ChildCount() const;
    GameObject* ChildAt(int index) const;
    GameObject* ParentObject() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool freeing_ = false;  // its destroy callbacks are running
    mutable uint8_t nextTyped_ = 0;
    uint8_t recency_ = kFreshRecency;
    // The component count each kept list was learnt from.
    std::array<uint8_t, kKeptLists> receiverSizes_{};
    ReceiverPlaces firstPlaces_{};
    uint32_t componentsVersion_ = 0;

public:
    int layer = 0;

private:
    // The message of each kept receiver list (0: unused).
    std::array<MessageId, kKeptLists> receiverIds_{};
    ReceiverList firstReceivers_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    ReceiverPlaces secondPlaces_{};
    ReceiverList secondReceivers_;
    alignas(64) ReceiverList thirdReceivers_;
    ReceiverPlaces thirdPlaces_{};
    ComponentList components_;

public:
    std::string tag = "Untagged";

private:
    alignas(64) mutable std::array<TypedAnswer, 4> typed_{};
};

// Marks an object for destruction at the end of the frame (or after a delay
// in scaled game time); a game object takes its subtree with it.
void Destroy(Object* object, float delay = 0.0f);
// Destroys at once; memory is freed before the call returns.
void DestroyImmediate(Object* object);
// Keeps a root object (or the root of its hierarchy) alive through scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    auto go = std::make_unique<GameObject>(Passkey{}, std::move(name));
    auto t = std::make_unique<TTransform>();
    t->Attach(go.get(), ComponentCallbacks::MaskOf<TTransform>());
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    go->ComponentsChanged();
    return Place(std::move(go), parent);
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    return static_cast<T*>(Adopt(std::make_unique<T>(), ComponentCallbacks::MaskOf<T>()));
}

template <class Base>
Base* GameObject::AddComponentAs(std::string_view className) {
    if (!ComponentRegistry::IsA<Base>(className)) {
        ComponentRegistry::ReportNotA(className, typeid(Base).name());
        return nullptr;
    }
    return dynamic_cast<Base*>(AddComponent(className));
}

template <class T>
T* GameObject::GetComponent() const {
    const void* const key = &TypeKey<std::remove_cv_t<T>>::tag;
    for (const TypedAnswer& a : typed_)
        if (a.type == key) return static_cast<T*>(a.found);
    T* found = nullptr;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            found = t;
            break;
        }
    }
    typed_[nextTyped_] = TypedAnswer{key, const_cast<std::remove_cv_t<T>*>(found)};
    nextTyped_ = static_cast<uint8_t>((nextTyped_ + 1) % typed_.size());
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (int i = 0; i < ChildCount(); ++i) ChildAt(i)->CollectInChildren(out, includeInactive);
}

// The first in the order the gathering walk gives (the object's components,
// then its children depth first), found without gathering a list.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    for (int i = 0; i < ChildCount(); ++i)
        if (T* t = ChildAt(i)->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (g->activeInHierarchy() || g == this)
            if (auto* c = g->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent() const {
    std::vector<T*> out;
    for (const GameObject* g = this; g; g = g->ParentObject())
        for (auto* c : g->GetComponents<T>()) out.push_back(c);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class A>
void Component::SendMessage(std::string_view message, A& arg) const {
    gameObject_->SendMessage(message, arg);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Application* app = Application::Current();
    if (!app) return out;
    for (Scene* scene : app->LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace engine
