#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLog.h"
#include "engine/core/Component.h"
#include "engine/io/AssetRef.h"
#include "engine/math/Vector3.h"

namespace engine {

// Plays a clip, and one shots over it. Headless, playback is simulated: the
// mixer (AudioSystem) advances a playing source by the frame's unscaled time
// times |pitch|; a clip ends after its length unless it loops; the listener
// pause holds sources that do not ignore it. Every start, one shot, pause,
// resume, stop and end goes to the AudioLog.
//
// isPlaying covers the one shots too. A source that is disabled cannot play
// (a warning, as the engine gives); disabling a playing source stops it.
// playOnAwake starts the clip when the source first starts (the frame after
// it was added, once its fields are set) and whenever it is enabled again.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_.shared(); }
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float value);  // kept in [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float value);  // kept in [-3, 3]
    bool loop() const { return loop_; }
    void SetLoop(bool value) { loop_ = value; }
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float value);  // 0 flat .. 1 fully placed
    bool mute() const { return mute_; }
    void SetMute(bool value) { mute_ = value; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool value) { ignoreListenerPause_ = value; }

    // Starts the clip from the beginning (nothing without a clip).
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and the one shots, rewinding.
    void Stop();
    // Plays a clip once over whatever plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    // A new object "One shot audio" at position plays the clip fully placed
    // (spatial blend 1) and is destroyed after the clip's length.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("clip", clip_);
        v("volume", volume_);
        v("pitch", pitch_);
        v("loop", loop_);
        v("spatialBlend", spatialBlend_);
        v("mute", mute_);
        v("playOnAwake", playOnAwake_);
        v("ignoreListenerPause", ignoreListenerPause_);
    }
    template <class R>
    void OnAfterRead(R&) {
        SetVolume(volume_);
        SetPitch(pitch_);
        SetSpatialBlend(spatialBlend_);
    }

private:
    friend class AudioSystem;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double time;
        float volume;
    };
    // By the mixer: false when nothing plays any more.
    bool Advance(float seconds);
    void Record(AudioLog::Kind kind, const AudioClip* clip, float volume) const;
    bool CanPlay() const;
    void List();

    AssetRef<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool ignoreListenerPause_ = false;

    bool playing_ = false;
    bool paused_ = false;
    bool started_ = false;
    double time_ = 0.0;
    std::vector<OneShot> oneShots_;
    uint32_t registration_ = 0;  // which AudioSystem entry is live
};

} // namespace engine
