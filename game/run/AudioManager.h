#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

// Sound effects and interface sounds of the game.
class AudioManager : public SingletonComponent<AudioManager> {
public:
    // Interface sounds by number: 12 refused action, 23 player hurt, 26 hit prevented.
    std::vector<AudioClipRef> uiEffects;
    // The spatial blend actors copy onto their own source before they play.
    float spatialBlend = 0.0f;

    void Awake() override;

    // Plays interface sound number index once, flat; nothing for an index off the list.
    void PlayUIEffect(int32_t index, float volume = 1.0f, float pitch = 1.0f);
    void PlayUIEffect(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f,
                      float pitch = 1.0f);

private:
    engine::Ref<engine::AudioSource> uiSource_;
};

} // namespace game
