/*
 * Measures and places the children of row and column groups. The horizontal calculation collects
 * the participating children into a shared list and turns their sizes into totals for that axis;
 * the vertical calculation reuses the list. Placement reads both the list and the totals, so an
 * axis has to be calculated before it is placed, and horizontal comes before vertical. Changes to
 * settings or to the rectangle only ask for a rebuild and move nothing themselves.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

// A value equal to the current one is dropped in SetProperty, so assigning the same setting
// repeatedly causes no rebuild.
void LayoutGroup::SetPadding(const RectOffset& value) { SetProperty(padding_, value); }
void LayoutGroup::SetChildAlignment(TextAnchor value) { SetProperty(childAlignment_, value); }

// Refills the list in sibling order but leaves the totals alone; the row and column overrides
// compute those from it afterwards.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    for (int i = 0; i < rt->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
        if (!child || !child->gameObject()->activeInHierarchy()) continue;
        bool ignored = false;
        // One enabled ignorer that says so is enough to leave the child out; a disabled one has no
        // effect.
        for (const auto& c : child->gameObject()->Components())
            if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get()); ig && c->isActiveAndEnabled() && ig->ignoreLayout())
                ignored = true;
        if (!ignored) rectChildren_.push_back(child);
    }
}

// The totals stay until the next calculation. An outer group measures this one through them, and
// this group's own placement reads them too.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Reads the enum value as a cell of a 3 by 3 grid stored row by row. Value 5 gives 5 % 3 = 2, so
// 1.0 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// With width 200, padding 10 on both sides, 100 needed and centre alignment, the surplus is 80 and
// the block starts at 10 + 40 = 50. A negative surplus is kept, so a centred block that is too
// large sticks out equally past both padded edges.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = rectTransform()->rect().size()[axis];
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

// Turns pos, the distance from the group's left or top edge to the child's near edge, into a
// position for the child's pivot. The vertical result is negated because y grows upwards, and the
// pivot is then counted from the top: height 40, pivot 0.5 and pos 10 give -10 - 20 = -30. The
// other axis keeps its position and size, though the anchors change on both.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) const {
    if (!rect) return;
    const Vector2 size = rect->sizeDelta();
    Vector2 anchored = rect->anchoredPosition();
    anchored[axis] = axis == 0 ? pos + size[axis] * rect->pivot()[axis] * scaleFactor
                               : -pos - size[axis] * (1.0f - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchorsPositionAndSize(Vector2::up, Vector2::up, anchored, size);
}

// Also writes the size on this axis. It is stored unscaled; the scale only enters the pivot
// offset.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                             float scaleFactor) const {
    if (!rect) return;
    Vector2 delta = rect->sizeDelta();
    delta[axis] = size;
    Vector2 anchored = rect->anchoredPosition();
    anchored[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                               : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchorsPositionAndSize(Vector2::up, Vector2::up, anchored, delta);
}

// Looks at the direct parent only, so a group further up with a plain object in between does not
// count.
bool LayoutGroup::isRootLayoutGroup() const {
    const Transform* p = transform()->parent();
    if (!p) return true;
    for (const auto& c : p->gameObject()->Components())
        if (dynamic_cast<ILayoutGroup*>(c.get()) && c->isActiveAndEnabled()) return false;
    return true;
}

void LayoutGroup::SetDirty() {
    if (!IsActive() || LayoutRebuilder::isRebuilding()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Goes to the rebuilder directly, because SetDirty does nothing for a group that is not active,
// and groups above may have counted this one's sizes.
void LayoutGroup::OnDisable() {
    if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    if (isRootLayoutGroup()) SetDirty();
}

// ---- rows and columns ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // Equal min and preferred sizes make the interpolation during placement return the child's own
    // size, however little space there is.
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Gives a rigid child one share of the surplus; a child with flexibility 3 keeps 3. For an
    // uncontrolled child this widens its cell, not the child.
    if (childForceExpand) flexible = Mathf::Max(flexible, 1.0f);
}

// Sizes add up along the stacking direction, and the largest counts across it. Widths 50 and 30
// with spacing 10 and total padding 10 give a row 50 + 10 + 30 + 10 = 100 wide and a column 50 +
// 10 = 60 wide.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True across the stacking direction: a column on axis 0 or a row on axis 1.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float s = child->localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = Mathf::Max(min + combinedPadding, totalMin);
            totalPreferred = Mathf::Max(preferred + combinedPadding, totalPreferred);
            totalFlexible = Mathf::Max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !rectChildren_.empty()) {
        // The loop adds a gap after each child, so the last one is taken back. Without the empty
        // test a childless group would report its padding less one gap.
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps the divisor of the interpolation in SetChildrenAlongAxis from going negative.
    totalPreferred = Mathf::Max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int count = static_cast<int>(rectChildren_.size());
    // Reversal only changes the reading order; the list and the totals stay as they are.
    const auto childAt = [&](int i) { return rectChildren_[static_cast<size_t>(reverseArrangement_ ? count - 1 - i : i)]; };
    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (int i = 0; i < count; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = useScale ? child->localScale()[axis] : 1.0f;
            // Each child is fitted on its own here. With 180 inside the padding, min 20 and
            // preferred 100, a rigid child gets 100 and a flexible one 180; with only 10 inside,
            // both get 20.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, start, required, scale);
            } else {
                // An uncontrolled child keeps its size and is aligned within its cell: 100 in a
                // cell of 180, centred, moves by 40.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0.0f) {
        // Without flexible children the block is aligned as a whole; the padding is taken off
        // first because GetStartOffset adds it again. Otherwise the surplus is shared: 100 over a
        // total flexibility of 4 gives 25 per unit.
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0.0f)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0.0f;
    // Children shrink together between preferred and min. Totals of 100 and 200 in a space of 150
    // give 0.5, so a child with min 20 and preferred 60 gets 40. Equal totals are skipped to avoid
    // dividing by zero.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (int i = 0; i < count; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? child->localScale()[axis] : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the scaled cell, so an uncontrolled child in a widened cell still pushes the
        // next one along.
        pos += childSize * scale + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Has to come first, since CalcAlongAxis walks the list filled here.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
// Axis 0 runs across a column, so each child is fitted to the width separately.
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)

} // namespace engine
