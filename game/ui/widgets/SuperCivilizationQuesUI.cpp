/*
 * Runs a confirmation dialog that shows the chosen abilities as a grid of icons. Show obtains the
 * dialog, sets its slots, opens it with the texts and callbacks, fits its height to the grid and
 * fires the show trigger; without a dialog it does nothing, and neither callback is called.
 */
#include "game/ui/widgets/SuperCivilizationQuesUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameSetting.h"

namespace game {

SuperCivilizationQuesUI* SuperCivilizationQuesUI::NewInstance() {
    return MakeDialog(&GameSetting::UISetting::scQuesUI, "scQuesUI", "SuperCivilizationQuesUI");
}

void SuperCivilizationQuesUI::Show(const std::string& title, const std::string& content,
                                   const std::vector<std::shared_ptr<Settings::AbilitySetting>>& list,
                                   Callback onConfirm, Callback onCancel) {
    SuperCivilizationQuesUI* dialog = NewInstance();
    if (!dialog) return;
    // Loops over the slots, not the list: with 4 slots and 2 abilities, slots 0 and 1 are shown
    // and 2 and 3 hidden.
    for (size_t j = 0; j < dialog->abilities.size(); ++j) {
        Ability& slot = dialog->abilities[j];
        const bool shown = j < list.size();
        if (engine::GameObject* root = slot.root.get()) root->SetActive(shown);
        if (shown && list[j])
            if (engine::Image* icon = slot.icon.get()) icon->SetSprite(list[j]->icon.shared());
    }
    dialog->Open(title, content, std::move(onConfirm), std::move(onCancel));
    if (engine::GridLayoutGroup* grid = dialog->layout.get()) {
        engine::RectTransform* gridRect = grid->rectTransform();
        // Slots have just been switched on or off, so the grid is laid out now, before its
        // preferred height is read below.
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(gridRect);
        if (engine::RectTransform* r = dialog->rect.get()) {
            const engine::Vector2 size = r->sizeDelta();
            r->SetSizeDelta({size.x, engine::LayoutUtility::GetPreferredHeight(gridRect)});
        }
    }
    FireTrigger(dialog->animator.get(), "show");
}

ENGINE_MESSAGES(SuperCivilizationQuesUI, engine::Component,
                ENGINE_RECEIVER(SuperCivilizationQuesUI, "Hidden", Hidden))
ENGINE_REGISTER_COMPONENT(SuperCivilizationQuesUI)

} // namespace game
