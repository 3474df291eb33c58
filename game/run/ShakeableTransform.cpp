/*
 * Callers raise one trauma value, and each frame turns it into a noisy local offset and turn, then
 * lowers it. The presets first swap the shape of the shake, then add their stress through the same
 * clamped sum. The pose is overwritten on each update, so nothing else can keep a local pose on
 * this transform.
 */
#include "game/run/ShakeableTransform.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"

namespace game {

void ShakeableTransform::Awake() { seed = engine::Random::value(); }

void ShakeableTransform::Update() {
    // An exponent below one keeps a fading shake strong: at 0.5, trauma 0.25 still gives half the
    // reach. At zero trauma the scale is 0 and the transform rests at its local origin.
    const float s = std::pow(trauma, traumaExponent);
    const float t = engine::Time::time() * frequency;
    // Maps noise of about 0 to 1 onto -1 to 1. Each axis passes its own offset, so the axes don't
    // move in step.
    const auto wave = [this, t](float offset) { return 2.0f * engine::Mathf::PerlinNoise(seed + offset, t) - 1.0f; };
    engine::Transform* self = transform();
    self->SetLocalPosition(engine::Vector3(maximumTranslationShake.x * wave(0.0f),
                                           maximumTranslationShake.y * wave(1.0f),
                                           maximumTranslationShake.z * wave(2.0f)) *
                           s);
    self->SetLocalRotation(engine::Quaternion::Euler(engine::Vector3(maximumAngularShake.x * wave(3.0f),
                                                                     maximumAngularShake.y * wave(4.0f),
                                                                     maximumAngularShake.z * wave(5.0f)) *
                                                     s));
    // Worn off after the pose is set, so new stress shows once at full strength. At a recovery
    // speed of 2, full trauma lasts half a second.
    trauma = engine::Mathf::Clamp01(trauma - recoverySpeed * engine::Time::deltaTime());
}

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

void ShakeSource::OnEnable() {
    const GameManager* run = GameManager::instance();
    const CameraController* camera = run ? run->camera.get() : nullptr;
    // Without a run, a camera or a shake node, the effect appears with no shake.
    if (ShakeableTransform* target = camera ? camera->shake.get() : nullptr) target->ShakeSkill(shake);
}

ENGINE_REGISTER_COMPONENT(ShakeableTransform)
ENGINE_REGISTER_COMPONENT(ShakeSource)

} // namespace game
