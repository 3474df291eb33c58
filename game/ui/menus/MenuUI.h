#pragma once
#include "game/common/SingletonComponent.h"

namespace game {

// The out-of-run hub. Least form: the menu music, the game day renewed when
// it shows, and the start of a normal run.
class MenuUI : public SingletonComponent<MenuUI> {
public:
    void Start() override;
    // Starts a normal run: the game scene loads under the overlay once the
    // data manager has the run save; the run's set-up lifts the overlay.
    void OnStartClick();
};

} // namespace game
