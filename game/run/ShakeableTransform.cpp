#include "game/run/ShakeableTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"

namespace game {

void ShakeableTransform::InduceStress(float stress) { trauma = engine::Mathf::Clamp01(trauma + stress); }

// The three presets share everything but the reach of the offset.
void ShakeableTransform::SetShape(float translation, float exponent) {
    maximumTranslationShake = engine::Vector3(translation, translation, translation);
    maximumAngularShake = engine::Vector3(0.0f, 0.0f, 0.0f);
    frequency = 20.0f;
    traumaExponent = exponent;
    recoverySpeed = 2.0f;
}

void ShakeableTransform::ShakeSkill(float stress) {
    SetShape(5.0f, 0.5f);
    InduceStress(stress);
}

void ShakeableTransform::ShakePlayerHurt(float stress) {
    SetShape(5.0f, 0.5f);
    InduceStress(stress);
}

void ShakeableTransform::ShakeBossDead() {
    SetShape(10.0f, 0.5f);
    InduceStress(1.0f);
}

ENGINE_REGISTER_COMPONENT(ShakeableTransform)

} // namespace game
