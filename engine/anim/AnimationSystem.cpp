#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem* AnimationSystem::Current() {
    Application* app = Application::Current();
    if (!app || !app->survivorScene()) return nullptr;
    return &app->survivorScene()->GetOrAddSystem<AnimationSystem>();
}

template <class T>
void AnimationSystem::Add(List<T>& list, T* a) {
    Left();
    a->registration_ = ++nextRegistration_;
    if (a->registration_ == 0) a->registration_ = ++nextRegistration_;
    list.entries.push_back({Ref<T>(a), a->registration_});
    list.players.push_back(a);
}

void AnimationSystem::Add(Animator* a) { Add(animators_, a); }
void AnimationSystem::Add(Animation* a) { Add(animations_, a); }

template <class T, class StepFn>
bool AnimationSystem::StepAll(List<T>& list, StepFn&& step) const {
    // Players enabled during the pass are stepped from the next frame.
    const size_t count = list.entries.size();
    size_t i = 0;
    // Nothing left since every entry was last known live: each pointer is
    // a live player under its own registration, no handle to read. A step
    // that makes anything leave sends the rest to the checked walk.
    for (; i < count && leaves_ == liveAt_; ++i) step(list.players[i]);
    bool stale = false;
    for (; i < count; ++i) {
        T* a = list.entries[i].target.get();
        if (!a || a->registration_ != list.entries[i].registration) {
            stale = true;
            continue;
        }
        step(a);
    }
    return !stale;
}

template <class T>
void AnimationSystem::Sweep(List<T>& list) {
    // Drops entries whose component was freed or left (disabled) since it
    // was listed; the pointers go with their entries.
    size_t kept = 0;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const Entry<T>& e = list.entries[i];
        if (!e.target || e.target->registration_ != e.registration) continue;
        if (kept != i) {
            list.entries[kept] = std::move(list.entries[i]);
            list.players[kept] = list.players[i];
        }
        ++kept;
    }
    list.entries.resize(kept);
    list.players.resize(kept);
}

void AnimationSystem::AfterUpdate(float deltaTime) {
    const float unscaled = Time::unscaledDeltaTime();
    const uint64_t leavesBefore = leaves_;
    bool live = StepAll(animators_, [&](Animator* a) {
        a->Step(a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
    });
    live = StepAll(animations_, [&](Animation* a) { a->Step(deltaTime); }) && live;
    // Every entry was live when stepped and none can have gone since.
    if (!live || leaves_ != leavesBefore) {
        Sweep(animators_);
        Sweep(animations_);
    }
    liveAt_ = leaves_;
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.entries.begin(), animators_.entries.end(), [](const auto& e) {
        return e.target && e.target->registration_ == e.registration;
    }));
}

size_t AnimationSystem::animationCount() const {
    return static_cast<size_t>(std::count_if(animations_.entries.begin(), animations_.entries.end(), [](const auto& e) {
        return e.target && e.target->registration_ == e.registration;
    }));
}

} // namespace engine
