#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/SettingRefs.h"

namespace engine {
struct Vector3;
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

// Sound effects and interface sounds of the game.
class AudioManager : public SingletonComponent<AudioManager> {
public:
    // Sound effects by number: 1 a shot's hit, 3 a key shot.
    std::vector<AudioClipRef> effects;
    // Interface sounds by number: 12 refused action, 23 player hurt, 26 hit prevented.
    std::vector<AudioClipRef> uiEffects;
    // The spatial blend actors copy onto their own source before they play.
    float spatialBlend = 0.0f;

    void Awake() override;

    // Sound effect number idx once on `source`; nothing for an index off the
    // list or without a source.
    void PlayEffect(int32_t idx, engine::AudioSource* source, float volume);
    // Sound effect number index once at a point of the world.
    void PlayEffect(int32_t index, const engine::Vector3& position, float volume, float pitch);
    // A clip once at a point of the world.
    void PlayEffect(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position, float volume,
                    float pitch);

    // Plays interface sound number index once, flat; nothing for an index off the list.
    void PlayUIEffect(int32_t index, float volume = 1.0f, float pitch = 1.0f);
    void PlayUIEffect(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f,
                      float pitch = 1.0f);

private:
    engine::Ref<engine::AudioSource> uiSource_;
};

} // namespace game
