/*
 * Holds a graphic's colours, material and mesh, and decides whether its filters let a screen point
 * through. Setters only raise a flag or queue a layout rebuild; the mesh is refilled when mesh()
 * is next asked for, so several changes cost one refill. The tint stays out of the mesh and is
 * multiplied in by drawColor(), so fades leave the vertices alone.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::SetColor(const Color& value) {
    // Alpha is also compared on its own, so a change of alpha alone still gets through to the
    // mesh.
    if (color_ == value && color_.a == value.a) return;
    color_ = value;
    SetVerticesDirty();
}

Material* Graphic::material() const { return materialShared().get(); }

const std::shared_ptr<Material>& Graphic::materialShared() const {
    return material_ ? material_.shared() : defaultGraphicMaterial();
}

void Graphic::SetMaterial(std::shared_ptr<Material> value) {
    material_ = AssetRef<Material>(std::move(value));
    SetMaterialDirty();
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create("UI/Default");
        m->name = "Default UI Material";
        return m;
    }();
    return material;
}

Canvas* Graphic::canvas() const {
    // The climb starts on the graphic's own object, so a canvas there wins over one on a parent.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

// Channels that are not selected keep their current tint: a target of (1, 0, 0, 0.5) with only
// useAlpha set changes alpha to 0.5 and leaves the rest.
void Graphic::CrossFadeColor(const Color& target, float, bool, bool useAlpha, bool useRGB) {
    Color next = tint_;
    if (useRGB) {
        next.r = target.r;
        next.g = target.g;
        next.b = target.b;
    }
    if (useAlpha) next.a = target.a;
    tint_ = next;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { tint_.a = alpha; }

Color Graphic::drawColor() const {
    Color c = color_ * tint_;
    // Alphas multiply: colour 0.8, tint 0.5 and groups 0.5 give 0.2.
    c.a *= CanvasGroup::GroupAlphaOf(gameObject());
    return c;
}

// Asks only the filters; the rectangle is tested by GraphicRaycaster before it calls this.
bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return false;
    bool ignoreParentGroups = false;
    for (const Transform* t = transform(); t;) {
        bool continueTraversal = true;
        for (const auto& comp : t->gameObject()->Components()) {
            Component* c = comp.get();
            // Stops the climb after this object; its remaining filters are still asked.
            if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->overrideSorting) continueTraversal = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (!group->enabled()) continue;
                // A group that ignores its parents is itself still asked, but groups met after it
                // no longer count. Filters that are not groups keep their say further up.
                if (!ignoreParentGroups && group->ignoreParentGroups()) {
                    ignoreParentGroups = true;
                    valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                } else if (!ignoreParentGroups) {
                    valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                }
            } else {
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
            }
            if (!valid) return false;
        }
        t = continueTraversal ? t->parent() : nullptr;
    }
    return true;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() { verticesDirty_ = true; }

void Graphic::SetLayoutDirty() {
    if (gameObject() && gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetMaterialDirty() {}

const VertexHelper& Graphic::mesh() {
    if (verticesDirty_) {
        mesh_.Clear();
        OnPopulateMesh(mesh_);
        // Cleared after filling, so marking the vertices dirty from inside OnPopulateMesh does not
        // lead to another refill.
        verticesDirty_ = false;
    }
    return mesh_;
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect::zero;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    // The plain colour, without tint or group alpha; drawColor() adds those.
    const Color32 c = color_;
    vh.Clear();
    vh.AddVert(Vector3(r.x, r.y), c, Vector2(0.0f, 0.0f));
    vh.AddVert(Vector3(r.x, r.y + r.height), c, Vector2(0.0f, 1.0f));
    vh.AddVert(Vector3(r.x + r.width, r.y + r.height), c, Vector2(1.0f, 1.0f));
    vh.AddVert(Vector3(r.x + r.width, r.y), c, Vector2(1.0f, 0.0f));
    // Corners run bottom left, top left, top right, bottom right; the two triangles share the
    // diagonal from 0 to 2.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnDisable() { SetLayoutDirty(); }

void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
    // A resize during a rebuild must not queue another one from within it; the vertices are stale
    // either way.
    if (!LayoutRebuilder::isRebuilding()) SetLayoutDirty();
}

} // namespace engine
