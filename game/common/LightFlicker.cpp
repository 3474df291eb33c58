/*
 * Sets the light's intensity each frame from Perlin noise, sampled at the row drawn in Start and
 * the current game time.
 */
#include "game/common/LightFlicker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"

namespace game {

void LightFlicker::Start() { random = engine::Random::Range(0.0f, 65535.0f); }

void LightFlicker::Update() {
    engine::Light* light = GetComponent<engine::Light>();
    if (!light) return;
    const float noise = engine::Mathf::PerlinNoise(random, engine::Time::time());
    // With the default range, noise of 0.5 gives 0.25 + 0.25 * 0.5 = 0.375.
    light->SetIntensity(engine::Mathf::Lerp(minIntensity, maxIntensity, noise));
}

ENGINE_REGISTER_COMPONENT(LightFlicker)

} // namespace game
