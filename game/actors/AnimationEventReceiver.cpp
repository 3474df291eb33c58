/*
 * Each handler passes its clip event on to the Monster that Awake looked up, and does nothing
 * while that reference is empty.
 */
#include "game/actors/AnimationEventReceiver.h"

#include "engine/anim/AnimationEvent.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/actors/Monster.h"
#include "game/settings/SkillSetting.h"

namespace game {

void AnimationEventReceiver::Awake() {
    monster = GetComponentInParent<Monster>();
}

void AnimationEventReceiver::OnEvent() {
    if (Monster* const m = monster.get()) m->Attack();
}

void AnimationEventReceiver::OnSkillEvent(Settings::SkillSetting* skill) {
    if (Monster* const m = monster.get()) m->Skill(skill);
}

void AnimationEventReceiver::OnShootEvent(engine::GameObject* bulletRoot) {
    if (Monster* const m = monster.get()) m->Shoot(bulletRoot);
}

// The quoted names are what an event is matched by, so they are separate from the C++ method names
// and must stay as the clips spell them, even if a method is renamed.
ENGINE_MESSAGES(AnimationEventReceiver, engine::Component,
                ENGINE_RECEIVER(AnimationEventReceiver, "OnEvent", OnEvent),
                ENGINE_ANIMATION_EVENT(AnimationEventReceiver, "OnSkillEvent", OnSkillEvent),
                ENGINE_ANIMATION_EVENT(AnimationEventReceiver, "OnShootEvent", OnShootEvent))

ENGINE_REGISTER_COMPONENT(AnimationEventReceiver)

} // namespace game
