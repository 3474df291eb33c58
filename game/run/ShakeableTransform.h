#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

// A trauma-based shake on a transform of the camera rig or of the interface.
// Trauma stays within 0 .. 1; callers add to it and the shake follows from it.
// The per-frame noise that moves the transform comes with the camera rig; for
// now the component keeps the trauma and the shape its callers set.
class ShakeableTransform : public engine::Component {
public:
    engine::Vector3 maximumTranslationShake{1.0f, 1.0f, 1.0f};
    engine::Vector3 maximumAngularShake{15.0f, 15.0f, 15.0f};
    float frequency = 25.0f;
    float traumaExponent = 1.0f;
    float recoverySpeed = 1.0f;
    float trauma = 0.0f;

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

} // namespace game
