/*
 * Sizes root canvases to the screen, finds the canvas whose sorting applies and builds the keys
 * for hierarchy order. SetScaleFactor and OnEnable both end in UpdateRootRect, which turns the
 * stored factor into the root's scale and size. Enabling also lists the canvas with the scene's
 * UISystem, and disabling removes it. The scaler lookup is cached in mutable members until
 * ForgetScaler clears the known flag.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::SetScaleFactor(float value) {
    // UpdateRootRect divides by this factor, so zero and negative values become 1.
    if (value <= 0.0f) value = 1.0f;
    scaleFactor_ = value;
    UpdateRootRect();
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

const Canvas* Canvas::sortingCanvas() const {
    if (overrideSorting) return this;
    // The nearest canvas above that overrides or is root wins; plain nested canvases in between
    // are skipped.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>())
            if (c->overrideSorting || c->isRootCanvas()) return c;
    return this;
}

void Canvas::ForceUpdateCanvases() { LayoutRebuilder::RebuildPending(); }

void Canvas::UpdateRootRect() {
    if (!gameObject() || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // At 1920x1080 with factor 2 the size is 960x540, scaled by 2 back to screen pixels and
    // centred at (960, 540).
    const Vector2 size = screen / scaleFactor_;
    const Vector3 scale{scaleFactor_, scaleFactor_, scaleFactor_};
    if (!(rt->localScale() == scale)) rt->SetLocalScale(scale);
    if (!(rt->anchorMin() == Vector2::zero) || !(rt->anchorMax() == Vector2::zero))
        rt->SetAnchors(Vector2::zero, Vector2::zero);
    if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (rt->anchoredPosition() != screen * 0.5f) rt->SetAnchoredPosition(screen * 0.5f);
}

// A failed search is remembered too: scalerKnown_ without scalerHeld_ returns null with no new
// search.
CanvasScaler* Canvas::scaler() const {
    if (scalerKnown_) {
        if (CanvasScaler* kept = scaler_.get()) return kept;
        // A kept scaler freed without its leaving heard reads empty: search then too.
        if (!scalerHeld_) return nullptr;
    }
    CanvasScaler* found = GetComponent<CanvasScaler>();
    scaler_ = found;
    scalerHeld_ = found != nullptr;
    scalerKnown_ = true;
    return found;
}

void Canvas::OnEnable() {
    gameObject()->scene()->GetOrAddSystem<UISystem>().AddCanvas(this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    if (auto* ui = gameObject()->scene()->GetSystem<UISystem>()) ui->RemoveCanvas(this);
}

// Sibling indices from the root down, such as {0, 2, 1}; compared lexicographically, a parent
// sorts before its children.
std::vector<int> HierarchyPath(const GameObject* object) {
    std::vector<int> path;
    for (const Transform* t = object->transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

ENGINE_REGISTER_COMPONENT(Canvas)

} // namespace engine
