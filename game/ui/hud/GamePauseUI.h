#pragma once
#include "game/common/SingletonComponent.h"

namespace game {

// The in-run pause panel. Least form: opening it stops game time; its
// settings rows and buttons come with the interface.
class GamePauseUI : public SingletonComponent<GamePauseUI> {
public:
    bool shown = false;
    // Interface sound 10, game time paused.
    void Show();
    void Hide(bool instant);
};

} // namespace game
