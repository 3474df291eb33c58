#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"

namespace game {

// The text-input dialog: a title, a one-line field and confirm and cancel
// callbacks. It has no animation: it is activated and deactivated directly.
class InputUI : public SingletonComponent<InputUI> {
public:
    using Callback = std::function<void(InputUI*, const std::string&)>;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::InputField> content;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;

    static void Show(const std::string& title, const std::string& content, Callback onConfirm = {},
                     Callback onCancel = {});
    static InputUI* NewInstance();

    // With a confirm callback: calls it and plays sound 10 (the dialog stays
    // open until the callback hides it); without one, hides.
    void OnConfirmClick();
    // With a cancel callback: calls it and nothing else; without one, hides.
    void OnCancelClick();
    // Deactivates, drops both callbacks, sound 11.
    void Hide();

    bool visible() const { return shown_; }
    std::string text() const;

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("title", titleLabel);
        v("content", content);
        v("confirmButton", confirmButton);
        v("cancelButton", cancelButton);
    }

private:
    // The field's text in the least form (no field).
    std::string pending_;
    Callback onConfirm_;
    Callback onCancel_;
    bool shown_ = false;
    bool wired_ = false;
};

} // namespace game
