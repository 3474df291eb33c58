#pragma once
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Clips its subtree to its rectangle: outside it nothing below is drawn or
// hit. Mask uses the graphic on its object as the shape (drawn only with
// showMaskGraphic); RectMask2D needs no graphic.
class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic = true;
    bool MaskEnabled() const { return isActiveAndEnabled(); }
    bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const override;

    template <class V>
    void Fields(V& v) {
        v("showMaskGraphic", showMaskGraphic);
    }
};

class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const override;
    template <class V>
    void Fields(V&) {}
};

} // namespace engine
