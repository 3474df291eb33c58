/*
 * Plays named clips by advancing a clock for each state and firing the events that clock passes;
 * no pose is computed here. Clips enter through AddClip, which ties each to a state found by name,
 * and Play enables one state while stopping the others. Step then moves every enabled state
 * forward, gathers the events they crossed, and fires them only after all states have moved.
 * Automatic play starts from Start the first time and from OnEnable on later enables.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// ---- AnimationState ----------------------------------------------------------------

void AnimationState::SetEnabled(bool value) {
    // Only a change from off to on marks the state fresh, which lets its next forward step include
    // an event lying exactly at the start time. Enabling a running state again must not do so, or
    // that event could fire twice.
    if (value && !enabled_) fresh_ = true;
    enabled_ = value;
}

void AnimationState::SetTime(float value) {
    time_ = value;
    // After a seek, an event exactly at the new time counts as already passed.
    fresh_ = false;
}

float AnimationState::normalizedTime() const {
    const float len = length();
    // The clock is not wrapped when looping, so this can exceed 1: length 2 at time 5 gives 2.5. A
    // clip of no length gives 0.
    return len > 0 ? static_cast<float>(time_ / len) : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) { SetTime(value * length()); }

// ---- Animation ------------------------------------------------------------------

Animation::Animation() = default;
Animation::~Animation() { AnimationSystem::Left(); }

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    // The path is read first because the next line moves the clip away.
    std::string path = clip ? clip->resourcePath() : std::string();
    clip_ = AssetRef<AnimationClip>(std::move(clip), std::move(path));
    if (clip_ && !GetState(clip_->name)) AddClip(clip_.shared(), clip_->name);
}

void Animation::AdoptStoredClips() {
    // AddClip can append to clips_, so the loop walks a copy.
    const auto stored = clips_;
    for (const auto& c : stored)
        if (c && !GetState(c->name)) AddClip(c.shared(), c->name);
    if (clip_ && !GetState(clip_->name)) AddClip(clip_.shared(), clip_->name);
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string newName) {
    if (!clip) {
        Log::Error("Animation.AddClip: the clip is none (object '" + (gameObject() ? gameObject()->name : std::string()) +
                   "')");
        return;
    }
    // A name already in use keeps its state object and enabled flag; only its clip, wrap mode and
    // time are replaced.
    AnimationState* s = GetState(newName);
    if (!s) {
        states_.push_back(std::make_unique<AnimationState>());
        s = states_.back().get();
        s->name_ = std::move(newName);
    }
    s->wrapMode_ = wrapMode_ != WrapMode::Default ? wrapMode_ : clip->wrapMode;
    if (std::none_of(clips_.begin(), clips_.end(), [&](const auto& c) { return c.get() == clip.get(); }))
        clips_.emplace_back(clip, clip->resourcePath());
    s->clip_ = std::move(clip);
    s->time_ = 0.0;
}

void Animation::RemoveClip(std::string_view clipName) {
    std::erase_if(states_, [&](const auto& s) { return s->name_ == clipName; });
    // Runs after the states are erased: a clip added under two names stays listed until both are
    // removed.
    std::erase_if(clips_, [&](const auto& c) {
        return std::none_of(states_.begin(), states_.end(), [&](const auto& s) { return s->clip_.get() == c.get(); });
    });
}

AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

std::vector<AnimationState*> Animation::states() const {
    std::vector<AnimationState*> out;
    out.reserve(states_.size());
    for (const auto& s : states_) out.push_back(s.get());
    return out;
}

bool Animation::Play() {
    if (!clip_) {
        Log::Warning("Animation.Play: there is no default clip (object '" +
                     (gameObject() ? gameObject()->name : std::string()) + "')");
        return false;
    }
    return Play(clip_->name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    if (!target) {
        Log::Warning("The animation state " + std::string(name) +
                     " could not be played because it couldn't be found! (object '" +
                     (gameObject() ? gameObject()->name : std::string()) + "')");
        return false;
    }
    // The target is left out, so playing a state that is already running continues it from its
    // current time.
    for (const auto& s : states_) {
        if (s.get() == target || !s->enabled_) continue;
        s->enabled_ = false;
        s->time_ = 0.0;
    }
    target->SetEnabled(true);
    return true;
}

void Animation::Stop() {
    for (const auto& s : states_) {
        s->enabled_ = false;
        s->time_ = 0.0;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->enabled_ = false;
        s->time_ = 0.0;
    }
}

void Animation::Rewind() {
    for (const auto& s : states_) s->SetTime(0.0f);
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->SetTime(0.0f);
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s && s->enabled_;
}

// Records the clocks of enabled states only; a stopped state keeps its last sampled value.
void Animation::Sample() {
    for (const auto& s : states_)
        if (s->enabled_) s->sampled_ = s->time_;
}

float Animation::SampledTime(std::string_view name) const {
    const AnimationState* s = GetState(name);
    return s ? static_cast<float>(s->sampled_) : -1.0f;
}

void Animation::StepState(AnimationState& s, double seconds) {
    if (!s.enabled_ || !s.clip_) return;
    const AnimationClip& clip = *s.clip_;
    const double len = clip.length;
    WrapMode mode = s.wrapMode_ == WrapMode::Default ? clip.wrapMode : s.wrapMode_;
    if (mode == WrapMode::Default) mode = WrapMode::Once;
    // Looping divides by the length below, so an empty clip is played once instead.
    if (mode == WrapMode::Loop && len <= 0) mode = WrapMode::Once;

    const double a = s.time_;
    const double b = a + seconds * static_cast<double>(s.speed_);
    s.time_ = b;
    if (b > a) {
        const bool includeStart = s.fresh_;
        s.fresh_ = false;
        const auto& events = clip.events();
        // The start is excluded and the end included, so an event on the border of two steps fires
        // once.
        auto due = [&](double p) { return (p > a || (includeStart && p == a)) && p <= b; };
        if (mode == WrapMode::Loop) {
            // One long step may cross several cycles. With length 2, going from 1.5 to 4.5 visits
            // cycles 0 to 2, and an event at 0.5 is due at 2.5 and 4.5.
            const double k0 = std::max(0.0, std::floor(a / len));
            const double k1 = std::floor(b / len);
            for (double k = k0; k <= k1; k += 1.0)
                for (size_t i = 0; i < events.size(); ++i)
                    if (due(k * len + events[i].time)) pending_.push_back({s.clip_, i});
        } else {
            for (size_t i = 0; i < events.size(); ++i)
                if (due(events[i].time)) pending_.push_back({s.clip_, i});
        }
    }
    // Checked after gathering, so events up to the end still fire on the step that stops the
    // state.
    if (mode == WrapMode::Once && s.speed_ >= 0 && s.time_ >= len) {
        s.enabled_ = false;
        s.time_ = 0.0;
    }
}

void Animation::Step(float deltaTime) {
    for (size_t i = 0; i < states_.size(); ++i) StepState(*states_[i], deltaTime);
    if (pending_.empty()) return;
    // Receivers may play, stop or free this player: fire from a list of our own.
    std::vector<PendingEvent> fire = std::move(pending_);
    pending_.clear();
    Ref<Animation> self(this);
    for (const PendingEvent& p : fire) {
        // An earlier receiver may have destroyed this component, so it is checked before each
        // event.
        if (!self) return;
        sender_.Fire(this, p.clip->events()[p.index], p.clip->name, false);
    }
}

void Animation::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(this);
    // The first play waits for Start, so a clip given after the component was
    // added (a template filling its fields) still plays automatically.
    if (started_ && playAutomatically_ && clip_) Play();
}

void Animation::Start() {
    started_ = true;
    // A state already started by other code before Start is not replaced by the default clip.
    if (playAutomatically_ && clip_ && !isPlaying()) Play();
}

// The states keep their enabled flags and times, so the default clip, if it was midway, goes on
// from there when automatic play resumes.
void Animation::OnDisable() {
    registration_ = 0;
    AnimationSystem::Left();
}

ENGINE_REGISTER_COMPONENT(Animation)

} // namespace engine
