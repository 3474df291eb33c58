#pragma once
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace game {

// Non-generic base, so a replaced singleton can tell whether its object is
// shared with other managers.
class SingletonBase : public engine::Component {
protected:
    // Destroys the instance's object, or only the instance when other
    // singletons live on the same object (the shared "Singleton" object):
    // replacing one manager must not take the others with it.
    static void DestroyInstanceObject(engine::Component* instance, bool immediately);
};

// Base of every manager and single-instance screen: the newest instance
// wins, the registered instance survives scene loads.
template <class T>
class SingletonComponent : public SingletonBase {
public:
    // The registered instance, or none; reading never creates one.
    static T* instance() { return instance_.get(); }

    static void SetInstance(T* value) {
        if (value == instance_.get()) return;  // a destroyed instance reads as none
        if (T* old = instance_.get()) DestroyInstanceObject(old, false);
        instance_ = value;
        if (value) engine::DontDestroyOnLoad(value->gameObject());
    }

    // The registered instance, adding one to the object "Singleton" (made
    // when missing) when none is registered.
    static T* NewInstance() {
        if (!instance_) {
            engine::GameObject* host = engine::GameObject::Find("Singleton");
            if (!host) host = engine::GameObject::Create("Singleton");
            host->AddComponent<T>();
        }
        return instance_.get();
    }

    static void DelInstance() {
        if (T* current = instance_.get()) {
            instance_ = nullptr;
            DestroyInstanceObject(current, true);
        }
    }

    void Awake() override { SetInstance(GetComponent<T>()); }
    void OnDestroy() override {
        if (instance_.get() == this) SetInstance(nullptr);
    }

private:
    static inline engine::Ref<T> instance_;
};

} // namespace game
