/*
 * Plays the game's music and sound effects and drives the listener's volume. Music runs through
 * SetBMG, which either switches tracks at once or records a cross-fade that Update advances on
 * game time until FinishTransition closes it; bmg names the new track from the moment the fade
 * starts. Effects end in PlayClipAtPoint, which makes a short-lived object per sound, or in a
 * one-shot on a source the caller owns. Global fades are coroutines that step the base of the
 * volume stat, whose change handler passes the result to the listener. A small receiver at the end
 * turns animation sound events into messages.
 */
#include "game/run/AudioManager.h"

#include "engine/anim/AnimationEvent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {

// Both stats start at a base of 1, and their handlers are attached before the closing Sync calls.
// The sound option gets its own contribution to the volume, so a fade can move the base without
// overwriting the option.
AudioManager::AudioManager() {
    volume.Attribute(1.0f);
    volume.autoSync = true;
    volume.onAttributeChanges.Add([](float now, float) { engine::AudioListener::SetVolume(now); });
    soundConfig = volume.GetModifyZone();
    soundConfig->Attribute(1.0f);
    bmgvolume.Attribute(1.0f);
    bmgvolume.autoSync = true;
    // The handler captures this, which works because bmgvolume is a member of the same manager. It
    // resolves bmg at call time, so it follows track changes without being attached again.
    bmgvolume.onAttributeChanges.Add([this](float now, float) {
        // A running cross-fade takes the new value at its next step.
        if (transition.performing) return;
        if (engine::AudioSource* source = GetBMG(bmg)) source->SetVolume(now);
    });
    volume.Sync();
    bmgvolume.Sync();
}

// The instance is looked up again after instantiating, because the template may be absent or may
// not have produced a manager; in both cases the base class makes one.
AudioManager* AudioManager::NewInstance() {
    if (!instance()) {
        const auto setting = GameSetting::instance();
        const auto made = setting ? setting->managers.audio.shared() : nullptr;
        if (made) engine::Instantiate(*made, nullptr, false);
        if (!instance()) return SingletonComponent<AudioManager>::NewInstance();
    }
    return instance();
}

bool AudioManager::SoundOn() {
    const DataManager* data = DataManager::instance();
    return !data || data->data->config.sound;
}

// --- music ---

engine::AudioSource* AudioManager::GetBMG(BMG track) const {
    // The list may hold fewer tracks than the enum names: with three entries, Scene4 asks for
    // index 3 and gets null. Callers treat null as silence. Scene4 has the value 8, away from the
    // other scenes, so an index can't be computed from the enum value.
    const auto scene = [this](size_t i) { return i < sceneBMGs.size() ? sceneBMGs[i].get() : nullptr; };
    switch (track) {
    case BMG::None: return nullptr;
    case BMG::Menu: return menuBMG.get();
    case BMG::Scene1: return scene(0);
    case BMG::Scene2: return scene(1);
    case BMG::Scene3: return scene(2);
    case BMG::Scene4: return scene(3);
    case BMG::Fight: return fightBMG.get();
    case BMG::BossFight: return bossFightBMG.get();
    case BMG::AlphaFight: return alphaFightBMG.get();
    }
    return nullptr;
}

// Starting a track depends on the sound option and disableBMG, while pausing and stopping do not,
// so music can still be silenced after either has been switched off.
void AudioManager::PlayBMG(BMG track) {
    if (disableBMG || !SoundOn()) return;
    if (engine::AudioSource* source = GetBMG(track))
        if (!source->isPlaying()) source->Play();
}

void AudioManager::PauseBMG(BMG track) {
    if (engine::AudioSource* source = GetBMG(track))
        if (source->isPlaying()) source->Pause();
}

void AudioManager::StopBMG(BMG track) {
    if (engine::AudioSource* source = GetBMG(track))
        if (source->isPlaying()) source->Stop();
}

// The stop has to come first, since GetBMG finds nothing for None. Clearing bmg also lets a later
// SetBMG ask for the same track again without being turned away as no change.
void AudioManager::StopPlayingBMG() {
    StopBMG(bmg);
    bmg = BMG::None;
}

void AudioManager::SetBMG(BMG track, float transitionTime) {
    if ((DataManager::instance() && !SoundOn()) || disableBMG) return;
    if (track == bmg) return;
    // Written as a negation so that zero, negative and NaN times all take the immediate switch.
    // Past this point the duration is above zero, which the division in Update relies on.
    if (!(transitionTime > 0.0f)) {
        PauseBMG(bmg);
        bmg = track;
        PlayBMG(track);
        if (engine::AudioSource* source = GetBMG(track)) source->SetVolume(1.0f);
        return;
    }
    // There is only one Transition record. Closing the running fade first pauses or stops its
    // outgoing track; overwriting the record instead would leave that track playing at a partial
    // volume with nothing left to fade it.
    if (transition.performing) FinishTransition();
    transition.performing = true;
    transition.duration = transitionTime;
    transition.start = engine::Time::time();
    // Either end may be null: fading from None only brings the new track in, and fading to None
    // only takes the old one out. The old track must be read before bmg changes below.
    transition.fm = GetBMG(bmg);
    transition.to = GetBMG(track);
    if (engine::AudioSource* to = transition.to.get()) {
        // Silenced before Play so that the new track isn't heard at its previous volume until the
        // first Update.
        to->SetVolume(0.0f);
        to->Play();
    }
    bmg = track;
}

