#include "game/ui/hud/HeadBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/MonsterController.h"

namespace game {

void HeadBar::Controller(MonsterController* value) {
    if (value == controller_.get()) return;
    controller_ = value;
    gameObject()->SetActive(value != nullptr);
}

void HeadBar::ShowIconTrigger(const std::shared_ptr<engine::Sprite>& icon) {
    if (!iconTrigger.get()) return;
    engine::GameObject* made = engine::Instantiate(*iconTrigger.get(), transform(), false);
    if (auto* image = made->GetComponentInChildren<engine::Image>(true)) image->SetSprite(icon);
    made->transform()->SetLocalPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
}

void HeadBar::ShowTextTrigger(const std::string& text) {
    if (!textTrigger.get()) return;
    engine::GameObject* made = engine::Instantiate(*textTrigger.get(), transform(), false);
    if (auto* label = made->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
    made->transform()->SetLocalPosition(engine::Vector3(0.0f, -50.0f, 0.0f));
}

ENGINE_REGISTER_COMPONENT(HeadBar)

} // namespace game
