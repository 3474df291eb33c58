#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/GameUI.h"

namespace game {

// The result screen's parts as its template holds them; the interface takes
// them when it binds its screens.
class GameResultScreen : public engine::Component {
public:
    GameUI::ResultUI ui;
    template <class V>
    void Fields(V& v) {
        ui.Fields(v);
    }
};

// The clear screen's parts as its template holds them.
class GameClearScreen : public engine::Component {
public:
    GameUI::ClearUI ui;
    template <class V>
    void Fields(V& v) {
        ui.Fields(v);
    }
};

} // namespace game
