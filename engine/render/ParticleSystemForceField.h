#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class ParticleSystem;

// A spherical field that pulls particles towards its centre. It acts on the
// particles of every system whose external forces are on and whose
// influenceMask holds the field's layer, inside endRange (world units, times
// the field's largest scale): gravity is the pull in units per second squared,
// drag the share of velocity lost per second while inside. Systems feel the
// enabled fields in the order they were enabled, once a step, just before
// the step moves them.
class ParticleSystemForceField : public Component {
public:
    float endRange = 1.0f;
    float gravity = 0.0f;
    float drag = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("endRange", endRange);
        v("gravity", gravity);
        v("drag", drag);
    }

    void OnEnable() override;
    void OnDisable() override;

    // Pushes the system's particles for a step of deltaTime seconds of
    // scaled time (its simulation speed applied here); nothing when its
    // external forces are off, it is paused or no field reaches it.
    static void ApplyTo(ParticleSystem& system, float deltaTime);
};

} // namespace engine
