/*
 * Every late update works out the target's visibility afresh from the animator's bool and the
 * state its layer is in, and nothing is remembered between frames.
 */
#include "game/ui/hud/AnimatorShows.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace game {

bool AnimatorShows::Showing() const {
    const engine::Animator* a = animator.get();
    if (!a) return false;
    if (!parameter.empty() && a->GetBool(parameter)) return true;
    // The layer is range-checked before it is queried, so an unsuitable index reads as not
    // showing.
    return !state.empty() && layer >= 0 && layer < a->layerCount() && a->GetCurrentAnimatorStateInfo(layer).IsName(state);
}

void AnimatorShows::LateUpdate() {
    engine::GameObject* shown = target.get();
    if (!shown) return;
    const bool on = Showing();
    if (shown->activeSelf() != on) shown->SetActive(on);
}

ENGINE_REGISTER_COMPONENT(AnimatorShows)

} // namespace game
