#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace game {

// Sounds on particle births and deaths: one a frame at most, deaths first.
class ParticleAudioPlayer : public engine::Component {
public:
    AudioClipRef birthClip;
    AudioClipRef deathClip;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::ParticleSystem> particles;
    int previousCount = 0;

    template <class V>
    void Fields(V& v) {
        v("birthClip", birthClip);
        v("deathClip", deathClip);
    }

    void Awake() override;
    void Update() override;
};

} // namespace game
