#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// Sends an event to the handlers on an object, or up its hierarchy to the
// first object that has one, as the engine's event system does. Only
// enabled components of active objects receive events.
class ExecuteEvents {
public:
    // Every live handler of type H on the object; true when there was one.
    template <class H, class D>
    static bool Execute(GameObject* go, D& data, void (H::*fn)(D&)) {
        return Call<H>(go, [&](H* h) { (h->*fn)(data); });
    }
    template <class H, class D>
    static bool Execute(GameObject* go, D* data, void (H::*fn)(D*)) {
        return Call<H>(go, [&](H* h) { (h->*fn)(data); });
    }
    // From the object up: the first object with a handler gets the event; it is returned.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
        for (GameObject* go = root; go; go = ParentOf(go)) {
            Ref<GameObject> keep(go);
            if (Execute<H>(go, data, fn)) return keep.get();
            if (!keep) return nullptr;
        }
        return nullptr;
    }
    // The first object from here up with a live handler of type H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go; go = ParentOf(go))
            if (CanHandleEvent<H>(go)) return go;
        return nullptr;
    }
    template <class H>
    static bool CanHandleEvent(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->Components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }

private:
    static GameObject* ParentOf(GameObject* go);

    template <class H, class F>
    static bool Call(GameObject* go, F&& f) {
        if (!go || !go->activeInHierarchy()) return false;
        // Handlers may add, remove or destroy components: collect first.
        std::vector<Ref<Component>> targets;
        for (const auto& c : go->Components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
        for (const auto& t : targets)
            if (Component* c = t.get(); c && c->isActiveAndEnabled()) f(dynamic_cast<H*>(c));
        return !targets.empty();
    }
};

} // namespace engine
