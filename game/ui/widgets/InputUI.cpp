/*
 * Runs one shared dialog in which a string is edited and then confirmed or cancelled. Show fills
 * the title, field and callbacks; the button handlers pass the dialog and its current text to the
 * stored callback, and Hide drops both callbacks. A Show while the dialog is open replaces the
 * text and callbacks of the earlier request.
 */
#include "game/ui/widgets/InputUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

InputUI* InputUI::NewInstance() {
    if (InputUI* live = instance()) return live;
    if (InputUI* made = MakeScreen<InputUI>(&GameSetting::UISetting::inputUI, "inputUI", "InputUI", [](const InputUI& d) {
            return std::vector<std::pair<const char*, bool>>{{"title", d.titleLabel.get() != nullptr},
                                                             {"content", d.content.get() != nullptr},
                                                             {"confirmButton", d.confirmButton.get() != nullptr}};
        }))
        return made;
    return SingletonComponent<InputUI>::NewInstance();
}

void InputUI::Show(const std::string& title, const std::string& content, Callback onConfirm, Callback onCancel) {
    InputUI* dialog = NewInstance();
    if (!dialog) return;
    // Listeners are added once per instance; they call the handlers, which look up the callbacks
    // at click time, so a later Show needs no new wiring.
    if (!dialog->wired_) {
        dialog->wired_ = true;
        if (engine::Button* b = dialog->confirmButton.get()) b->onClick.AddListener(dialog, &InputUI::OnConfirmClick);
        if (engine::Button* b = dialog->cancelButton.get()) b->onClick.AddListener(dialog, &InputUI::OnCancelClick);
    }
    dialog->shown_ = true;
    if (dialog->gameObject()->name != "Singleton") dialog->gameObject()->SetActive(true);
    if (engine::Text* t = dialog->titleLabel.get()) t->SetText(title);
    if (engine::InputField* field = dialog->content.get()) field->SetTextWithoutNotify(content);
    dialog->pending_ = content;
    dialog->onConfirm_ = std::move(onConfirm);
    dialog->onCancel_ = std::move(onCancel);
}

std::string InputUI::text() const {
    // The field comes first so that edits are seen; pending_ stays what Show was given.
    if (const engine::InputField* field = content.get()) return field->text();
    return pending_;
}

void InputUI::OnConfirmClick() {
    if (!onConfirm_) {
        Hide();
        return;
    }
    Callback callback = onConfirm_;  // the callback may hide, which drops the stored one
    callback(this, text());
    // If the callback hides the dialog, sound 11 from Hide is requested before this one.
    PlayUISound(10);
}

void InputUI::OnCancelClick() {
    if (!onCancel_) {
        Hide();
        return;
    }
    // Copied because Hide empties onCancel_, which would destroy the function while it is still
    // running.
    Callback callback = onCancel_;
    callback(this, text());
}

void InputUI::Hide() {
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    onConfirm_ = {};
    onCancel_ = {};
    PlayUISound(11);
}

ENGINE_REGISTER_COMPONENT(InputUI)

} // namespace game
