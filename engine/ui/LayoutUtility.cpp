/*
 * Reduces the layout elements on one object to a single size per axis and property. The size
 * getters share one selection routine and pass it a small function that reads the wanted property.
 */
#include "engine/ui/LayoutUtility.h"

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect, float (*property)(const ILayoutElement&),
                                       float defaultValue) {
    // A null rectangle gives 0, not the caller's default.
    if (!rect) return 0.0f;
    float value = defaultValue;
    // Starts so low that the first element with a say replaces the default, even with a smaller
    // value.
    int best = INT_MIN;
    for (const auto& entry : rect->parts().elements) {
        const ILayoutElement* e = entry.role;
        if (!entry.component->isActiveAndEnabled()) continue;
        const int priority = e->layoutPriority();
        if (priority < best) continue;
        const float v = property(*e);
        // A negative value means no say and leaves best untouched, so lower priorities can still
        // win: priority 1 giving -1 and priority 0 giving 30 and 50 yield 50.
        if (v < 0.0f) continue;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    // Min and preferred may come from different elements; min 80 with preferred 50 gives 80.
    if (axis == 0)
        return Mathf::Max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f),
                          GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
    return Mathf::Max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f),
                      GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

} // namespace engine
