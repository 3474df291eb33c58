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
    // A list of players in the order they were enabled: the entries, read
    // through their handles, and beside them the players' own pointers,
    // which a pass reads alone while nothing has left since every entry was
    // last known live.
    template <class T>
    struct List {
        std::vector<Entry<T>> entries;
        std::vector<T*> players;
    };
    template <class T>
    void Add(List<T>& list, T* a);
    // Steps the entries listed before the pass; false when one was stale.
    template <class T, class StepFn>
    bool StepAll(List<T>& list, StepFn&& step) const;
    template <class T>
    static void Sweep(List<T>& list);
    void Add(Animator* a);
    void Add(Animation* a);
    // Counts what can make a listed entry stale (a player disabled, freed or
    // listed again), so a pass that saw none keeps its lists without a sweep.
    static void Left() { ++leaves_; }
    static inline uint64_t leaves_ = 0;

    List<Animator> animators_;
    List<Animation> animations_;
    uint32_t nextRegistration_ = 0;
    // leaves_ when every listed entry was last known live (none yet).
    uint64_t liveAt_ = UINT64_MAX;
};

} // namespace engine
