#pragma once
#include "engine/ui/RectTransform.h"

namespace engine {

class ILayoutElement;

// An element's layout sizes as the groups see them: over the layout
// elements on its object, the highest priority that has a say wins (ties:
// the largest value). Preferred is never below min. Groups report the sizes
// computed by their last layout pass.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }

    // The winning value of one property; defaultValue when no element has a say.
    static float GetLayoutProperty(const RectTransform* rect, float (*property)(const ILayoutElement&),
                                   float defaultValue);
};

} // namespace engine
