#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/common/DynamicAttribute.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

// The game's single sound service, alive across scenes: one music track at a
// time with a cross-fade in game time, numbered sound effects flat or placed,
// and the global and music volumes as multiplier stats.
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

    // A running cross-fade.
    struct Transition {
        bool performing = false;
        engine::Ref<engine::AudioSource> fm;
        engine::Ref<engine::AudioSource> to;
        float start = 0.0f;
        float duration = 0.0f;
    };

    AudioManager();

    // Global volume: applied to the listener on every change.
    DynamicMultiplierAttribute volume;
    // Music volume; abilities lower it through contributions.
    DynamicMultiplierAttribute bmgvolume;
    bool disableBMG = false;
    // The sound option's contribution to the global volume: 1 on, 0 off.
    DynamicMultiplierAttribute::ZonePtr soundConfig;
    float spatialBlend = 0.5f;
    engine::Ref<engine::AudioSource> menuBMG;
    std::vector<engine::Ref<engine::AudioSource>> sceneBMGs;
    engine::Ref<engine::AudioSource> fightBMG;
    engine::Ref<engine::AudioSource> bossFightBMG;
    engine::Ref<engine::AudioSource> alphaFightBMG;
    // Sound effects by number (interface sounds too).
    std::vector<AudioClipRef> effects;
    BMG bmg = BMG::None;
    Transition transition;
    std::vector<engine::Ref<engine::GameObject>> effs;

    // The instance, made from the settings' audio manager template when
    // there is none yet (on the shared object without a template).
    static AudioManager* NewInstance();

    void Update() override;

    // --- music ---
    void SetBMG(BMG track, float transitionTime);
    void PausePlayingBMG() { PauseBMG(bmg); }
    void ResumePlayingBMG() { PlayBMG(bmg); }
    void StopPlayingBMG();
    void PlayBMG(BMG track);
    void PauseBMG(BMG track);
    void StopBMG(BMG track);
    engine::AudioSource* GetBMG(BMG track) const;

    // --- sound effects ---
    // Effect idx flat at the origin; nothing for a number off the list.
    void PlayUIEffect(int32_t idx, float volume = 1.0f, float pitch = 1.0f);
    void PlayUIEffect(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f);
    // Effect idx placed at position with spatialBlend.
    void PlayEffect(int32_t idx, const engine::Vector3& position, float volume = 1.0f, float pitch = 1.0f);
    void PlayEffect(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                    float volume = 1.0f, float pitch = 1.0f);
    // Effect idx once on an actor's own source.
    void PlayEffect(int32_t idx, engine::AudioSource* source, float volume = 1.0f);
    // A new "Audio" object playing the clip, gone after its length; none while sound is off.
    engine::AudioSource* PlayClipAtPoint(const std::shared_ptr<engine::AudioClip>& clip,
                                         const engine::Vector3& position, float volume = 1.0f, float effect3d = 0.0f,
                                         float pitch = 1.0f);
    void ClearAllEffects() {}

    // --- global volume ---
    // Each stops the other fades; a fade time of 0 (or less) goes there at once.
    void FadeOutGlobalVolumnTo(float toVolume, float FadeTime);
    void FadeInGlobalVolumnTo(float toVolume, float FadeTime);

    template <class V>
    void Fields(V& v) {
        v("disableBMG", disableBMG);
        v("spatialBlend", spatialBlend);
        v("menuBMG", menuBMG);
        v("sceneBMGs", sceneBMGs);
        v("fightBMG", fightBMG);
        v("bossFightBMG", bossFightBMG);
        v("alphaFightBMG", alphaFightBMG);
        v("effects", effects);
    }

private:
    // The saved sound option; on without a data manager.
    static bool SoundOn();
    void FinishTransition();
    engine::Routine FadeOut(float toVolume, float fadeTime);
    engine::Routine FadeIn(float toVolume, float fadeTime);
};

// Forwards an animation's sound event to an object as a named message.
class AudioEventReceiver : public engine::Component {
public:
    engine::Ref<engine::GameObject> sendMessageTarget;
    std::string message = "Event";

    void OnAudio(engine::AudioClip* clip);

    ENGINE_DECLARE_MESSAGES()

    template <class V>
    void Fields(V& v) {
        v("sendMessageTarget", sendMessageTarget);
        v("message", message);
    }
};

} // namespace game
