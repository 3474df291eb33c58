#include "game/ui/hud/FollowedHeadBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {

// The run camera's zoom: the rig's sizeScale once it has one; the bar keeps
// its authored size until then.
float CameraSizeScale() { return 1.0f; }

} // namespace

HeadBar* FollowedHeadBar::CreateUI() {
    if (ui || !bar.get()) return nullptr;
    GameUI* screen = GameUI::instance();
    engine::Transform* layer = screen ? screen->top.get() : nullptr;
    // A bar lives on the run interface's top layer: without one there is
    // nowhere to show it.
    if (!layer) return nullptr;
    engine::GameObject* made = engine::Instantiate(*bar.get(), layer, false);
    HeadBar* created = made->GetComponentInChildren<HeadBar>(true);
    if (!created) {
        engine::Destroy(made);
        return nullptr;
    }
    // First among the layer's widgets, so that it is drawn beneath them.
    made->transform()->SetAsFirstSibling();
    placedBar_ = nullptr;
    ui = created;
    return created;
}

void FollowedHeadBar::DestroyUI() {
    if (HeadBar* shown = ui.get()) engine::Destroy(shown->gameObject());
    ui = nullptr;
    placedBar_ = nullptr;
}

void FollowedHeadBar::UpdateUI() {
    HeadBar* const shown = ui.get();
    engine::Transform* const followed = target.get();
    if (!shown || !followed) return;
    // Another bar than the one kept (a kept one that is gone reads as none).
    if (placedBar_.get() != shown) {
        placedBar_ = ui;
        placedTransform_ = shown->transform();
    }
    engine::Transform* const placed = placedTransform_;
    if (const engine::Camera* cam = engine::Camera::main()) {
        engine::Vector3 point = cam->WorldToScreenPoint(followed->position());
        point.z = 0.0f;
        placed->SetPosition(point);
    }
    const float goal = 1.0f / CameraSizeScale();
    const engine::Vector3 scale = placed->localScale();
    // A scale at its goal stays there: the lerp would give it back unchanged.
    if (scale.x == goal && scale.y == goal && scale.z == goal) return;
    const float t = engine::Mathf::Clamp01(engine::Time::fixedDeltaTime() * scaleRate);
    placed->SetLocalScale(engine::Vector3::Lerp(scale, engine::Vector3(goal, goal, goal), t));
}

void FollowedHeadBar::LateUpdate() { UpdateUI(); }

// The bar lives on the interface, not under the follower: it goes with it.
void FollowedHeadBar::OnDestroy() { DestroyUI(); }

ENGINE_REGISTER_COMPONENT(FollowedHeadBar)

} // namespace game
