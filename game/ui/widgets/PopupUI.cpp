/*
 * Runs a popup's single life: Show wires and opens it, Hide starts the closing animation, and
 * Hidden reports to the caller and destroys the object.
 */
#include "game/ui/widgets/PopupUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

void PopupUI::Show(Callback onHide) {
    if (!wired_) {
        wired_ = true;
        if (engine::Button* b = closeButton.get()) b->onClick.AddListener(this, &PopupUI::Hide);
    }
    gameObject()->SetActive(true);
    onHide_ = std::move(onHide);
    FireTrigger(animator.get(), "show");
}

void PopupUI::Hide() {
    PlayUISound(11);
    if (!FireTrigger(animator.get(), "hide")) Hidden();
}

void PopupUI::Hidden() {
    if (hidden_) return;
    // Set before the callback runs, so a Hidden call from inside it returns at once; the callback
    // still receives a popup not yet destroyed.
    hidden_ = true;
    if (auto callback = std::exchange(onHide_, {})) callback(this);
    engine::Destroy(gameObject());
}

ENGINE_MESSAGES(PopupUI, engine::Component, ENGINE_RECEIVER(PopupUI, "Hidden", Hidden))
ENGINE_REGISTER_COMPONENT(PopupUI)

} // namespace game
