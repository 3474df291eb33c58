#include "game/run/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace game {

void AudioManager::Awake() {
    SingletonComponent<AudioManager>::Awake();
    uiSource_ = gameObject()->AddComponent<engine::AudioSource>();
    uiSource_->SetSpatialBlend(0.0f);
}

void AudioManager::PlayUIEffect(int32_t index, float volume, float pitch) {
    if (index < 0 || index >= static_cast<int32_t>(uiEffects.size())) return;
    PlayUIEffect(uiEffects[static_cast<size_t>(index)].shared(), volume, pitch);
}

void AudioManager::PlayUIEffect(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch) {
    if (!clip || !uiSource_) return;
    uiSource_->SetPitch(pitch);
    uiSource_->PlayOneShot(clip, volume);
}

ENGINE_REGISTER_COMPONENT(AudioManager)

} // namespace game
