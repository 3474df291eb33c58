/*
 * Simulates playback as a small state machine: playing_ and time_ follow the main clip, oneShots_
 * holds the overlaid clips with their own times, and paused_ freezes both. Play and PlayOneShot
 * set that state, record the start and list the source with the AudioSystem; Advance then moves
 * the times on and records each end. Its result tells the caller whether the source still has
 * something to play or resume.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // The path is read first because the next line moves clip away.
    std::string path = clip ? clip->resourcePath() : std::string();
    clip_ = AssetRef<AudioClip>(std::move(clip), std::move(path));
}

void AudioSource::SetVolume(float value) { volume_ = std::clamp(value, 0.0f, 1.0f); }
void AudioSource::SetPitch(float value) { pitch_ = std::clamp(value, -3.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float value) { spatialBlend_ = std::clamp(value, 0.0f, 1.0f); }

void AudioSource::SetTime(float seconds) {
    // Without a clip the range shrinks to zero, so any requested time becomes 0.
    const float len = clip_ ? clip_->length() : 0.0f;
    time_ = std::clamp(seconds, 0.0f, len);
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::Record(AudioLog::Kind kind, const AudioClip* clip, float volume) const {
    AudioLog::Entry e;
    e.kind = kind;
    e.clip = clip ? clip->name : std::string();
    e.object = gameObject() ? gameObject()->name : std::string();
    e.objectId = gameObject() ? gameObject()->GetInstanceID() : 0;
    e.frame = Time::frameCount();
    e.time = Time::time();
    e.unscaledTime = Time::unscaledTime();
    e.volume = volume;
    e.listenerVolume = AudioListener::volume();
    e.pitch = pitch_;
    e.spatialBlend = spatialBlend_;
    e.loop = loop_;
    e.mute = mute_;
    if (transform()) e.position = transform()->position();
    AudioLog::Current().Record(std::move(e));
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("Can not play a disabled audio source (object '" +
                 (gameObject() ? gameObject()->name : std::string()) + "')");
    return false;
}

void AudioSource::List() {
    // A nonzero registration_ means the source is already listed, so repeated starts do not add it
    // twice.
    if (registration_ != 0) return;
    if (AudioSystem* system = AudioSystem::Current()) system->Add(this);
}

void AudioSource::Play() {
    if (!clip_ || !CanPlay()) return;
    playing_ = true;
    // This also resumes one shots held by an earlier Pause, since they share the flag; their times
    // are not rewound.
    paused_ = false;
    time_ = 0.0;
    Record(AudioLog::Kind::Play, clip_.get(), volume_);
    List();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    paused_ = true;
    Record(AudioLog::Kind::Pause, clip_.get(), volume_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Record(AudioLog::Kind::UnPause, clip_.get(), volume_);
}

void AudioSource::Stop() {
    // An idle source records no Stop, so disabling one leaves the log unchanged.
    if (!playing_ && oneShots_.empty() && !paused_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    oneShots_.clear();
    Record(AudioLog::Kind::Stop, clip_.get(), volume_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot was called with a null AudioClip (object '" +
                     (gameObject() ? gameObject()->name : std::string()) + "')");
        return;
    }
    if (!CanPlay()) return;
    // Fixed at the start: volume 0.5 with scale 0.5 gives 0.25, and the End entry repeats it even
    // if the source's volume changes meanwhile.
    const float volume = volume_ * volumeScale;
    Record(AudioLog::Kind::OneShot, clip.get(), volume);
    oneShots_.push_back({std::move(clip), 0.0, volume});
    List();
}

bool AudioSource::Advance(float seconds) {
    // A held source still reports true while it has something to resume, although no time passes.
    if (paused_ || (AudioListener::pause() && !ignoreListenerPause_)) return isPlaying() || paused_;
    // A negative pitch moves forward too: 0.1 seconds at pitch -2 is a step of 0.2. At pitch 0 the
    // times stand still.
    const double step = static_cast<double>(seconds) * std::fabs(static_cast<double>(pitch_));
    if (playing_) {
        const double len = clip_ ? clip_->length() : 0.0;
        time_ += step;
        if (time_ >= len) {
            if (loop_ && len > 0) {
                // Keeps the overshoot: with length 1.5, a time of 1.7 wraps to 0.2. Looping
                // records no End, and a zero-length clip ends instead of dividing by zero here.
                time_ = std::fmod(time_, len);
            } else {
                playing_ = false;
                time_ = 0.0;
                Record(AudioLog::Kind::End, clip_.get(), volume_);
            }
        }
    }
    for (size_t i = 0; i < oneShots_.size();) {
        OneShot& shot = oneShots_[i];
        shot.time += step;
        if (shot.time >= shot.clip->length()) {
            Record(AudioLog::Kind::End, shot.clip.get(), shot.volume);
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Only a surviving shot moves the index on, because erasing shifts the next shot into
            // the current slot.
            ++i;
        }
    }
    return isPlaying() || paused_;
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
    if (!clip) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    // With it on, Start would play the clip a second time if it had already ended by then.
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetSpatialBlend(1.0f);
    source->SetVolume(volume);
    source->Play();
    Destroy(go, clip->length());
}

void AudioSource::Start() {
    started_ = true;
    if (playOnAwake_ && clip_ && !isPlaying()) Play();
}

void AudioSource::OnEnable() {
    // Before Start has run this does nothing, which leaves the first automatic play to Start.
    if (started_ && playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    // Cleared so that the next Play or PlayOneShot lists the source again.
    registration_ = 0;
}

ENGINE_REGISTER_COMPONENT(AudioSource)

} // namespace engine
