#pragma once
#include "engine/math/Color.h"

namespace engine {

// Scene-wide lighting and clear settings, as the engine keeps them for the
// active scene. The picture clears a sky-box camera to skyboxColor.
class RenderSettings {
public:
    static float ambientIntensity();
    static void SetAmbientIntensity(float value);
    static Color ambientLight();
    static void SetAmbientLight(const Color& value);
    static Color skyboxColor();
    static void SetSkyboxColor(const Color& value);
    // Back to the defaults (tests).
    static void Reset();
};

} // namespace engine
