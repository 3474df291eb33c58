/*
 * Three ways for an object to end itself: a coroutine that waits once, an animation event arriving
 * as the message "Destroy", and a check each frame of particles and sound. The last two also
 * destroy the object when it is disabled, so switching it off ends it and it cannot be kept for
 * reuse.
 */
#include "game/projectiles/AutoDestroy.h"

#include "engine/anim/AnimationEvent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void AutoDestroyDelayTime::Start() { StartCoroutine(Wait()); }

engine::Routine AutoDestroyDelayTime::Wait() {
    // The time is read when the wait begins; changing it later does not move the end.
    co_await engine::WaitForSeconds{time};
    engine::Destroy(gameObject());
}

void AutoDestroyAnimation::Destroy() { engine::Destroy(gameObject()); }

void AutoDestroyAnimation::OnDisable() { engine::Destroy(gameObject()); }

void AutoDestroyParticleSystem::Awake() {
    ps = gameObject()->GetComponent<engine::ParticleSystem>();
    ad = gameObject()->GetComponent<engine::AudioSource>();
}

void AutoDestroyParticleSystem::Update() {
    // A missing source or system counts as finished, so an object with neither is destroyed on its
    // first Update.
    const bool sounding = ad && ad->isPlaying();
    const bool alive = ps && ps->IsAlive(true);
    if (!sounding && !alive) engine::Destroy(gameObject());
}

void AutoDestroyParticleSystem::OnDisable() { engine::Destroy(gameObject()); }

ENGINE_MESSAGES(AutoDestroyAnimation, engine::Component,
                ENGINE_RECEIVER(AutoDestroyAnimation, "Destroy", Destroy))
ENGINE_MESSAGES(AnimationEventProxy, engine::Component, ENGINE_RECEIVER(AnimationEventProxy, "OnEvent", OnEvent))

ENGINE_REGISTER_COMPONENT(AutoDestroyDelayTime)
ENGINE_REGISTER_COMPONENT(AutoDestroyAnimation)
ENGINE_REGISTER_COMPONENT(AutoDestroyParticleSystem)
ENGINE_REGISTER_COMPONENT(AnimationEventProxy)

} // namespace game
