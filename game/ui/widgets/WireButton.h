#pragma once
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

// Adds the action to the first button on or under the control, when it has one.
inline void WireButton(const engine::Ref<engine::GameObject>& control, std::function<void()> action) {
    engine::GameObject* o = control.get();
    if (engine::Button* b = o ? o->GetComponentInChildren<engine::Button>(true) : nullptr)
        b->onClick.AddListener(std::move(action));
}

// Adds the action to the button, when there is one.
inline void WireButton(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.get()) b->onClick.AddListener(std::move(action));
}

} // namespace game
