#pragma once
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Base of the toolkit's components: hears of changes to its element's
// rectangle, its children and its parent, which plain components don't.
class UIBehaviour : public Component {
public:
    // Enabled on an active object (the engine's IsActive of interface behaviours).
    bool IsActive() const { return isActiveAndEnabled(); }
    // The object's rectangle; none when its transform is a plain one.
    RectTransform* rectTransform() const;

    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
};

} // namespace engine
