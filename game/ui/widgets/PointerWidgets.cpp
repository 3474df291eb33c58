/*
 * Turns pointer events into small interface behaviours: telling a tap from a hold, a springy drag,
 * a press that opens an explanation, and a mesh drawn through child objects. In the tap and drag
 * classes the pointer handlers mostly record state, and Update advances it with time, so both
 * halves must agree on the flags and statuses they share.
 */
#include "game/ui/widgets/PointerWidgets.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/ui/widgets/HighlightUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

// --- tap or long press ---

void ClickOrLongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
    timePressStarted = engine::Time::time();
    isPointerDown_ = true;
    longPressTriggered_ = false;
}

// longPressTriggered_ is left as it is, so a click arriving after the release of a long press is
// still dropped; the next press resets it.
void ClickOrLongPressEventTrigger::OnPointerUp(engine::PointerEventData&) { isPointerDown_ = false; }
void ClickOrLongPressEventTrigger::OnPointerExit(engine::PointerEventData&) { isPointerDown_ = false; }

void ClickOrLongPressEventTrigger::OnPointerClick(engine::PointerEventData&) {
    if (!longPressTriggered_) onClick.Invoke();
}

void ClickOrLongPressEventTrigger::Update() {
    if (!isPointerDown_ || longPressTriggered_) return;
    // With the threshold at 1 and a press at time 10, the first Update later than 11 fires. The
    // flag is set before the event, so one press gives at most one long press.
    if (engine::Time::time() - timePressStarted > durationThreshold) {
        longPressTriggered_ = true;
        onLongPress.Invoke();
    }
}

// --- rubber-band drag ---

void DragGeneral::Start() { ResetOriginalPosition(); }

void DragGeneral::ResetOriginalPosition() {
    if (engine::RectTransform* t = target.get()) origin_ = t->anchoredPosition();
}

// Starts the shake with Dragging lined up to follow; a press during a drag is ignored. The angle
// is drawn in degrees and turned into radians: 90 puts the start about 10 units above origin_.
void DragGeneral::OnPointerDown(engine::PointerEventData&) {
    if (status_ == Status::Dragging) return;
    status_ = Status::Shaking;
    nextStatus_ = Status::Dragging;
    elapsed_ = 0.0f;
    duration_ = 1.0f;
    const float a = static_cast<float>(random_.Range(0, 360)) * 3.14159265f / 180.0f;
    shake_ = origin_ + engine::Vector2(std::cos(a), std::sin(a)) * 10.0f;
}

void DragGeneral::Update() {
    if (status_ != Status::Shaking && status_ != Status::Rebounding) return;
    engine::RectTransform* t = target.get();
    elapsed_ += engine::Time::unscaledDeltaTime();
    const float f = duration_ > 0.0f ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
    // shake_ is the starting place for both the shake and the rebound, and origin_ the end of
    // both. With a linear curve, a 10 unit jump is 7.5 units out at f = 0.25.
    if (t) t->SetAnchoredPosition(shake_ + (origin_ - shake_) * rebound.Evaluate(f));
    if (elapsed_ >= duration_) {
        status_ = nextStatus_;
        nextStatus_ = Status::Idle;
    }
}

void DragGeneral::OnDrag(engine::PointerEventData& eventData) {
    // The first drag event cuts the shake short and takes the pointer's place as the zero point
    // for the pull.
    if (nextStatus_ == Status::Dragging) {
        status_ = Status::Dragging;
        nextStatus_ = Status::Idle;
        pos_ = eventData.position;
    } else if (status_ != Status::Dragging) {
        return;
    }
    engine::RectTransform* t = target.get();
    if (!t) return;
    // Each event starts again from origin_, so offsets do not add up from one event to the next.
    engine::Vector2 place = origin_;
    for (int axis = 0; axis < 2; ++axis) {
        const float d = axis == 0 ? eventData.position.x - pos_.x : eventData.position.y - pos_.y;
        const float limit = d >= 0.0f ? (axis == 0 ? max.x : max.y) : (axis == 0 ? min.x : min.y);
        // A zero limit locks the axis in that direction and avoids dividing by zero. With max.x
        // 100 and a linear curve, a pull of 50 gives 0.5 * 100 = 50 units.
        if (limit == 0.0f) continue;
        const float offset = curve.Evaluate(d / limit) * limit;
        (axis == 0 ? place.x : place.y) += offset;
    }
    t->SetAnchoredPosition(place);
}

void DragGeneral::OnPointerUp(engine::PointerEventData&) {
    if (status_ == Status::Shaking) {
        // The shake plays to its end but no longer turns into a drag.
        nextStatus_ = Status::Idle;
    } else if (status_ == Status::Dragging) {
        status_ = Status::Rebounding;
        nextStatus_ = Status::Idle;
        elapsed_ = 0.0f;
        // A speed of 2 gives half a second; zero or less gives no duration, and the next Update
        // puts the target at the curve's end value.
        duration_ = reboundSpeed > 0.0f ? 1.0f / reboundSpeed : 0.0f;
        if (engine::RectTransform* t = target.get()) shake_ = t->anchoredPosition();
    }
}

// --- press to explain ---

void ExpandGeneral::Awake() {
    // Only references left unset are filled in; the cast gives null if the object's transform is
    // not a RectTransform.
    if (!target) target = dynamic_cast<engine::RectTransform*>(transform());
    if (!animator) animator = GetComponent<engine::Animator>();
}

void ExpandGeneral::OnEnable() {
    if (engine::Animator* a = animator.get()) a->SetEnabled(true);
}

void ExpandGeneral::OnDisable() {
    if (engine::Animator* a = animator.get()) a->SetEnabled(false);
}

void ExpandGeneral::OnPointerDown(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) a->SetTrigger("touch");
}

void ExpandGeneral::OnPointerUp(engine::PointerEventData&) {
    if (isActiveAndEnabled()) Expand();
}

void ExpandGeneral::Expand() {
    PlayUISound(10);
    HighlightUI::Show(target.get(), text);
}

// --- quadrilateral ---

void DrawRect::OnPopulateMesh(engine::VertexHelper& vh) {
    const engine::Transform* own = transform();
    if (own->childCount() == 0) return;
    vh.Clear();
    const engine::Color32 c = engine::Color32(color());
    const int corners = own->childCount() < 4 ? own->childCount() : 4;
    for (int i = 0; i < corners; ++i) vh.AddVert(own->GetChild(i)->localPosition(), c, engine::Vector2());
    // Fewer than four children give vertices but no triangles, so nothing is filled.
    if (corners < 4) return;
    // The two triangles share the diagonal from corner 0 to corner 2, so the children must follow
    // the outline in order.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

ENGINE_REGISTER_COMPONENT(ClickOrLongPressEventTrigger)
ENGINE_REGISTER_COMPONENT(PointerProxy)
ENGINE_REGISTER_COMPONENT(DragGeneral)
ENGINE_REGISTER_COMPONENT(ExpandGeneral)
ENGINE_REGISTER_COMPONENT(DrawRect)

} // namespace game
