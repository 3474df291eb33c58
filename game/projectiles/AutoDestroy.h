#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace game {

// Self-ending effects: after a time, at an animation event, or once their
// particles and sound are done.
class AutoDestroyDelayTime : public engine::Component {
public:
    float time = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("time", time);
    }

    void Start() override;

private:
    engine::Routine Wait();
};

class AutoDestroyAnimation : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    void Destroy();
    void OnDisable() override;
};

class AutoDestroyParticleSystem : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::AudioSource> ad;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

// Turns an animation event into an event with listeners.
class AnimationEventProxy : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    engine::Event<> callback;
    void OnEvent() { callback.Invoke(); }
};

} // namespace game
