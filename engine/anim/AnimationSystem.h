#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Animator;
class Animation;

// Steps every enabled animator and animation player once per frame, after
// Update and the routines, in the order they were enabled. One per running
// application: it lives on the scene that survives loads, so an animated
// object kept through a scene load goes on playing.
class AnimationSystem : public SceneSystem {
public:
    // The running application's; none when no application runs.
    static AnimationSystem* Current();

    void AfterUpdate(float deltaTime) override;

    size_t animatorCount() const;
    size_t animationCount() const;

private:
    friend class Animator;
    friend class Animation;
    template <class T>
    struct Entry {
        Ref<T> target;
        uint32_t registration;
    };
    void Add(Animator* a);
    void Add(Animation* a);
    // Counts what can make a listed entry stale (a player disabled, freed or
    // listed again), so a pass that saw none keeps its lists without a sweep.
    static void Left() { ++leaves_; }
    static inline uint64_t leaves_ = 0;

    std::vector<Entry<Animator>> animators_;
    std::vector<Entry<Animation>> animations_;
    uint32_t nextRegistration_ = 0;
};

} // namespace engine
