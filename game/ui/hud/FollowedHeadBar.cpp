#include "game/ui/hud/FollowedHeadBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

HeadBar* FollowedHeadBar::CreateUI() {
    if (ui || !bar.get()) return nullptr;
    GameUI* screen = GameUI::instance();
    engine::Transform* layer = screen ? screen->top.get() : nullptr;
    engine::GameObject* made = engine::Instantiate(*bar.get(), layer, false);
    HeadBar* created = made->GetComponentInChildren<HeadBar>(true);
    if (!created) {
        engine::Destroy(made);
        return nullptr;
    }
    made->transform()->SetAsFirstSibling();
    ui = created;
    return created;
}

void FollowedHeadBar::DestroyUI() {
    if (HeadBar* shown = ui.get()) engine::Destroy(shown->gameObject());
    ui = nullptr;
}

ENGINE_REGISTER_COMPONENT(FollowedHeadBar)

} // namespace game
