#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine::testing_support {

// A still, silent system: no rate, no shape, long-lived particles, world
// space, not playing; tests add the particles they need.
inline ParticleSystem* MakeStillParticleSystem(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // undo play-on-awake
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->main.startLifetime = 10.0f;
    ps->main.startSpeed = 0.0f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0.0f;
    ps->shape.enabled = false;
    return ps;
}

} // namespace engine::testing_support
