#pragma once

namespace engine {

// The clocks of the frame loop. Scaled time stops under time scale 0; the
// unscaled clocks keep running. Read through the running Application.
class Time {
public:
    static float time();
    static float deltaTime();           // the fixed delta inside a physics step
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static float fixedUnscaledDeltaTime();
    static void SetFixedDeltaTime(float value);
    static float timeScale();
    static void SetTimeScale(float value);
    static int frameCount();
    static float realtimeSinceStartup();
    static float timeSinceLevelLoad();
    static float maximumDeltaTime();
    static bool inFixedTimeStep();
};

} // namespace engine
