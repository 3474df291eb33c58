#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
} // namespace engine

namespace game {

// Sizes an orthographic camera so that its view is targetWidth pixels wide
// at pixelsToUnits pixels per world unit, whatever the screen's aspect.
class Scale2dCamera : public engine::Component {
public:
    int32_t targetWidth = 640;
    float pixelsToUnits = 100.0f;
    engine::Ref<engine::Camera> targetCamera;

    void Awake() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("targetWidth", targetWidth);
        v("pixelsToUnits", pixelsToUnits);
        v("targetCamera", targetCamera);
    }
};

} // namespace game
