/*
 * Copies the template and shows the PopupUI found on the copy; a null return means nothing was
 * shown.
 */
#include "game/ui/menus/RulePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/ui/widgets/PopupUI.h"

namespace game {

PopupUI* ShowRulePopup(const TemplateRef& popup, const std::string& screen) {
    if (!popup) {
        engine::Log::Error(screen + ": no rule popup template");
        return nullptr;
    }
    engine::GameObject* made = engine::Instantiate(*popup.get());
    PopupUI* shown = made ? made->GetComponent<PopupUI>() : nullptr;
    if (!shown) {
        engine::Log::Error(popup.path() + ": the rule popup of the " + screen + " has no PopupUI");
        // The copy exists even though it is no popup, and no caller gets a pointer to it, so it
        // has to be removed here.
        if (made) engine::DestroyImmediate(made);
        return nullptr;
    }
    shown->Show();
    return shown;
}

} // namespace game
