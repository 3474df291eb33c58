#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

// An effect that flies to a target on an eased path: each frame covers the
// fraction t^4 of what is left, so it starts slowly and closes in fast.
class CurveEffect : public engine::Component {
public:
    engine::Event<> onDestroyEvent;
    float time = 2.0f;
    engine::Vector3 start;
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{0.0f, 0.0f, -10.0f};
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool destroyed = false;
    engine::Ref<engine::ParticleSystem> ps;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("offset", offset);
    }

    void Play(const engine::Vector3& from, engine::Transform* to);
    void Update() override;
    void OnDisable() override;
};

} // namespace game
