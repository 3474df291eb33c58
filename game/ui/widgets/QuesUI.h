#pragma once
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "game/ui/widgets/ConfirmationDialog.h"

namespace game {

// The shared yes/no dialog, optionally with what the action costs or gives
// (an operator, an icon and an amount); made from uiSetting.quesUI. The data
// store, not the dialog, decides what is charged.
class QuesUI : public ConfirmationDialog<QuesUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    engine::Ref<engine::Text> confirmText;
    engine::Ref<engine::Text> cancelText;

    // Captions default to the texts of "100039" and "100040"; the cost line is hidden.
    static void Show(const std::string& title, const std::string& content, Callback onConfirm = {},
                     Callback onCancel = {}, const std::string& confirm = {}, const std::string& cancel = {});
    // A gene amount: "+" or "-", the gene icon and the magnitude; 0 shows no cost line.
    static void ShowWithGene(const std::string& title, const std::string& content, int gene, Callback onConfirm = {},
                             Callback onCancel = {});
    static void ShowWithMedal(const std::string& title, const std::string& content, int medal,
                              Callback onConfirm = {}, Callback onCancel = {});
    // An icon with an empty operator; the count only when above 0.
    static void ShowWithIcon(const std::string& title, const std::string& content, std::shared_ptr<engine::Sprite> icon,
                             int count, Callback onConfirm = {}, Callback onCancel = {},
                             const std::string& confirm = {}, const std::string& cancel = {});
    // The dialog, made from its template when missing.
    static QuesUI* NewInstance();

    template <class V>
    void Fields(V& v) {
        DialogFields(v);
        v("confirmText", confirmText);
        v("cancelText", cancelText);
    }

private:
    static QuesUI* Open(const std::string& title, const std::string& content, Callback onConfirm, Callback onCancel,
                        const std::string& confirm, const std::string& cancel);
    void ShowAmount(int amount, const std::shared_ptr<engine::Sprite>& icon);
};

} // namespace game
