#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// A per-scene service stepped by the frame loop (the physics world, the
// animators, the particle systems). Each phase runs for every system of every
// loaded scene, in ascending order.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int Order() const { return 0; }
    // After the FixedUpdate callbacks of one physics step.
    virtual void FixedStep(float /*fixedDelta*/) {}
    // After Update and the routines, before LateUpdate.
    virtual void AfterUpdate(float /*deltaTime*/) {}
    // After LateUpdate.
    virtual void AfterLateUpdate(float /*deltaTime*/) {}
    // Before an object of the scene is freed.
    virtual void OnObjectFreed(GameObject* /*object*/) {}

    Scene* scene = nullptr;
};

// One loaded scene: its root objects (which it owns) and its systems.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Asked per particle system per frame: the answer is searched once per
    // type and kept until the next system joins (none ever leaves).
    template <class S>
    S* GetSystem() const {
        const size_t slot = SystemSlot<S>();
        if (slot < found_.size() && found_[slot].known) return static_cast<S*>(found_[slot].system);
        S* answer = nullptr;
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) {
                answer = t;
                break;
            }
        if (slot >= found_.size()) found_.resize(slot + 1);
        found_[slot] = Found{answer, true};
        return answer;
    }
    template <class S>
    S& GetOrAddSystem() {
        if (S* s = GetSystem<S>()) return *s;
        auto owned = std::make_unique<S>();
        S& ref = *owned;
        AddSystem(std::move(owned));
        return ref;
    }
    void AddSystem(std::unique_ptr<SceneSystem> system);
    const std::vector<std::unique_ptr<SceneSystem>>& Systems() const { return systems_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class Application;
    friend class SceneManager;
    struct Found {
        void* system = nullptr;  // the S* the search gave, or none
        bool known = false;
    };
    static size_t NextSystemSlot();
    template <class S>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    mutable std::vector<Found> found_;  // by SystemSlot; cleared when a system joins
};

} // namespace engine
