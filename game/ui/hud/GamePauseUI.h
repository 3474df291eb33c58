#pragma once
#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
} // namespace engine

namespace game {

class GameManager;

// The in-run pause panel: opening it stops game time; it holds the sound,
// fixed-joystick and separate-interact-button settings and the
// save-and-return and give-up actions.
class GamePauseUI : public SingletonComponent<GamePauseUI> {
public:
    engine::Ref<engine::Toggle> sound, fixJoystick, independentInteractiveButton;
    engine::Ref<GameManager> game;
    engine::Ref<engine::Text> times;
    engine::Ref<engine::GameObject> soundGO, fixJoystickGO, independentInteractiveButtonGO;
    engine::Ref<engine::GameObject> saveButton, backButton;
    // The close control (resume).
    engine::Ref<engine::GameObject> resumeButton;

    bool shown = false;
    // Interface sound 10, game time paused, the rows refreshed.
    void Show();
    // Interface sound 11, game time resumed.
    void Hide(bool instant);
    void Refresh();
    void OnSoundValueChanges(bool value);
    void OnFixJoystickValueChanges(bool value);
    void OnIndependentInteractiveButtonValueChanges(bool value);
    // Wires the toggles and buttons, once.
    void Bind();

    template <class V>
    void Fields(V& v) {
        v("sound", sound);
        v("fixJoystick", fixJoystick);
        v("independentInteractiveButton", independentInteractiveButton);
        v("game", game);
        v("times", times);
        v("soundGO", soundGO);
        v("fixJoystickGO", fixJoystickGO);
        v("independentInteractiveButtonGO", independentInteractiveButtonGO);
        v("saveButton", saveButton);
        v("backButton", backButton);
        v("resumeButton", resumeButton);
    }

private:
    GameManager* Run() const;
    bool bound_ = false;
};

} // namespace game
