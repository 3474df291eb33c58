/*
 * Keeps a number within its range and mirrors it into the anchors of the fill and the handle. A
 * pointer position becomes a fraction of the track in UpdateDrag, then a value in
 * SetNormalizedValue, and ends in Set like the other value changes. Set clamps, compares, redraws
 * and only then notifies, so listeners find the visuals already up to date.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::value() const { return wholeNumbers_ ? Mathf::Round(value_) : value_; }

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::SetMinValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    // Set returns early when the value stays the same, but its place in the range has still moved:
    // 5 is at 0.5 of 0 to 10 and at 0.25 of 0 to 20. Hence the separate redraw.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction v) {
    direction_ = v;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* v) {
    fillRect_ = v;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* v) {
    handleRect_ = v;
    UpdateVisuals();
}

float Slider::ClampValue(float input) const {
    float v = Mathf::Clamp(input, minValue_, maxValue_);
    if (wholeNumbers_) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float input, bool sendCallback) {
    const float v = ClampValue(input);
    // Compares after clamping, so dragging on past an end raises no further callbacks: at 1 with a
    // maximum of 1, an input of 1.3 clamps to 1 and stops here.
    if (value_ == v) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.get(); fill && fill->parent()) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        auto* image = fill->gameObject()->GetComponent<Image>();
        // A filled image keeps the full anchors from 0 to 1 and shows the value by its fill amount
        // alone.
        if (image && image->type() == Image::Type::Filled) {
            image->SetFillAmount(n);
        } else if (reverseValue()) {
            // A reversed fill grows from the far end: at 0.25 it spans 0.75 to 1.
            min[a] = 1.0f - n;
        } else {
            max[a] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.get(); handle && handle->parent()) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        // Equal anchors on the slider's axis pin the handle to one point, while on the other axis
        // it spans the whole parent.
        min[a] = max[a] = reverseValue() ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The handle's container is the track; without a handle, the fill's.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect_.get()) track = dynamic_cast<RectTransform*>(h->parent());
    if (!track)
        if (RectTransform* f = fillRect_.get()) track = dynamic_cast<RectTransform*>(f->parent());
    if (!track) track = rectTransform();
    const int a = axis();
    const Rect r = track->rect();
    // A track without length has no fraction to compute, and the division below would be by zero.
    if (r.size()[a] <= 0.0f) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, nullptr, local)) return;
    local -= r.position();
    // On a track 200 long, a pointer 50 from its start gives 0.25 with no offset, or 0.75 when
    // reversed.
    const float v = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
    SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Forgets the previous grab, which would otherwise shift a press on the bare track.
    offset_ = Vector2::zero;
    RectTransform* h = handleRect_.get();
    if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position, nullptr)) {
        // Grabbing the handle keeps the point where it was taken.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, nullptr, local)) offset_ = local;
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (MayDrag(e)) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a value that was written without the setters into range, silently. The redraw after
    // it is needed because Set skips it when nothing changed.
    Set(value_, false);
    UpdateVisuals();
}

ENGINE_REGISTER_COMPONENT(Slider)

} // namespace engine
