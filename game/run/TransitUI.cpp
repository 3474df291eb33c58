/*
 * A request moves the overlay from covering to covered, where its step runs, then to uncovering
 * and back to idle. Animation events drive these moves, or Update does when no animator controller
 * is set. Requests made meanwhile wait in a queue, and one is started each time the overlay has
 * uncovered.
 */
#include "game/run/TransitUI.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/settings/GameSetting.h"

namespace game {

void TransitUI::Transit(Callback step) {
    TransitUI* overlay = instance();
    if (!overlay) {
        const auto setting = GameSetting::instance();
        const auto made = setting ? setting->uiSetting.transitUI.shared() : nullptr;
        if (made) engine::Instantiate(*made, nullptr, false);
        overlay = instance();
        // Reached when there is no template or it brought no instance; the bare overlay has no
        // animator and steps by frames.
        if (!overlay) overlay = engine::GameObject::Create("TransitUI")->AddComponent<TransitUI>();
    } else if (overlay->gameObject()->activeInHierarchy() && overlay->phase_ != Phase::Idle) {
        overlay->queued.push_back(std::move(step));
        return;
    }
    overlay->Begin(std::move(step));
}

void TransitUI::Transit(const std::function<void()>& action) {
    Transit(Callback([action] {
        if (action) action();
        return true;
    }));
}

void TransitUI::Begin(Callback step) {
    gameObject()->SetActive(true);
    onTransit = std::move(step);
    phase_ = Phase::Covering;
}

bool TransitUI::Animated() const { return animator && animator->runtimeAnimatorController(); }

void TransitUI::Update() {
    if (Animated()) return;
    if (phase_ == Phase::Covering) OnTransit();
    else if (phase_ == Phase::Uncovering) TransitDone();
}

void TransitUI::OnTransit() {
    // A repeated event finds another phase and can't run the step twice.
    if (phase_ != Phase::Covering) return;
    phase_ = Phase::Covered;
    if (!onTransit) {
        Done();
        return;
    }
    const Callback step = std::move(onTransit);
    // A moved-from function has an unspecified state, so it is emptied explicitly.
    onTransit = nullptr;
    // A step that returns false leaves the screen covered until Done is called. The phase is
    // already Covered here, so a step may call Done itself, and a second call is ignored.
    if (step()) Done();
}

void TransitUI::Done() {
    if (phase_ != Phase::Covered) return;
    phase_ = Phase::Uncovering;
    if (Animated()) animator->SetTrigger("done");
}

void TransitUI::TransitDone() {
    phase_ = Phase::Idle;
    if (!queued.empty()) {
        Callback next = std::move(queued.front());
        queued.pop_front();
        Begin(std::move(next));
        return;
    }
    gameObject()->SetActive(false);
}

ENGINE_MESSAGES(TransitUI, engine::Component, ENGINE_RECEIVER(TransitUI, "OnTransit", OnTransit),
                ENGINE_RECEIVER(TransitUI, "TransitDone", TransitDone))

ENGINE_REGISTER_COMPONENT(TransitUI)

} // namespace game
