/*
 * Opens a confirm-or-cancel dialog, optionally with a line showing an amount or an icon beside the
 * confirm choice. The static Show calls all go through Open, which gets the dialog, fills in texts
 * and callbacks and fires the show trigger. The variants add their icon and number only
 * afterwards, because Open hides that line first.
 */
#include "game/ui/widgets/QuesUI.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

// The pointer to member lets one function serve each special icon; without a GameSetting instance
// the sprite is null.
std::shared_ptr<engine::Sprite> SpecialIcon(SpriteRef GameSetting::SpecialIcons::*icon) {
    auto setting = GameSetting::instance();
    return setting ? (setting->specialIcons.*icon).shared() : nullptr;
}

void SetIcon(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    // The native size comes from the sprite, so this must follow SetSprite.
    image->SetNativeSize();
}

} // namespace

QuesUI* QuesUI::NewInstance() { return MakeDialog(&GameSetting::UISetting::quesUI, "quesUI", "QuesUI"); }

QuesUI* QuesUI::Open(const std::string& title, const std::string& content, Callback onConfirm, Callback onCancel,
                     const std::string& confirm, const std::string& cancel) {
    QuesUI* dialog = NewInstance();
    if (!dialog) return nullptr;
    // The qualified name is needed because QuesUI's own static Open hides the base method, which
    // takes the texts and callbacks.
    dialog->ConfirmationDialog::Open(title, content, std::move(onConfirm), std::move(onCancel));
    // An empty label means the caller gave none, and the localized default stands in; the same
    // goes for the cancel label below.
    if (engine::Text* t = dialog->confirmText.get()) t->SetText(confirm.empty() ? Language::Localize("100039") : confirm);
    if (engine::Text* t = dialog->cancelText.get()) t->SetText(cancel.empty() ? Language::Localize("100040") : cancel);
    FireTrigger(dialog->animator.get(), "show", "hide");
    return dialog;
}

void QuesUI::Show(const std::string& title, const std::string& content, Callback onConfirm, Callback onCancel,
                  const std::string& confirm, const std::string& cancel) {
    Open(title, content, std::move(onConfirm), std::move(onCancel), confirm, cancel);
}

// A zero amount leaves the cost line hidden (Open hid it) rather than
// showing what an earlier opening left there.
void QuesUI::ShowAmount(int amount, const std::shared_ptr<engine::Sprite>& icon) {
    if (amount == 0) return;
    SetShown(confirmOperator.get(), true);
    // The sign and the number go into separate texts: an amount of -5 gives "-" here and "5" in
    // confirmCount.
    if (engine::Text* t = confirmOperator.get()) t->SetText(amount > 0 ? "+" : "-");
    SetShown(confirmIcon.get(), true);
    SetIcon(confirmIcon.get(), icon);
    SetShown(confirmCount.get(), true);
    // Widened before std::abs because the smallest int has no positive counterpart in int, and its
    // absolute value would overflow.
    if (engine::Text* t = confirmCount.get()) t->SetText(std::to_string(std::abs(static_cast<long long>(amount))));
}

void QuesUI::ShowWithGene(const std::string& title, const std::string& content, int gene, Callback onConfirm,
                          Callback onCancel) {
    // The two empty arguments select the default button labels. When no dialog could be had, the
    // callbacks are not run and nothing is shown.
    if (QuesUI* dialog = Open(title, content, std::move(onConfirm), std::move(onCancel), {}, {}))
        dialog->ShowAmount(gene, SpecialIcon(&GameSetting::SpecialIcons::gene));
}

void QuesUI::ShowWithMedal(const std::string& title, const std::string& content, int medal, Callback onConfirm,
                           Callback onCancel) {
    if (QuesUI* dialog = Open(title, content, std::move(onConfirm), std::move(onCancel), {}, {}))
        dialog->ShowAmount(medal, SpecialIcon(&GameSetting::SpecialIcons::medal));
}

// Unlike ShowAmount, the icon is shown whatever the count is. Only a positive count is written
// out, so 3 shows "3", while 0 or a negative number leaves the icon without a number.
void QuesUI::ShowWithIcon(const std::string& title, const std::string& content, std::shared_ptr<engine::Sprite> icon,
                          int count, Callback onConfirm, Callback onCancel, const std::string& confirm,
                          const std::string& cancel) {
    QuesUI* dialog = Open(title, content, std::move(onConfirm), std::move(onCancel), confirm, cancel);
    if (!dialog) return;
    SetShown(dialog->confirmOperator.get(), true);
    if (engine::Text* t = dialog->confirmOperator.get()) t->SetText("");
    SetShown(dialog->confirmIcon.get(), true);
    SetIcon(dialog->confirmIcon.get(), icon);
    if (count > 0) {
        SetShown(dialog->confirmCount.get(), true);
        if (engine::Text* t = dialog->confirmCount.get()) t->SetText(std::to_string(count));
    }
}

// Lets the message "Hidden" reach the dialog's Hidden method by name.
ENGINE_MESSAGES(QuesUI, engine::Component, ENGINE_RECEIVER(QuesUI, "Hidden", Hidden))
ENGINE_REGISTER_COMPONENT(QuesUI)

} // namespace game
