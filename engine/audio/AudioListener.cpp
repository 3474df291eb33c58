/*
 * Forwards the listener's volume and pause to the current AudioSystem, so the values are shared
 * and not held per component. With no system the getters give 1 and false, and the setters drop
 * the value.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    const AudioSystem* system = AudioSystem::Current();
    return system ? system->listenerVolume : 1.0f;
}

void AudioListener::SetVolume(float value) {
    if (AudioSystem* system = AudioSystem::Current()) system->listenerVolume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    const AudioSystem* system = AudioSystem::Current();
    return system && system->listenerPause;
}

void AudioListener::SetPause(bool value) {
    if (AudioSystem* system = AudioSystem::Current()) system->listenerPause = value;
}

ENGINE_REGISTER_COMPONENT(AudioListener)

} // namespace engine
