/*
 * Declares a component that trails a target's x position, with its settings and running velocity
 * passed through Fields.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace game {

// Follows its target along x only, critically damped.
class TargetFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> targetToFollow;
    float dampTime = 0.15f;
    // SmoothDamp updates this at each step and needs it again at the next, so it must persist
    // between calls.
    engine::Vector3 velocity;

    void FixedUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("targetToFollow", targetToFollow);
        v("dampTime", dampTime);
        v("velocity", velocity);
    }
};

} // namespace game
