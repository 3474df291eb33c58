/*
 * Answers clock queries from the running Application's clock_ and holds no state of its own. The
 * setters write into that same clock, so later reads see the new scale or step. time() and
 * deltaTime() switch to the fixed clock while inFixedStep is set; the other time readings do not.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Application.h"

namespace engine {
namespace {
Application& App() { return Application::Get(); }
} // namespace

// Inside a physics step the engine reports the step's clock and delta.
float Time::time() {
    const auto& c = App().clock_;
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::deltaTime() {
    const auto& c = App().clock_;
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(App().clock_.unscaledTime); }
float Time::unscaledDeltaTime() { return App().clock_.unscaledDeltaTime; }
float Time::fixedTime() { return static_cast<float>(App().clock_.fixedTime); }
float Time::fixedDeltaTime() { return App().clock_.fixedDeltaTime; }
float Time::fixedUnscaledDeltaTime() {
    const auto& c = App().clock_;
    // A step of 0.02 at scale 0.5 spans 0.04 unscaled seconds; scale 0 skips the division and
    // gives the plain step.
    return c.timeScale > 0 ? c.fixedDeltaTime / c.timeScale : c.fixedDeltaTime;
}
// A request of 0 becomes 0.0001, so the step stays above zero.
void Time::SetFixedDeltaTime(float value) { App().clock_.fixedDeltaTime = std::max(value, 0.0001f); }
float Time::timeScale() { return App().clock_.timeScale; }
void Time::SetTimeScale(float value) { App().clock_.timeScale = std::max(value, 0.0f); }
int Time::frameCount() { return App().clock_.frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(App().clock_.realtime); }
float Time::timeSinceLevelLoad() {
    const auto& c = App().clock_;
    return static_cast<float>(c.time - c.levelLoadTime);
}
float Time::maximumDeltaTime() { return App().clock_.maximumDeltaTime; }
bool Time::inFixedTimeStep() { return App().clock_.inFixedStep; }

} // namespace engine
