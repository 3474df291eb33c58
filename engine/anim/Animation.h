#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"
#include "engine/io/AssetRef.h"

namespace engine {

class Animation;

// One clip of a legacy animation player, by name: its playhead and speed.
class AnimationState {
public:
    const std::string& name() const { return name_; }
    AnimationClip* clip() const { return clip_.get(); }
    bool enabled() const { return enabled_; }  // playing
    void SetEnabled(bool value);
    float speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }
    // Seconds into the clip; a looping state keeps counting past its length.
    float time() const { return static_cast<float>(time_); }
    // Moves the playhead without firing the events passed over.
    void SetTime(float value);
    float normalizedTime() const;
    void SetNormalizedTime(float value);
    float length() const { return clip_ ? clip_->length : 0.0f; }
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    float weight() const { return weight_; }
    void SetWeight(float value) { weight_ = value; }

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    double time_ = 0.0;
    float speed_ = 1.0f;
    float weight_ = 1.0f;
    WrapMode wrapMode_ = WrapMode::Default;
    bool enabled_ = false;
    bool fresh_ = false;  // events at the playhead itself are still due
    double sampled_ = -1.0;
};

// The legacy animation player: named clip states, a default clip, play and
// stop. Stepped once per frame after Update (AnimationSystem) by scaled time.
// A state that does not loop stops at its end and rewinds to 0
// (ClampForever holds at the end and keeps playing). Clip events fire on the
// components of this object as the animator's do.
class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // The default clip; setting one also adds its state.
    const std::shared_ptr<AnimationClip>& clip() const { return clip_.shared(); }
    void SetClip(std::shared_ptr<AnimationClip> clip);
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool value) { playAutomatically_ = value; }
    // Wrap mode given to states added from now on (Default: the clip's own).
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

    void AddClip(std::shared_ptr<AnimationClip> clip, std::string newName);
    void RemoveClip(std::string_view clipName);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    // Every state, in the order added.
    std::vector<AnimationState*> states() const;

    // Plays the default clip / the named state, stopping the others; a state
    // already playing goes on from where it is. False (logged) when there is none.
    bool Play();
    bool Play(std::string_view name);
    void Stop();                       // every state; rewinds them
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Takes the pose of the playing states at their current time (fires no events).
    void Sample();
    // The time of a state's last Sample, -1 when never sampled: the pose it shows.
    float SampledTime(std::string_view name) const;

    // One step of deltaTime seconds, as the frame loop does.
    void Step(float deltaTime);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Stored fields (templates, copies of live objects): the default clip and
    // the clips that get states of their own names.
    template <class V>
    void Fields(V& v) {
        v("clip", clip_);
        v("clips", clips_);
        v("playAutomatically", playAutomatically_);
        v("wrapMode", wrapMode_);
    }
    template <class R>
    void OnAfterRead(R&) {
        AdoptStoredClips();
    }

private:
    friend class AnimationSystem;
    struct PendingEvent {
        std::shared_ptr<AnimationClip> clip;
        size_t index;
    };
    void StepState(AnimationState& s, double seconds);
    void AdoptStoredClips();

    AssetRef<AnimationClip> clip_;
    std::vector<AssetRef<AnimationClip>> clips_;
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<PendingEvent> pending_;
    WrapMode wrapMode_ = WrapMode::Default;
    bool playAutomatically_ = true;
    bool started_ = false;
    AnimationEventSender sender_;
    uint32_t registration_ = 0;
};

} // namespace engine
