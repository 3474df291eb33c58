#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace game {

// Shows its target while an animator's bool is on or while one of its
// layers plays a state: how the interface's panels follow their animator
// flags and timed states, the clips carrying no curves.
class AnimatorShows : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::GameObject> target;
    std::string parameter;  // a bool; none when empty
    int32_t layer = 0;
    std::string state;      // none when empty

    bool Showing() const;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("animator", animator);
        v("target", target);
        v("parameter", parameter);
        v("layer", layer);
        v("state", state);
    }
};

} // namespace game
