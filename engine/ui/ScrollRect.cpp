/*
 * Moves a content rectangle inside a view in answer to drags, the wheel and normalized positions,
 * and holds it there as the movement type asks. The view and content bounds, both in the view's
 * local space, are shared state: UpdateBounds refreshes them and CalculateOffset reads them, so
 * the refresh has to come first. OnBeginDrag records where pointer and content started and OnDrag
 * moves the content from there. LateUpdate turns that motion into velocity, lets it run out after
 * release, and reports changes through onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

void ScrollRect::EnsureLayoutHasRebuilt() const {
    // Pending layout may still resize the content, so it is settled before anything is measured.
    // During a running rebuild this is left out, so that none starts inside another.
    if (!LayoutRebuilder::isRebuilding()) LayoutRebuilder::RebuildPending();
}

ScrollRect::Box ScrollRect::ContentBoundsInView() const {
    const RectTransform* view = viewRect();
    const RectTransform* c = content_.get();
    if (!c || !view) return {};
    const auto corners = c->GetWorldCorners();
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
    for (const Vector3& w : corners) {
        // Taking the extremes of all four corners gives the enclosing box even when the content is
        // rotated or scaled against the view.
        const Vector3 p = view->InverseTransformPoint(w);
        lo = Vector2::Min(lo, {p.x, p.y});
        hi = Vector2::Max(hi, {p.x, p.y});
    }
    return {lo, hi};
}

void ScrollRect::UpdateBounds() const {
    const RectTransform* view = viewRect();
    if (!view) return;
    const Rect vr = view->rect();
    viewBounds_ = {vr.min(), vr.max()};
    contentBounds_ = ContentBoundsInView();
    const RectTransform* c = content_.get();
    if (!c) return;
    // Content smaller than the view is treated as filling it, held by its pivot.
    Vector2 size = contentBounds_.size();
    Vector2 center = contentBounds_.center();
    const Vector2 excess = viewBounds_.size() - size;
    const Vector2 pivot = c->pivot();
    if (excess.x > 0.0f) {
        // Content from 0 to 60 with pivot 0 in a view from 0 to 100 has an excess of 40: the
        // center goes from 30 to 50 and the box becomes 0 to 100, with the pivot's edge unmoved.
        center.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0.0f) {
        center.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns what must be added, after moving the content by delta, to close a gap at an edge of the
// view. With a view from 0 to 100 and content that would lie from -150 to 50, the x offset is 50.
// The small tolerance keeps rounding from counting as a gap, and a locked axis yields zero.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min;
    Vector2 max = contentBounds_.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = viewBounds_.max.x - max.x;
        const float minOffset = viewBounds_.min.x - min.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = viewBounds_.max.y - max.y;
        const float minOffset = viewBounds_.min.y - min.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    // The result grows ever more slowly and stays below the view size. For 100 over the edge of a
    // 200 view, 100 * 0.55 / 200 is 0.275, 1 - 1 / 1.275 is about 0.216, and the result is about
    // 43.
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    // A locked axis keeps its current value, whatever the caller worked out for it.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    // Content that fits has nothing hidden to divide by, so the answer is just one end or the
    // other.
    if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    // Content 200 wide starting 50 left of a 100-wide view gives 50 / (200 - 100) = 0.5.
    return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
    return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
    SetNormalizedPositionOnAxis(value.x, 0);
    SetNormalizedPositionOnAxis(value.y, 1);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // The inverse of the normalized getters: the wanted lower edge of the content. The anchored
    // position then shifts by the difference between that and the present edge.
    const float contentMin = viewBounds_.min[axis] - value * hidden;
    Vector2 anchored = c->anchoredPosition();
    const float next = anchored[axis] + contentMin - contentBounds_.min[axis];
    if (std::fabs(anchored[axis] - next) > 0.01f) {
        anchored[axis] = next;
        c->SetAnchoredPosition(anchored);
        // Without this a glide in progress would carry the content away from the position just
        // set.
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
    UpdateBounds();
    pointerStartLocalCursor_ = Vector2::zero;
    // The pointer is measured in the view's space because the content itself moves during the
    // drag.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, nullptr, pointerStartLocalCursor_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, nullptr, local)) return;
    UpdateBounds();
    // Computed from the start of the drag rather than added up per event, so content held back at
    // an edge lines up with the pointer again when it returns.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Adding the offset has put the content exactly at the edge; this gives part of the pull
        // back. Pulled 100 past the edge of a 200 view, it shows about 43.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel down is positive; the interface's up is positive.
    delta.y *= -1.0f;
    // A view with one free axis takes the stronger of the two wheel directions, so a sideways
    // wheel also scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (e.IsScrolling()) scrolling_ = true;
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    // Only clamped content is corrected at once; elastic content may overshoot here and is drawn
    // back by LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    // While a drag is on, OnDrag alone sets the position.
    if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero) && dt > 0.0f) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                float smoothTime = elasticity;
                // Wheel input in this frame makes the spring softer, so it works less against the
                // scrolling.
                if (scrolling_) smoothTime *= 3.0f;
                position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                                   speed, smoothTime, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to the elapsed time makes the decay independent of frame rate:
                // at 0.25, half the speed is left after half a second and a quarter after one.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                // Decay alone would only creep toward zero, so slow motion is cut off.
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            contentBounds_ = ContentBoundsInView();
            UpdateBounds();
            // The correction comes before the position is set, so a glide does not carry clamped
            // content past the edge.
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blending smooths uneven pointer movement: at a dt of 0.02 the velocity goes a fifth of
        // the way to the new one. Holding still before release lets it fade.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        c->anchoredPosition() != prevPosition_) {
        // The state is recorded after the listeners ran, so a move made by one of them is not
        // reported again in the next frame.
        onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* c = content_.get()) prevPosition_ = c->anchoredPosition();
    else prevPosition_ = Vector2::zero;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::OnEnable() {
    // The first frame reports the starting position, as a fresh view does.
    hasPrev_ = false;
}

void ScrollRect::OnDisable() {
    // Dropping the drag and the speed here keeps a view that is enabled again from resuming old
    // motion.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::zero;
}

ENGINE_REGISTER_COMPONENT(ScrollRect)

} // namespace engine
