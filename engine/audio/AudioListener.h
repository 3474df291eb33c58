#pragma once
#include "engine/core/Component.h"

namespace engine {

// The ears of the scene (on the camera). Its volume and pause are global, as
// the engine has them, and belong to the running application.
class AudioListener : public Component {
public:
    // 1 when no application runs; set values are kept in [0, 1].
    static float volume();
    static void SetVolume(float value);
    // While paused, sources stand still unless they ignore the listener pause.
    static bool pause();
    static void SetPause(bool value);
};

} // namespace engine
