#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "game/common/SingletonComponent.h"

namespace game {

class DataManager;

// The control settings: a fixed movement joystick and a separate interact
// button, both read by a run other than the guided one when it sets up its input.
class ConfigControlUI : public SingletonComponent<ConfigControlUI> {
public:
    engine::Ref<engine::Toggle> fixJoystick, independentInteractiveButton;
    engine::Ref<engine::GameObject> closeBtn;
    DataManager* data = nullptr;

    // Made from uiSetting.cfgControlUI on first use, then kept.
    static ConfigControlUI* Show();

    void OnEnable() override;
    void Start() override;
    void Refresh();
    void Hide();

    void OnFixJoystickValueChanges(bool value);
    void OnIndependentInteractiveButtonValueChanges(bool value);

    template <class V>
    void Fields(V& v) {
        v("fixJoystick", fixJoystick);
        v("independentInteractiveButton", independentInteractiveButton);
        v("closeBtn", closeBtn);
    }

private:
    void Wire();
    bool wired_ = false;
};

} // namespace game
