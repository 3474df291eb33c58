#pragma once
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace game {

// An animated popup that screens instantiate afresh from a template each
// time (rule explanations, notices of age rating); it destroys itself at the
// end of its hide animation.
class PopupUI : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    using Callback = std::function<void(PopupUI*)>;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> closeButton;

    // Activates, stores the callback, fires "show".
    void Show(Callback onHide = {});
    // Trigger "hide" and sound 11 (hidden at once without an animation).
    void Hide();
    // The end of the hide animation: the callback, then the popup's object is destroyed.
    void Hidden();

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("animator", animator);
        v("closeButton", closeButton);
    }

private:
    Callback onHide_;
    bool wired_ = false;
    bool hidden_ = false;
};

} // namespace game
