#pragma once
#include "engine/math/Bounds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectTransform.h"

namespace game {

// A graphic that darkens its whole rectangle except the rectangle of one
// element, and takes touches only outside that hole, so a touch inside
// reaches the element. With no element it covers and blocks everything.
class HighlightMask : public engine::Graphic, public engine::ICanvasRaycastFilter {
public:
    // The element's bounds in this graphic's own space, taken at each refresh.
    const engine::Bounds& cachedBounds() const { return cachedBounds_; }
    engine::RectTransform* element() const { return _content.get(); }
    // Refreshes made (setting the element again makes none).
    int refreshCount() const { return refreshCount_; }

    bool IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Camera* eventCamera) const override;

protected:
    // Stores a new element, shows the frame while one is set, refreshes.
    void SetElement(engine::RectTransform* value, engine::RectTransform* frame);
    void Refresh(engine::RectTransform* frame);
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Ref<engine::RectTransform> _content;
    engine::Bounds cachedBounds_;
    int refreshCount_ = 0;
};

// The in-run tutorial's highlight: one of its predefined areas (from 1), a
// part of the player's head bar (-1 to -4) or any rectangle.
class GuideHighlightArea : public HighlightMask {
public:
    engine::Ref<engine::RectTransform> effect;
    std::vector<engine::Ref<engine::RectTransform>> defindedAreas;

    engine::RectTransform* area() const { return element(); }
    void SetArea(engine::RectTransform* value) { SetElement(value, effect.get()); }
    // 1..count a predefined area; -1 ammunition row, -2 stored-ammunition
    // mark, -3 shield bar, -4 health bar of the player's head bar; any other
    // index changes nothing.
    void SetDefindedArea(int idx);

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("effect", effect);
        v("defindedAreas", defindedAreas);
    }
};

// The explanation popup's mask.
class MaskContent : public HighlightMask {
public:
    engine::Ref<engine::RectTransform> bounds;

    engine::RectTransform* content() const { return element(); }
    void SetContent(engine::RectTransform* value) { SetElement(value, bounds.get()); }
    const engine::Bounds& ContentBounds() const { return cachedBounds(); }

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("bounds", bounds);
    }
};

} // namespace game
