/*
 * Shows two control settings as toggles and passes each change to DataManager. Show finds or
 * creates the screen, wires its listeners, activates it and then fills it in. A toggled value goes
 * to a DataManager setter, whose callback runs Refresh, so the toggles follow the config data
 * rather than their own state. Start refreshes again once the login call answers.
 */
#include "game/ui/menus/ConfigControlUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

ConfigControlUI* ConfigControlUI::Show() {
    ConfigControlUI* screen = instance();
    if (!screen)
        screen = MakeScreen<ConfigControlUI>(
            &GameSetting::UISetting::cfgControlUI, "cfgControlUI", "ConfigControlUI", [](const ConfigControlUI& c) {
                return std::vector<std::pair<const char*, bool>>{
                    {"fixJoystick", c.fixJoystick.get() != nullptr},
                    {"independentInteractiveButton", c.independentInteractiveButton.get() != nullptr}};
            });
    if (!screen) screen = NewInstance();
    screen->Wire();
    // An object named "Singleton" keeps its active state, here and in Hide.
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    screen->Refresh();
    return screen;
}

void ConfigControlUI::Wire() {
    // Show calls this every time; adding the listeners twice would save and sound twice per
    // toggle.
    if (wired_) return;
    wired_ = true;
    if (engine::Toggle* t = fixJoystick.get())
        t->onValueChanged.AddListener([this](bool v) { OnFixJoystickValueChanges(v); });
    if (engine::Toggle* t = independentInteractiveButton.get())
        t->onValueChanged.AddListener([this](bool v) { OnIndependentInteractiveButtonValueChanges(v); });
    WireButton(closeBtn, [this] { Hide(); });
}

void ConfigControlUI::OnEnable() { data = DataManager::NewInstance(); }

void ConfigControlUI::Start() {
    if (!data) data = DataManager::NewInstance();
    // The callback ignores the login result and looks the screen up again instead of capturing
    // this, since the screen may be gone by then.
    data->Login([](bool) {
        if (ConfigControlUI* screen = instance()) screen->Refresh();
    });
}

void ConfigControlUI::Refresh() {
    if (!data) data = DataManager::NewInstance();
    const ConfigData& config = data->data->config;
    // Setting the toggle with notification would run its listener, which plays a sound, saves and
    // leads back to Refresh.
    if (engine::Toggle* t = fixJoystick.get()) t->SetIsOnWithoutNotify(config.fixMovementJoystick);
    if (engine::Toggle* t = independentInteractiveButton.get())
        t->SetIsOnWithoutNotify(config.independentInteractiveButton);
}

void ConfigControlUI::Hide() {
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
}

void ConfigControlUI::OnFixJoystickValueChanges(bool value) {
    PlayUISound(10);
    DataManager::NewInstance()->SetFixMovementJoystick(value, [] {
        if (ConfigControlUI* screen = instance()) screen->Refresh();
    });
}

void ConfigControlUI::OnIndependentInteractiveButtonValueChanges(bool value) {
    PlayUISound(10);
    DataManager::NewInstance()->SetIndependentInteractiveButton(value, [] {
        if (ConfigControlUI* screen = instance()) screen->Refresh();
    });
}

ENGINE_REGISTER_COMPONENT(ConfigControlUI)

} // namespace game
