#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
} // namespace engine

namespace game {

class ShakeableTransform;

// The run's camera rig. Its animator plays the slow-motion and cut-scene
// clips and drives timeScale, which the rig hands to the engine each frame:
// the camera owns the game's time scale.
class CameraController : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<ShakeableTransform> shake;  // the rig's shaker; none in scenes without one
    float timeScale = 1.0f;

    void Awake() override;
    void LateUpdate() override;
};

} // namespace game
