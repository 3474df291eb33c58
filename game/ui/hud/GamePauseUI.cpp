/*
 * Opens and closes the pause panel and keeps its toggles in step with the stored configuration.
 * Show wires the listeners on first use, pauses the run and refreshes the widgets; Hide resumes
 * it. A toggle change is written to the configuration, read back by Refresh and then passed to the
 * run. The run and the configuration may each be missing, and the steps that need them are then
 * skipped or fall back to defaults.
 */
#include "game/ui/hud/GamePauseUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void SetOn(const engine::Ref<engine::Toggle>& toggle, bool on) {
    // Refresh runs inside the toggle handlers, so a notifying set here could call those handlers
    // again.
    if (engine::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(on);
}

// Null until both the manager and its data exist. The pointer leads into the manager's own data,
// so a write through it changes the shared configuration.
ConfigData* Config() {
    DataManager* data = DataManager::instance();
    return data && data->data ? &data->data->config : nullptr;
}

} // namespace

GameManager* GamePauseUI::Run() const {
    // A game manager wired to the field wins over the singleton.
    if (GameManager* set = game.get()) return set;
    return GameManager::instance();
}

void GamePauseUI::Bind() {
    if (bound_) return;
    // Show calls this on every opening; without the flag each opening would add another set of
    // listeners, and one tap would play its sound and act several times.
    bound_ = true;
    if (engine::Toggle* t = sound.get()) t->onValueChanged.AddListener([this](bool on) { OnSoundValueChanges(on); });
    if (engine::Toggle* t = fixJoystick.get())
        t->onValueChanged.AddListener([this](bool on) { OnFixJoystickValueChanges(on); });
    if (engine::Toggle* t = independentInteractiveButton.get())
        t->onValueChanged.AddListener([this](bool on) { OnIndependentInteractiveButtonValueChanges(on); });
    WireButton(saveButton, [] {
        if (GameUI* ui = GameUI::instance()) ui->OnSaveAndReturnButtonClick();
    });
    WireButton(backButton, [] {
        if (GameUI* ui = GameUI::instance()) ui->OnReturnButtonClick();
    });
    WireButton(resumeButton, [this] { Hide(false); });
}

void GamePauseUI::Show() {
    Bind();
    shown = true;
    gameObject()->SetActive(true);
    PlayUISound(10);
    if (GameManager* run = Run()) run->PauseTime();
    Refresh();
}

void GamePauseUI::Hide(bool instant) {
    shown = false;
    // The least panel lives on the object of the singletons: only a panel of its own hides.
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
    if (GameManager* run = Run()) run->ResumeTime(instant);
}

void GamePauseUI::Refresh() {
    GameManager* run = Run();
    const GameData::Save* save = run ? run->save.get() : nullptr;
    // Without a save, or with mode 0 or below, the three setting rows stay hidden.
    const bool rows = save && save->mode > 0;
    SetShown(soundGO, rows);
    SetShown(fixJoystickGO, rows);
    SetShown(independentInteractiveButtonGO, rows);
    const ConfigData* config = Config();
    // With no configuration, sound reads as on and the other two as off.
    SetOn(sound, !config || config->sound);
    SetOn(fixJoystick, config && config->fixMovementJoystick);
    SetOn(independentInteractiveButton, config && config->independentInteractiveButton);
    // Exactly one of the two leave buttons is meant to show: with 2 saves left it is the save
    // button, with the text given "2"; with 0, or no save at all, it is the back button.
    const int32_t saves = save ? save->saveTimes : 0;
    SetShown(saveButton, saves > 0);
    SetShown(backButton, saves <= 0);
    if (saves > 0)
        if (engine::Text* t = times.get()) t->SetText(Language::Localize("100061", {std::to_string(saves)}));
}

void GamePauseUI::OnSoundValueChanges(bool value) {
    PlayUISound(10);
    // The write must come before Refresh, which copies the configuration back into the toggle and
    // would otherwise return it to the old value.
    if (ConfigData* config = Config()) config->sound = value;
    Refresh();
    if (GameManager* run = Run()) run->OnSoundValueChanges(value);
}

void GamePauseUI::OnFixJoystickValueChanges(bool value) {
    PlayUISound(10);
    if (ConfigData* config = Config()) config->fixMovementJoystick = value;
    Refresh();
    if (GameManager* run = Run()) run->OnFixJoystickValueChanges(value);
}

void GamePauseUI::OnIndependentInteractiveButtonValueChanges(bool value) {
    PlayUISound(10);
    if (ConfigData* config = Config()) config->independentInteractiveButton = value;
    Refresh();
    if (GameManager* run = Run()) run->OnIndependentInteractiveButtonValueChanges(value);
}

ENGINE_REGISTER_COMPONENT(GamePauseUI)

} // namespace game
