/*
 * Holds fixed layout sizes for an object and reports them through the layout interfaces. The
 * getters return stored values, and SetDirty requests a rebuild when a setter changes one or when
 * the component is enabled, disabled or moved to another parent.
 */
#pragma once
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Overrides an element's layout sizes (priority 1 over graphics and groups).
// A negative value (the default) has no say.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool value);
    void SetMinWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredWidth(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleWidth(float value);
    void SetFlexibleHeight(float value);
    void SetLayoutPriority(int value);

    // Nothing to compute: the sizes are stored and do not depend on the width given.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }

    // Turning the component on or off changes whether its values count, so the layout is stale
    // either way.
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    // Visits the members directly, without the setters, so no rebuild is requested from here.
    template <class V>
    void Fields(V& v) {
        v("ignoreLayout", ignoreLayout_);
        v("minWidth", minWidth_);
        v("minHeight", minHeight_);
        v("preferredWidth", preferredWidth_);
        v("preferredHeight", preferredHeight_);
        v("flexibleWidth", flexibleWidth_);
        v("flexibleHeight", flexibleHeight_);
        v("layoutPriority", layoutPriority_);
    }

private:
    void SetDirty();

    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
    // Image answers with 0, so a preferred width of 80 here beats its sprite's 64, while -1 leaves
    // the 64 in force.
    int layoutPriority_ = 1;
};

} // namespace engine
