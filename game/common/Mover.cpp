/*
 * Update smooths the frame time, and FixedUpdate moves the object by it and reverses direction
 * past a height limit.
 */
#include "game/common/Mover.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Mover::Update() {
    const float frame = engine::Time::deltaTime();
    // The first frame is taken whole; later ones close a fifth of the gap, so 0.020 followed by
    // 0.030 gives 0.022.
    smoothDelta_ = smoothDelta_ <= 0.0f ? frame : smoothDelta_ + (frame - smoothDelta_) * 0.2f;
}

void Mover::FixedUpdate() {
    // Before the first frame the step's own length stands for the frame time.
    const float delta = smoothDelta_ > 0.0f ? smoothDelta_ : engine::Time::deltaTime();
    engine::Transform* t = transform();
    t->Translate(MovingDirection * delta * speed);
    const float height = t->position().y;
    if (height > 3.0f) MovingDirection = engine::Vector3(0.0f, -1.0f, 0.0f);
    else if (height < 0.5f) MovingDirection = engine::Vector3(0.0f, 1.0f, 0.0f);
}

ENGINE_REGISTER_COMPONENT(Mover)

} // namespace game
