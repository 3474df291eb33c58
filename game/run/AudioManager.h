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

// Music, sound effects and interface sounds of the game.
class AudioManager : public SingletonComponent<AudioManager> {
public:
    // Music tracks.
    enum class BMG : int32_t {
        None = 0,  // silence
        Menu = 1,
        Scene1 = 2,
        Scene2 = 3,
        Scene3 = 4,
        Fight = 5,
        BossFight = 6,
        AlphaFight = 7,
        Scene4 = 8,
    };

    // The current track; music stays off while disableBMG is set.
    BMG bmg = BMG::None;
    bool disableBMG = false;
    // Sound effects by number: 1 a shot's hit, 3 a key shot.
    std::vector<AudioClipRef> effects;
    // Interface sounds by number: 12 refused action, 23 player hurt, 26 hit prevented.
    std::vector<AudioClipRef> uiEffects;
    // The spatial blend actors copy onto their own source before they play.
    float spatialBlend = 0.0f;

    void Awake() override;

    // Makes bmg the current track (transition: seconds of cross-fade);
    // nothing while music is off or when it already plays.
    void SetBMG(BMG track, float transition);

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
