/*
 * Eases the object's x towards its target's on each fixed step; without a target the object stays
 * put.
 */
#include "game/common/TargetFollow.h"

#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void TargetFollow::FixedUpdate() {
    engine::Transform* target = targetToFollow.get();
    if (!target) return;
    engine::Transform* t = transform();
    const engine::Vector3 at = t->position();
    // The goal reuses the object's own y and z, leaving only x a distance to close.
    const engine::Vector3 goal(target->position().x, at.y, at.z);
    t->SetPosition(engine::Vector3::SmoothDamp(at, goal, velocity, dampTime, std::numeric_limits<float>::infinity(),
                                               engine::Time::deltaTime()));
}

ENGINE_REGISTER_COMPONENT(TargetFollow)

} // namespace game
