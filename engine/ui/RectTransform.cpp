/*
 * Keeps an element's local position and its anchored placement in line, in both directions. Most
 * setters store their value and call Place, which writes the local position and then, through
 * CheckDimensions, re-places the children and tells the behaviours if the rectangle changed. Moves
 * made from outside arrive in OnTransformChanged or OnParentChanged, which adopt the new position
 * or place again. placing_ marks the class's own writes, while placedLocal_ and placedParent_ hold
 * the last settled state, against which outside changes are judged.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
namespace {
RectTransform* AsRect(Transform* t) { return dynamic_cast<RectTransform*>(t); }

template <class F>
void ForEachBehaviour(const RectTransform* rect, F&& f) {
    // The behaviours the element held at the start (its kept roles, no type
    // tests); callbacks may add or free components, one freed is skipped.
    thread_local std::vector<std::pair<Ref<Component>, UIBehaviour*>> kept;
    LentList<std::vector<std::pair<Ref<Component>, UIBehaviour*>>> lent(kept);
    auto& list = lent.list();
    for (const auto& e : rect->parts().behaviours) list.emplace_back(Ref<Component>(e.component), e.role);
    for (auto& [component, behaviour] : list)
        if (component) f(behaviour);
}
} // namespace

RectTransform* RectTransform::parentRect() const {
    // A parent outlives its children, so the pointer is good while it is the parent.
    if (parent() != parentKey_) {
        // The cast runs only when the parent differs from the kept key; without a parent the
        // initial nulls already match.
        parentKey_ = parent();
        parentRect_ = AsRect(parent());
    }
    return parentRect_;
}

const RectTransform::Parts& RectTransform::parts() const {
    const auto& list = gameObject()->Components();
    // The kept handles are compared one by one with the current components, so an added, freed or
    // reordered component forces a rebuild. Callers get a reference to this cache, which a later
    // call may refill.
    bool valid = partsValid_ && parts_.all.size() == list.size();
    for (size_t i = 0; valid && i < list.size(); ++i) valid = parts_.all[i].get() == list[i].get();
    if (valid) return parts_;
    // Emptied in place: the lists keep their room for the next look.
    parts_.all.clear();
    parts_.elements.clear();
    parts_.selfControllers.clear();
    parts_.controllers.clear();
    parts_.groups.clear();
    parts_.behaviours.clear();
    for (const auto& owned : list) {
        Component* c = owned.get();
        parts_.all.emplace_back(c);
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) parts_.elements.push_back({c, e});
        if (auto* ctl = dynamic_cast<ILayoutController*>(c)) {
            // A self controller stays out of controllers, but the group test below is separate, so
            // one component can be in both selfControllers and groups.
            if (dynamic_cast<ILayoutSelfController*>(c)) parts_.selfControllers.push_back({c, ctl});
            else parts_.controllers.push_back({c, ctl});
            if (dynamic_cast<ILayoutGroup*>(c)) parts_.groups.push_back({c, ctl});
        }
        if (auto* b = dynamic_cast<UIBehaviour*>(c)) parts_.behaviours.push_back({c, b});
    }
    partsValid_ = true;
    return parts_;
}

Rect RectTransform::ParentRect() const {
    if (const RectTransform* p = parentRect()) return p->rect();
    return Rect::zero;
}

Vector2 RectTransform::parentSize() const { return ParentRect().size(); }

Rect RectTransform::rect() const {
    const Vector2 parent = parentSize();
    // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 800 *
    // 0.5 + 20 = 420; a pivot of 0.5 then puts the left edge at -210.
    const Vector2 size{parent.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parent.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect p = ParentRect();
    // The reference is the point between the anchors at the pivot's fraction, in the parent's
    // local space. For a parent from -400 to 400, anchors 0 and 1 and pivot 0.5 give 0. Without a
    // rectangle parent it is zero, so anchored and local position agree.
    const Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                    anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {p.x + p.width * a.x, p.y + p.height * a.y};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::SetAnchorMin(const Vector2& value) {
    anchorMin_ = value;
    Place();
}
void RectTransform::SetAnchorMax(const Vector2& value) {
    anchorMax_ = value;
    Place();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Place();
}
void RectTransform::SetAnchoredPosition(const Vector2& value) {
    anchoredPosition_ = value;
    Place();
}
void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
    anchoredPosition_ = {value.x, value.y};
    Vector3 local = localPosition();
    if (local.z != value.z) {
        local.z = value.z;
        // The flag makes OnTransformChanged return early. Otherwise this write would pass for an
        // outside move, and the anchored position just stored would be overwritten from the old x
        // and y.
        placing_ = true;
        SetLocalPosition(local);
        placing_ = false;
    }
    Place();
}
void RectTransform::SetSizeDelta(const Vector2& value) {
    sizeDelta_ = value;
    // The size delta has no part in AnchorReference, so the element's own position stays and only
    // the effects of a new size are handled.
    CheckDimensions();
}
void RectTransform::SetPivot(const Vector2& value) {
    pivot_ = value;
    Place();
}
void RectTransform::SetAnchorsPositionAndSize(const Vector2& anchorMin, const Vector2& anchorMax,
                                              const Vector2& anchoredPosition, const Vector2& sizeDelta) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    Place();
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    // Moves the lower-left corner and leaves the upper-right one in place. With size 100, pivot
    // 0.5 and position 0, an offset of 10 gives size 90 and position 5, so the upper corner is
    // still at 5 + 45 = 50.
    const Vector2 offset = value - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    Place();
}
void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 offset = value - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Place();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.x, r.y, 0.0f), Vector3(r.x, r.y + r.height, 0.0f),
            Vector3(r.x + r.width, r.y + r.height, 0.0f), Vector3(r.x + r.width, r.y, 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    EnsurePlaced();
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& c : corners) c = TransformPoint(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 delta = sizeDelta_;
    // Solves the size formula of rect() for the delta: for 300 inside an 800 parent with anchors 0
    // and 1 it is 300 - 800 = -500.
    delta[i] = size - parentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The position is that of the pivot, measured from the edge. With inset 10, size 100 and pivot
    // 0.5 it is 60 from the left edge, or -60 from the right one.
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Place();
}

void RectTransform::ForceUpdateRectTransforms() {
    if (gameObject()) Place();
}

void RectTransform::Place() {
    // Without an object the setters only store their values; a later Place applies them.
    if (!gameObject()) return;
    const Vector2 ref = AnchorReference();
    Vector3 local = localPosition();
    local.x = ref.x + anchoredPosition_.x;
    local.y = ref.y + anchoredPosition_.y;
    placing_ = true;
    SetLocalPosition(local);
    placing_ = false;
    // The settled state is recorded before CheckDimensions, whose callbacks may move this element
    // again and need it for comparison.
    placedLocal_ = local;
    KeepPlacedParent();
    placedOnce_ = true;
    CheckDimensions();
}

// The inverse of Place: the element stays where it is and the anchored position is recomputed. The
// rectangle does not depend on the position, so no dimension check is needed unless the parent
// changed too.
void RectTransform::AdoptLocalPosition() {
    const Vector2 ref = AnchorReference();
    const Vector3 local = localPosition();
    anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
    placedLocal_ = local;
    KeepPlacedParent();
    placedOnce_ = true;
}

void RectTransform::KeepPlacedParent() {
    // Still the live parent: the handle it holds is the parent's own, so a
    // move keeps it without taking it again.
    Transform* const p = parent();
    if (placedParent_.get() != p || !p) placedParent_ = p;
}

void RectTransform::EnsurePlaced() const {
    // A tree built in one go places its elements when they wake; reads before
    // that bring the chain in line first.
    for (const Transform* t = this; t; t = t->parent()) {
        // Going from child to parent is fine, because rect() is computed from anchors and sizes up
        // the chain, not from local positions. Plain transforms in between are passed over.
        auto* r = const_cast<RectTransform*>(dynamic_cast<const RectTransform*>(t));
        if (r && !r->placedOnce_) r->Place();
    }
}

void RectTransform::CheckDimensions() {
    if (!gameObject()) return;
    const Rect now = rect();
    if (now == cachedRect_) return;
    // The new rectangle is kept before children and behaviours are reached, so a nested call that
    // finds the same rectangle ends at the test above instead of recursing.
    cachedRect_.x = now.x;
    cachedRect_.y = now.y;
    cachedRect_.width = now.width;
    cachedRect_.height = now.height;
    // Children are placed even if their own size stays the same, since their anchor reference may
    // have moved. Each one's own check carries the change further down.
    for (int i = 0; i < childCount(); ++i)
        if (RectTransform* child = AsRect(GetChild(i))) child->Place();
    // By index and through the handles: a callback may change the components.
    const Parts& p = parts();
    for (size_t i = 0; i < p.behaviours.size(); ++i) {
        const Component* c = p.behaviours[i].component;
        // The role is a raw pointer and an earlier callback may have freed its component, so it is
        // called only while a live handle still names that component.
        bool live = false;
        for (const auto& ref : p.all)
            if (ref.get() == c) live = true;
        if (live) p.behaviours[i].role->OnRectTransformDimensionsChange();
    }
}

void RectTransform::OnTransformChanged() {
    if (placing_) return;
    // Before the first placement there is nothing to compare with: a position set directly wins
    // over the stored anchored one, and Awake then leaves it alone.
    if (!placedOnce_) {
        AdoptLocalPosition();
    } else if (parent() == placedParent_.get()) {
        // Moved through its local or world position; otherwise (rotation,
        // scale, or its children were reordered) the layout looks again.
        if (!(localPosition() == placedLocal_)) AdoptLocalPosition();
        else ForEachBehaviour(this, [](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
    }
    // Otherwise a new parent: OnParentChanged follows and settles it.
}

void RectTransform::OnParentChanged() {
    // Read first, because both branches below replace placedParent_ with the new parent.
    RectTransform* oldParent = AsRect(placedParent_.get());
    // An unchanged local position means the local values were kept: keep the
    // anchored placement under the new parent; otherwise the world placement
    // was kept and the anchored position follows it.
    if (placedOnce_ && !(localPosition() == placedLocal_)) {
        AdoptLocalPosition();
        // The new parent may have another size, which changes the rectangle of a stretched element
        // even though its position was kept.
        CheckDimensions();
    } else {
        Place();
    }
    // The old parent lost a child, so its behaviours are told and its layout marked; the new
    // parent gets the same below.
    if (oldParent && oldParent->gameObject()) {
        ForEachBehaviour(oldParent, [](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
        LayoutRebuilder::MarkLayoutForRebuild(oldParent);
    }
    if (RectTransform* p = AsRect(parent()))
        ForEachBehaviour(p, [](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
    ForEachBehaviour(this, [](UIBehaviour* b) { b->OnTransformParentChanged(); });
    MarkParentLayout();
}

void RectTransform::Awake() {
    if (!placedOnce_) Place();
}

// An element that comes or goes can change how its siblings are arranged, so both cases mark the
// parent.
void RectTransform::OnEnable() { MarkParentLayout(); }
void RectTransform::OnDisable() { MarkParentLayout(); }

void RectTransform::MarkParentLayout() const {
    if (RectTransform* p = AsRect(parent())) LayoutRebuilder::MarkLayoutForRebuild(p);
}

ENGINE_REGISTER_COMPONENT(RectTransform)

} // namespace engine
