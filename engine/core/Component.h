#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

// A part of a game object. The engine calls its callbacks in the engine's
// order: Awake and OnEnable when it comes alive, Start before its first frame
// (on the frame after its creation), FixedUpdate each physics step, Update and
// LateUpdate each frame, OnDisable and OnDestroy at the end. Only callbacks a
// class overrides are dispatched (see ComponentCallbacks).
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // The object's transform, kept beside the object pointer: a component
    // stays on its object, whose transform is its first component and goes last.
    Transform* transform() const { return transform_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy (OnEnable has run).
    bool isActiveAndEnabled() const { return live_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Receivers of named messages; classes declare theirs with ENGINE_DECLARE_MESSAGES.
    static const MessageTable& StaticMessages();
    virtual const MessageTable& Messages() const { return StaticMessages(); }

    // Messages to this component's object (see GameObject::SendMessage).
    void SendMessage(std::string_view message) const;
    template <class A>
    void SendMessage(std::string_view message, A& arg) const;

    // Routines hosted by this component: they stop when it is disabled,
    // deactivated or destroyed. Starting runs the routine to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    int RunningCoroutineCount() const;

    // Delayed calls of this component's own receivers, in scaled game time.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Which callbacks the concrete class overrides; set when it is created.
    uint8_t callbackMask = 0;

private:
    friend class GameObject;
    friend class Application;
    friend class Scheduler;
    void Attach(GameObject* owner, uint8_t mask);
    void RefreshLive();  // calls OnEnable/OnDisable when the live state changes

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    bool freeing_ = false;
    int updateSlot_[3] = {-1, -1, -1};
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

namespace ComponentCallbacks {
enum : uint8_t { Update = 1, LateUpdate = 2, FixedUpdate = 4 };

template <class T>
constexpr uint8_t MaskOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= Update;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= LateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= FixedUpdate;
    return m;
}
} // namespace ComponentCallbacks

} // namespace engine

// Member templates that need the game object are defined there.
#include "engine/core/GameObject.h"
