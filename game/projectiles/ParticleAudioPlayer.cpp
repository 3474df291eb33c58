/*
 * Compares the live particle count with the one from the last checked frame and plays a one-shot
 * clip when it fell or rose.
 */
#include "game/projectiles/ParticleAudioPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void ParticleAudioPlayer::Awake() {
    audioSource = gameObject()->GetComponent<engine::AudioSource>();
    particles = gameObject()->GetComponent<engine::ParticleSystem>();
}

void ParticleAudioPlayer::Update() {
    if (!birthClip && !deathClip) return;
    const engine::ParticleSystem* const ps = particles.get();
    const int n = ps ? ps->particleCount() : 0;
    engine::AudioSource* const source = audioSource.get();
    // Just the net change counts: three deaths and three births between two checks leave n equal,
    // and nothing sounds.
    if (deathClip && n < previousCount) {
        if (source) source->PlayOneShot(deathClip.shared());
    } else if (birthClip && n > previousCount) {
        if (source) source->PlayOneShot(birthClip.shared());
    }
    previousCount = n;
}

ENGINE_REGISTER_COMPONENT(ParticleAudioPlayer)

} // namespace game
