#pragma once
#include <vector>

#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Margins inside a group, in whole layout units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
    template <class V>
    void Fields(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

// Base of the groups that place their active children (those not ignoring
// layout) inside their rectangle less the padding. Children are anchored to
// the group's top-left corner and placed from there; the group reports its
// own min, preferred and flexible sizes from its children. Changes to the
// settings, the children or the rectangle mark the layout for rebuilding.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& value);
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor value);
    // The children laid out by the last pass.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override { SetDirty(); }

    template <class V>
    void Fields(V& v) {
        v("padding", padding_);
        v("childAlignment", childAlignment_);
    }

protected:
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where the children's block starts on an axis for the space it needs.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child to the top-left and places it (and sizes it) on the axis.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) const;
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) const;
    bool isRootLayoutGroup() const;
    void SetDirty();

    template <class T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;

private:
    float totalMin_[2] = {0.0f, 0.0f};
    float totalPreferred_[2] = {0.0f, 0.0f};
    float totalFlexible_[2] = {0.0f, 0.0f};
};

// Children in a row (horizontal) or a column (vertical) with spacing; each
// child's size on an axis is its own (when the group does not control it) or
// between its min and preferred as space allows plus a share of the surplus
// by flexibility (when it does).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float value) { SetProperty(spacing_, value); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool value) { SetProperty(childForceExpandWidth_, value); }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool value) { SetProperty(childForceExpandHeight_, value); }
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool value) { SetProperty(childControlWidth_, value); }
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool value) { SetProperty(childControlHeight_, value); }
    bool childScaleWidth() const { return childScaleWidth_; }
    void SetChildScaleWidth(bool value) { SetProperty(childScaleWidth_, value); }
    bool childScaleHeight() const { return childScaleHeight_; }
    void SetChildScaleHeight(bool value) { SetProperty(childScaleHeight_, value); }
    bool reverseArrangement() const { return reverseArrangement_; }
    void SetReverseArrangement(bool value) { SetProperty(reverseArrangement_, value); }

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("spacing", spacing_);
        v("childForceExpandWidth", childForceExpandWidth_);
        v("childForceExpandHeight", childForceExpandHeight_);
        v("childControlWidth", childControlWidth_);
        v("childControlHeight", childControlHeight_);
        v("childScaleWidth", childScaleWidth_);
        v("childScaleHeight", childScaleHeight_);
        v("reverseArrangement", reverseArrangement_);
    }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float spacing_ = 0.0f;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childScaleWidth_ = false;
    bool childScaleHeight_ = false;
    bool reverseArrangement_ = false;

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool childForceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

} // namespace engine
