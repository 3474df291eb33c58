#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

// A trauma-based shake on a transform of the camera rig. Trauma stays within
// 0 .. 1; callers add to it, the offset and turn follow from it by noise in
// game time, and it wears off in game time, so a stopped game holds the shake.
class ShakeableTransform : public engine::Component {
public:
    engine::Vector3 maximumTranslationShake{1.0f, 1.0f, 1.0f};
    engine::Vector3 maximumAngularShake{15.0f, 15.0f, 15.0f};
    float frequency = 25.0f;
    float traumaExponent = 1.0f;
    float recoverySpeed = 1.0f;
    float trauma = 0.0f;
    float seed = 0.0f;  // the noise's offset, drawn when the shake is made

    void Awake() override;
    void Update() override;

    // Keeps the current shape.
    void InduceStress(float stress);
    // The presets replace the shape of a shake still running; trauma adds up.
    void ShakeSkill(float stress);
    void ShakePlayerHurt(float stress);
    void ShakeBossDead();

    template <class V>
    void Fields(V& v) {
        v("maximumTranslationShake", maximumTranslationShake);
        v("maximumAngularShake", maximumAngularShake);
        v("frequency", frequency);
        v("traumaExponent", traumaExponent);
        v("recoverySpeed", recoverySpeed);
    }

private:
    void SetShape(float translation, float exponent);
};

// Shakes the run's camera when its object becomes active (an explosion's
// effect, a falling rock).
class ShakeSource : public engine::Component {
public:
    float shake = 0.0f;

    void OnEnable() override;

    template <class V>
    void Fields(V& v) {
        v("shake", shake);
    }
};

} // namespace game
