/*
 * Moves an effect toward a target plus offset and finishes when it is close, the time is up or the
 * target is gone. Finishing clears the particles, tells the listeners and destroys the object a
 * second later. Play has to come before the first Update, since without a target the effect
 * finishes at once.
 */
#include "game/projectiles/CurveEffect.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void CurveEffect::Play(const engine::Vector3& from, engine::Transform* to) {
    start = from;
    target = to;
    elapsed = 0.0f;
    duration = time;
    destroyed = false;
    transform()->SetPosition(from + offset);
    ps = gameObject()->GetComponent<engine::ParticleSystem>();
}

void CurveEffect::Update() {
    if (destroyed) return;
    if (engine::Transform* const to = target.get(); to && elapsed <= duration) {
        const engine::Vector3 d = to->position() + offset - transform()->position();
        // A squared distance, so arrival means closer than about 3.16 units.
        if (d.sqrMagnitude() >= 10.0f) {
            // At half the duration t is 0.5 and the step covers 0.0625 of the remaining way.
            const float t = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
            transform()->SetPosition(transform()->position() + d * (t * t * t * t));
            elapsed += engine::Time::deltaTime();
            return;
        }
    }
    engine::Destroy(gameObject(), 1.0f);
    // The object lives on for that second; the flag keeps the event from firing again.
    destroyed = true;
    if (engine::ParticleSystem* const system = ps.get()) {
        system->Stop(true);
        system->Clear(true);
    }
    onDestroyEvent.Invoke();
}

void CurveEffect::OnDisable() { engine::Destroy(gameObject()); }

ENGINE_REGISTER_COMPONENT(CurveEffect)

} // namespace game
