/*
 * Advances the playing sources by unscaled time once per frame, matching each source to its list
 * entry by a registration number, so an entry whose source is gone or carries another number is
 * skipped and then erased.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem* AudioSystem::Current() {
    Application* app = Application::Current();
    if (!app || !app->survivorScene()) return nullptr;
    return &app->survivorScene()->GetOrAddSystem<AudioSystem>();
}

void AudioSystem::Add(AudioSource* source) {
    source->registration_ = ++nextRegistration_;
    // Zero marks a source as not playing, so a counter that wraps skips it.
    if (source->registration_ == 0) source->registration_ = ++nextRegistration_;
    playing_.push_back({Ref<AudioSource>(source), source->registration_});
}

void AudioSystem::AfterUpdate(float) {
    // Sound runs on the device's clock, not the game's.
    const float seconds = Time::unscaledDeltaTime();
    // An entry appended during the loop waits for the next frame.
    const size_t count = playing_.size();
    for (size_t i = 0; i < count; ++i) {
        AudioSource* s = playing_[i].source.get();
        if (!s || s->registration_ != playing_[i].registration) continue;
        if (!s->Advance(seconds)) s->registration_ = 0;
    }
    std::erase_if(playing_, [](const Entry& e) { return !e.source || e.source->registration_ != e.registration; });
}

} // namespace engine
