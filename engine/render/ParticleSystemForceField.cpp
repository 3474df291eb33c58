/*
 * Bends particle velocities towards nearby field centres and slows them by drag. OnEnable and
 * OnDisable keep one shared list of fields, and ApplyTo reads it for a single system. It first
 * reduces the fields that apply to plain numbers, then copies the particles out, changes their
 * velocities in world space and writes them back. Positions are left as they were.
 */
#include "engine/render/ParticleSystemForceField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystemForceField)

namespace {
// The enabled fields, in the order they were enabled (their sum is taken in that order).
std::vector<Ref<ParticleSystemForceField>>& Enabled() {
    static std::vector<Ref<ParticleSystemForceField>> fields;
    return fields;
}

// One field as a step needs it: world centre, squared range, and gravity and drag already times
// the system's multiplier.
struct Reach {
    Vector3 centre;
    float range2 = 0.0f;
    float gravity = 0.0f;
    float drag = 0.0f;
};
} // namespace

void ParticleSystemForceField::OnEnable() {
    // Fields freed without being disabled (a scene torn down) leave empty handles.
    std::erase_if(Enabled(), [](const Ref<ParticleSystemForceField>& f) { return !f; });
    Enabled().emplace_back(this);
}

void ParticleSystemForceField::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<ParticleSystemForceField>& f) { return !f || f.get() == this; });
}

void ParticleSystemForceField::ApplyTo(ParticleSystem& system, float deltaTime) {
    if (!system.externalForces.enabled || system.isPaused() || system.particleCount() == 0) return;
    const float dt = deltaTime * system.main.simulationSpeed;
    // The negated test also turns away a NaN step, which dt <= 0 would let through.
    if (!(dt > 0.0f) || Enabled().empty()) return;
    // Kept between steps, so a steady pull allocates nothing.
    thread_local std::vector<Reach> reach;
    thread_local std::vector<ParticleSystem::Particle> buffer;
    reach.clear();
    const float multiplier = system.externalForces.multiplier;
    for (const Ref<ParticleSystemForceField>& f : Enabled()) {
        const ParticleSystemForceField* field = f.get();
        if (!field || !field->isActiveAndEnabled()) continue;
        // Layer 3 tests bit 3 of the mask.
        if (!((static_cast<unsigned>(system.externalForces.influenceMask) >> field->gameObject()->layer) & 1u)) continue;
        const Transform* t = field->transform();
        const Vector3 scale = t->lossyScale();
        const float range =
            field->endRange * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        reach.push_back({t->position(), range * range, field->gravity * multiplier, field->drag * multiplier});
    }
    if (reach.empty()) return;

    const bool local = system.simulatesLocally();
    const Matrix4x4 toWorld = local ? system.transform()->localToWorldMatrix() : Matrix4x4::identity;
    const Matrix4x4 toLocal = local ? system.transform()->worldToLocalMatrix() : Matrix4x4::identity;
    buffer.resize(static_cast<size_t>(system.particleCount()));
    const int n = system.GetParticles(buffer);
    for (int i = 0; i < n; ++i) {
        ParticleSystem::Particle& p = buffer[static_cast<size_t>(i)];
        const Vector3 at = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        Vector3 velocity = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
        Vector3 pull;
        float drag = 0.0f;
        for (const Reach& r : reach) {
            const Vector3 toCentre = r.centre - at;
            const float d2 = toCentre.sqrMagnitude();
            if (d2 > r.range2) continue;
            drag += r.drag;
            // Dividing by the distance leaves a pull of length gravity: offset (3, 0, 4) with
            // gravity 10 gives (6, 0, 8). At the centre there is no direction to pull in, so only
            // drag acts.
            if (d2 > 1e-12f) pull = pull + toCentre * (r.gravity / std::sqrt(d2));
        }
        // Drag scales the sum, so it damps this step's pull too. With drag 3 and dt 0.5 the factor
        // would be -0.5; the clamp stops the particle instead of reversing it.
        velocity = (velocity + pull * dt) * std::max(0.0f, 1.0f - drag * dt);
        p.velocity = local ? toLocal.MultiplyVector(velocity) : velocity;
    }
    system.SetParticles(buffer, n);
}

} // namespace engine
