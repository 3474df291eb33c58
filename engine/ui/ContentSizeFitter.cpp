/*
 * Resizes the object's own rectangle during layout and marks that layout again when a fit mode
 * changes.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode value) {
    if (horizontalFit_ == value) return;
    horizontalFit_ = value;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode value) {
    if (verticalFit_ == value) return;
    verticalFit_ = value;
    SetDirty();
}

// Axis 0 is horizontal and 1 vertical; an unconstrained axis keeps its size.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    RectTransform* rt = rectTransform();
    if (mode == FitMode::Unconstrained || !rt) return;
    const auto a = static_cast<RectTransform::Axis>(axis);
    if (mode == FitMode::MinSize) rt->SetSizeWithCurrentAnchors(a, LayoutUtility::GetMinSize(rt, axis));
    else rt->SetSizeWithCurrentAnchors(a, LayoutUtility::GetPreferredSize(rt, axis));
}

void ContentSizeFitter::SetDirty() {
    // Resizing in Fit can itself report a dimension change; ignoring it during a rebuild keeps the
    // fitter from requesting another one.
    if (!IsActive() || LayoutRebuilder::isRebuilding()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

ENGINE_REGISTER_COMPONENT(ContentSizeFitter)

} // namespace engine
