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

void AnimationSystem::Add(Animator* a) {
    Left();
    a->registration_ = ++nextRegistration_;
    if (a->registration_ == 0) a->registration_ = ++nextRegistration_;
    animators_.push_back({Ref<Animator>(a), a->registration_});
}

void AnimationSystem::Add(Animation* a) {
    Left();
    a->registration_ = ++nextRegistration_;
    if (a->registration_ == 0) a->registration_ = ++nextRegistration_;
    animations_.push_back({Ref<Animation>(a), a->registration_});
}

void AnimationSystem::AfterUpdate(float deltaTime) {
    const float unscaled = Time::unscaledDeltaTime();
    const uint64_t leavesBefore = leaves_;
    bool stale = false;
    // Components enabled during the pass are stepped from the next frame.
    const size_t animators = animators_.size();
    for (size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i].target.get();
        if (!a || a->registration_ != animators_[i].registration) {
            stale = true;
            continue;
        }
        a->Step(a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
    }
    const size_t animations = animations_.size();
    for (size_t i = 0; i < animations; ++i) {
        Animation* a = animations_[i].target.get();
        if (!a || a->registration_ != animations_[i].registration) {
            stale = true;
            continue;
        }
        a->Step(deltaTime);
    }
    // Every entry was live when stepped and none can have gone since.
    if (!stale && leaves_ == leavesBefore) return;
    // Drops entries whose component was freed or left (disabled) since it was listed.
    std::erase_if(animators_, [](const Entry<Animator>& e) {
        return !e.target || e.target->registration_ != e.registration;
    });
    std::erase_if(animations_, [](const Entry<Animation>& e) {
        return !e.target || e.target->registration_ != e.registration;
    });
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const auto& e) {
        return e.target && e.target->registration_ == e.registration;
    }));
}

size_t AnimationSystem::animationCount() const {
    return static_cast<size_t>(std::count_if(animations_.begin(), animations_.end(), [](const auto& e) {
        return e.target && e.target->registration_ == e.registration;
    }));
}

} // namespace engine
