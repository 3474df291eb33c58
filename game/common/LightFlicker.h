#pragma once
#include "engine/core/Component.h"

namespace game {

// A light on the same object flickers between two intensities by noise over game time.
class LightFlicker : public engine::Component {
public:
    float minIntensity = 0.25f;
    float maxIntensity = 0.5f;
    float random = 0.0f;  // the noise row, drawn at start

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("minIntensity", minIntensity);
        v("maxIntensity", maxIntensity);
        v("random", random);
    }
};

} // namespace game
