#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

// Bobs its object between heights 0.5 and 3, speed units a second along its own axes.
class Mover : public engine::Component {
public:
    float speed = 0.0f;
    engine::Vector3 MovingDirection{0.0f, 1.0f, 0.0f};

    void Update() override;
    void FixedUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("MovingDirection", MovingDirection);
    }

private:
    // The frame time smoothed over recent frames (the step moves by it, not by the fixed step).
    float smoothDelta_ = 0.0f;
};

} // namespace game
