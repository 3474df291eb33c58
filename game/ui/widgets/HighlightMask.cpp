/*
 * Draws a shade with a rectangular hole over one element and lets touches through that hole.
 * SetElement stores the element, and Refresh converts its rectangle into bounds in the mask's own
 * space, from which OnPopulateMesh builds the mesh. The touch test asks the element itself instead
 * of those cached bounds. SetDefindedArea turns an index into a rectangle and hands it to the same
 * path.
 */
#include "game/ui/widgets/HighlightMask.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/run/GameManager.h"
#include "game/actors/MonsterController.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

void HighlightMask::SetElement(engine::RectTransform* value, engine::RectTransform* frame) {
    // Setting the same element again does not measure it anew; if it has moved, Refresh has to be
    // called for the hole to follow.
    if (value == _content.get()) return;
    _content = value;
    if (frame) frame->gameObject()->SetActive(value != nullptr);
    Refresh(frame);
}

void HighlightMask::Refresh(engine::RectTransform* frame) {
    engine::RectTransform* const target = _content.get();
    if (!target) return;
    ++refreshCount_;
    cachedBounds_ = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(transform(), target->transform());
    // The frame sits 5 units outside the hole on every side.
    if (frame) {
        frame->SetAnchoredPosition({cachedBounds_.center.x, cachedBounds_.center.y});
        // Five units on both sides add 10 to each dimension: a hole of 100 by 40 gets a frame of
        // 110 by 50.
        frame->SetSizeDelta({cachedBounds_.size().x + 10.0f, cachedBounds_.size().y + 10.0f});
    }
    // The mesh holds copies of the bounds, so it has to be built again whenever they change.
    SetVerticesDirty();
}

void HighlightMask::OnPopulateMesh(engine::VertexHelper& vh) {
    if (!_content) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    vh.Clear();
    const engine::RectTransform* own = rectTransform();
    const engine::Rect r = own ? own->rect() : engine::Rect();
    const engine::Vector3 lo = cachedBounds_.min();
    const engine::Vector3 hi = cachedBounds_.max();
    const engine::Color32 c = engine::Color32(color());
    const engine::Vector2 uv;
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, uv);  // 0 outer top-left
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, uv);  // 1 outer top-right
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, uv);  // 2 outer bottom-right
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, uv);  // 3 outer bottom-left
    vh.AddVert({lo.x, hi.y, 0}, c, uv);          // 4 inner top-left
    vh.AddVert({hi.x, hi.y, 0}, c, uv);          // 5 inner top-right
    vh.AddVert({hi.x, lo.y, 0}, c, uv);          // 6 inner bottom-right
    vh.AddVert({lo.x, lo.y, 0}, c, uv);          // 7 inner bottom-left
    // Each side of the hole gets a strip of two triangles, starting with the top one (4, 0, 1 and
    // 4, 1, 5). No triangle spans 4, 5, 6 and 7 alone, which leaves the hole open.
    vh.AddTriangle(4, 0, 1);
    vh.AddTriangle(4, 1, 5);
    vh.AddTriangle(5, 1, 2);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(6, 2, 3);
    vh.AddTriangle(6, 3, 7);
    vh.AddTriangle(7, 3, 0);
    vh.AddTriangle(7, 0, 4);
}

bool HighlightMask::IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Camera* eventCamera) const {
    const engine::RectTransform* target = _content.get();
    if (!target) return true;
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}

void GuideHighlightArea::SetDefindedArea(int idx) {
    // Areas count from 1, so index 1 reads entry 0. Index 0 fails here and is turned away by the
    // next test.
    if (idx >= 1 && idx <= static_cast<int>(defindedAreas.size())) {
        SetArea(defindedAreas[static_cast<size_t>(idx - 1)].get());
        return;
    }
    if (idx > -1 || idx < -4) return;
    const GameManager* run = GameManager::instance();
    MonsterController* player = run ? run->player.get() : nullptr;
    auto* follower = player ? player->GetComponent<FollowedHeadBar>() : nullptr;
    HeadBar* bar = follower ? follower->ui.get() : nullptr;
    if (!bar) return;
    engine::RectTransform* part = nullptr;
    if (idx == -1) part = bar->bullet.get();
    if (idx == -2) part = bar->bulletStored.get();
    if (idx == -3) part = bar->SD.rect.get();
    if (idx == -4) part = bar->HP.rect.get();
    // A missing bar part keeps the present highlight, whereas an empty entry among the predefined
    // areas clears it.
    if (part) SetArea(part);
}

ENGINE_REGISTER_COMPONENT(GuideHighlightArea)
ENGINE_REGISTER_COMPONENT(MaskContent)

} // namespace game