// Ends a fade whether its time has run out or another fade cuts it short. The incoming track jumps
// to the full music volume, because the last step may have left it below that.
void AudioManager::FinishTransition() {
    if (engine::AudioSource* fm = transition.fm.get()) {
        bool level = false;
        for (const auto& scene : sceneBMGs) level |= scene.get() == fm;
        // A level track keeps its place for when the floor's music returns.
        if (level) fm->Pause();
        else fm->Stop();
    }
    if (engine::AudioSource* to = transition.to.get()) to->SetVolume(bmgvolume.Attribute());
    transition.performing = false;
}

void AudioManager::Update() {
    if (!transition.performing) return;
    // The two volumes add up to the music volume at each step. With a duration of 2 s and a music
    // volume of 0.8, 0.5 s into the fade t is 0.25, so the old track plays at 0.6 and the new one
    // at 0.2.
    const float t = (engine::Time::time() - transition.start) / transition.duration;
    if (t > 1.0f) {
        FinishTransition();
        return;
    }
    const float music = bmgvolume.Attribute();
    if (engine::AudioSource* fm = transition.fm.get()) fm->SetVolume((1.0f - t) * music);
    if (engine::AudioSource* to = transition.to.get()) to->SetVolume(t * music);
}

// --- sound effects ---

engine::AudioSource* AudioManager::PlayClipAtPoint(const std::shared_ptr<engine::AudioClip>& clip,
                                                   const engine::Vector3& position, float volumeScale, float effect3d,
                                                   float pitch) {
    if (!clip) return nullptr;
    if (DataManager::instance() && !SoundOn()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("Audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetSpatialBlend(effect3d);
    source->SetVolume(volumeScale);
    source->SetPitch(pitch);
    source->Play();
    engine::Destroy(go, clip->length());
    return source;
}

void AudioManager::PlayUIEffect(int32_t idx, float volumeScale, float pitch) {
    if (idx < 0 || idx >= static_cast<int32_t>(effects.size())) return;
    PlayUIEffect(effects[static_cast<size_t>(idx)].shared(), volumeScale, pitch);
}

void AudioManager::PlayUIEffect(const std::shared_ptr<engine::AudioClip>& clip, float volumeScale, float pitch) {
    PlayClipAtPoint(clip, engine::Vector3(), volumeScale, 0.0f, pitch);
}

void AudioManager::PlayEffect(int32_t idx, const engine::Vector3& position, float volumeScale, float pitch) {
    if (idx < 0 || idx >= static_cast<int32_t>(effects.size())) return;
    PlayEffect(effects[static_cast<size_t>(idx)].shared(), position, volumeScale, pitch);
}

void AudioManager::PlayEffect(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position,
                              float volumeScale, float pitch) {
    PlayClipAtPoint(clip, position, volumeScale, spatialBlend, pitch);
}

// This overload doesn't pass through PlayClipAtPoint, so it checks the sound option itself. The
// source stays the caller's, and no object is created.
void AudioManager::PlayEffect(int32_t idx, engine::AudioSource* source, float volumeScale) {
    if (!source || !SoundOn() || idx < 0 || idx >= static_cast<int32_t>(effects.size())) return;
    if (const auto& clip = effects[static_cast<size_t>(idx)].shared()) source->PlayOneShot(clip, volumeScale);
}

// --- global volume ---

void AudioManager::FadeOutGlobalVolumnTo(float toVolume, float FadeTime) {
    StopAllCoroutines();
    StartCoroutine(FadeOut(toVolume, FadeTime));
}

void AudioManager::FadeInGlobalVolumnTo(float toVolume, float FadeTime) {
    StopAllCoroutines();
    StartCoroutine(FadeIn(toVolume, FadeTime));
}

engine::Routine AudioManager::FadeOut(float toVolume, float fadeTime) {
    const float from = volume.Attribute();
    const float span = from - toVolume;
    while (volume.Attribute() > toVolume) {
        // A fade of no length, or a contribution holding the volume at 0
        // (sound off), cannot step there: it ends at once.
        const float before = volume.Attribute();
        if (!(fadeTime > 0.0f)) {
            volume.Attribute(toVolume);
            break;
        }
        volume.Attribute(volume.Base() - span * engine::Time::deltaTime() / fadeTime);
        // A frame of zero length, as when game time is stopped, makes no progress either, but
        // there the fade waits instead of giving up.
        if (engine::Time::deltaTime() > 0.0f && !(volume.Attribute() < before)) break;
        co_await engine::NextFrame{};
    }
}

// Mirror of FadeOut: it runs while the effective volume is below the target and ends when a step
// no longer raises it.
engine::Routine AudioManager::FadeIn(float toVolume, float fadeTime) {
    const float from = volume.Attribute();
    const float span = toVolume - from;
    while (volume.Attribute() < toVolume) {
        const float before = volume.Attribute();
        if (!(fadeTime > 0.0f)) {
            volume.Attribute(toVolume);
            break;
        }
        volume.Attribute(volume.Base() + span * engine::Time::deltaTime() / fadeTime);
        if (engine::Time::deltaTime() > 0.0f && !(volume.Attribute() > before)) break;
        co_await engine::NextFrame{};
    }
}

ENGINE_REGISTER_COMPONENT(AudioManager)

// --- sound events of animations ---

void AudioEventReceiver::OnAudio(engine::AudioClip* clip) {
    engine::GameObject* target = sendMessageTarget ? sendMessageTarget.get() : gameObject();
    target->SendMessage(message, clip);
}

ENGINE_MESSAGES(AudioEventReceiver, engine::Component,
                ENGINE_ANIMATION_EVENT(AudioEventReceiver, "OnAudio", OnAudio))

ENGINE_REGISTER_COMPONENT(AudioEventReceiver)

} // namespace game
