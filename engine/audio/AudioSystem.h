#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioLog.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class AudioSource;

// The simulated mixer: advances every playing source once per frame by the
// frame's unscaled time, holds the listener's volume and pause, and keeps the
// log. One per running application, on the scene that survives loads.
class AudioSystem : public SceneSystem {
public:
    // The running application's; none when no application runs.
    static AudioSystem* Current();

    void AfterUpdate(float deltaTime) override;

    AudioLog log;
    float listenerVolume = 1.0f;
    bool listenerPause = false;

private:
    friend class AudioSource;
    struct Entry {
        Ref<AudioSource> source;
        uint32_t registration;
    };
    // Lists a source that started playing (once while it plays).
    void Add(AudioSource* source);

    std::vector<Entry> playing_;
    uint32_t nextRegistration_ = 0;
};

} // namespace engine
