#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/widgets/ConfirmationDialog.h"

namespace game {

namespace Settings {
class AbilitySetting;
}

// The yes/no dialog with a grid of ability icons in place of a cost line:
// the in-run panel confirms a set of chosen abilities with it. Made from
// uiSetting.scQuesUI.
class SuperCivilizationQuesUI : public ConfirmationDialog<SuperCivilizationQuesUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    struct Ability {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Image> icon;

        template <class V>
        void Fields(V& v) {
            v("root", root);
            v("icon", icon);
        }
    };

    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::GridLayoutGroup> layout;
    std::vector<Ability> abilities;

    // Slot j shows the icon of ability j, the slots past the list are hidden;
    // the dialog's height follows the grid's preferred height.
    static void Show(const std::string& title, const std::string& content,
                     const std::vector<std::shared_ptr<Settings::AbilitySetting>>& list, Callback onConfirm = {},
                     Callback onCancel = {});
    static SuperCivilizationQuesUI* NewInstance();

    template <class V>
    void Fields(V& v) {
        DialogFields(v);
        v("rect", rect);
        v("layout", layout);
        v("abilities", abilities);
    }
};

} // namespace game
