/*
 * Keeps the ambient light and sky-box colour in one object for the whole process, which the static
 * getters and setters share without locking.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
struct Settings {
    float ambientIntensity = 1.0f;
    Color ambientLight = Color(0.212f, 0.227f, 0.259f, 1.0f);
    Color skyboxColor = Color(0.192f, 0.302f, 0.475f, 1.0f);
};
// Built on the first call, so it is ready even for another file's static initialisers.
Settings& State() {
    static Settings settings;
    return settings;
}
} // namespace

float RenderSettings::ambientIntensity() { return State().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float value) { State().ambientIntensity = value; }
Color RenderSettings::ambientLight() { return State().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& value) { State().ambientLight = value; }
Color RenderSettings::skyboxColor() { return State().skyboxColor; }
void RenderSettings::SetSkyboxColor(const Color& value) { State().skyboxColor = value; }
// Assigning a fresh Settings restores every field's initialiser.
void RenderSettings::Reset() { State() = Settings{}; }

} // namespace engine
