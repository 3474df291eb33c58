#pragma once
#include "engine/core/Component.h"
#include "game/ui/menus/MenuUI.h"

namespace game {

// The bed view's layout: its parts, bound into the hub, and the countdown
// to the next sleep summary, redrawn each frame while the view shows.
class MenuSleepViewParts : public engine::Component {
public:
    MenuUI::SleepView view;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        view.Fields(v);
    }
};

// The simulated-battle view's layout: its parts, bound into the hub.
class MenuSimulateBattleViewParts : public engine::Component {
public:
    MenuUI::SimulateBattleView view;

    template <class V>
    void Fields(V& v) {
        view.Fields(v);
    }
};

} // namespace game
