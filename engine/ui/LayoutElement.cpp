/*
 * Stores the layout overrides and asks for a rebuild when one changes; setters generated from one
 * macro share SetDirty.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutElement::SetDirty() {
    // Without a game object there is no rectangle to rebuild yet.
    if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Assigning an equal value returns early, so setting the same size repeatedly does not cause
// repeated layout work.
#define LAYOUT_SETTER(Name, member, Type) \
    void LayoutElement::Name(Type value) { \
        if (member == value) return;       \
        member = value;                    \
        SetDirty();                        \
    }
LAYOUT_SETTER(SetIgnoreLayout, ignoreLayout_, bool)
LAYOUT_SETTER(SetMinWidth, minWidth_, float)
LAYOUT_SETTER(SetMinHeight, minHeight_, float)
LAYOUT_SETTER(SetPreferredWidth, preferredWidth_, float)
LAYOUT_SETTER(SetPreferredHeight, preferredHeight_, float)
LAYOUT_SETTER(SetFlexibleWidth, flexibleWidth_, float)
LAYOUT_SETTER(SetFlexibleHeight, flexibleHeight_, float)
LAYOUT_SETTER(SetLayoutPriority, layoutPriority_, int)
#undef LAYOUT_SETTER

ENGINE_REGISTER_COMPONENT(LayoutElement)

} // namespace engine
