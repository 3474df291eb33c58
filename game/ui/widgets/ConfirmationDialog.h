#pragma once
#include <functional>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

// What the two yes/no dialogs share: title, message, the cost line
// (operator, icon, amount), confirm and cancel callbacks that receive the
// dialog, and the show and hide triggers. Without a hide animation a closing
// dialog is deactivated at once.
template <class T>
class ConfirmationDialog : public SingletonComponent<T> {
public:
    using Callback = std::function<void(T*)>;

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> content;
    engine::Ref<engine::Text> confirmOperator;
    engine::Ref<engine::Image> confirmIcon;
    engine::Ref<engine::Text> confirmCount;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;

    // With a confirm callback: calls it, then sound 10 (the dialog stays
    // open; the callback closes it); without one, hides.
    void OnConfirmClick() {
        if (!onConfirm_) {
            Hide();
            return;
        }
        Callback callback = onConfirm_;  // the callback may hide, which drops the stored one
        callback(self());
        PlayUISound(10);
    }
    // With a cancel callback: calls it; without one, hides.
    void OnCancelClick() {
        if (!onCancel_) {
            Hide();
            return;
        }
        Callback callback = onCancel_;
        callback(self());
    }
    // Trigger "hide" (with "show" reset), both callbacks dropped, sound 11.
    void Hide() {
        onConfirm_ = {};
        onCancel_ = {};
        PlayUISound(11);
        if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
    }
    // The last frame of the hide animation.
    void Hidden() {
        shown_ = false;
        if (ownsObject()) this->gameObject()->SetActive(false);
    }

    bool visible() const { return shown_; }
    bool hasConfirm() const { return static_cast<bool>(onConfirm_); }
    bool hasCancel() const { return static_cast<bool>(onCancel_); }

protected:
    template <class V>
    void DialogFields(V& v) {
        v("title", title);
        v("content", content);
        v("confirmOperator", confirmOperator);
        v("confirmIcon", confirmIcon);
        v("confirmCount", confirmCount);
        v("animator", animator);
        v("confirmButton", confirmButton);
        v("cancelButton", cancelButton);
    }

    // Made from a template in the UI settings, else the least form.
    static T* MakeDialog(TemplateRef GameSetting::UISetting::*entry, const char* entryName, const char* component) {
        if (T* live = SingletonComponent<T>::instance()) return live;
        if (T* made = MakeScreen<T>(entry, entryName, component, [](const T& d) {
                return std::vector<std::pair<const char*, bool>>{{"title", d.title.get() != nullptr},
                                                                 {"content", d.content.get() != nullptr},
                                                                 {"confirmButton", d.confirmButton.get() != nullptr}};
            }))
            return made;
        return SingletonComponent<T>::NewInstance();
    }

    // Activates, sets the texts and callbacks and hides the cost line.
    void Open(const std::string& titleText, const std::string& contentText, Callback onConfirm, Callback onCancel) {
        Wire();
        shown_ = true;
        if (ownsObject()) this->gameObject()->SetActive(true);
        if (engine::Text* t = title.get()) t->SetText(titleText);
        if (engine::Text* t = content.get()) t->SetText(contentText);
        onConfirm_ = std::move(onConfirm);
        onCancel_ = std::move(onCancel);
        HideCostLine();
    }

    void HideCostLine() {
        SetShown(confirmOperator.get(), false);
        SetShown(confirmIcon.get(), false);
        SetShown(confirmCount.get(), false);
    }

    static void SetShown(engine::Component* part, bool shown) {
        if (part) part->gameObject()->SetActive(shown);
    }

private:
    T* self() { return static_cast<T*>(this); }
    bool ownsObject() const { return this->gameObject()->name != "Singleton"; }
    void Wire() {
        if (wired_) return;
        wired_ = true;
        if (engine::Button* b = confirmButton.get()) b->onClick.AddListener([this] { OnConfirmClick(); });
        if (engine::Button* b = cancelButton.get()) b->onClick.AddListener([this] { OnCancelClick(); });
    }

    Callback onConfirm_;
    Callback onCancel_;
    bool shown_ = false;
    bool wired_ = false;
};

} // namespace game
