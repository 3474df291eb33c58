#include "game/run/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void AudioManager::Awake() {
    SingletonComponent<AudioManager>::Awake();
    uiSource_ = gameObject()->AddComponent<engine::AudioSource>();
    uiSource_->SetSpatialBlend(0.0f);
}

void AudioManager::SetBMG(BMG track, float) {
    // The tracks' sources and their cross-fade come with the run's music.
    if (disableBMG || track == bmg) return;
    bmg = track;
}

void AudioManager::PlayEffect(int32_t idx, engine::AudioSource* source, float volume) {
    if (!source || idx < 0 || idx >= static_cast<int32_t>(effects.size())) return;
    if (const auto& clip = effects[static_cast<size_t>(idx)].shared()) source->PlayOneShot(clip, volume);
}

void AudioManager::PlayEffect(int32_t index, const engine::Vector3& position, float volume, float pitch) {
    if (index < 0 || index >= static_cast<int32_t>(effects.size())) return;
    PlayEffect(effects[static_cast<size_t>(index)].shared(), position, volume, pitch);
}

void AudioManager::PlayEffect(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                              float volume, float pitch) {
    if (!clip) return;
    // A placed one-shot source of its own, gone with the clip.
    engine::GameObject* go = engine::GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetSpatialBlend(spatialBlend);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
    engine::Destroy(go, clip->length());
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
