/*
 * Declares a control built around one stored number; the range limits it, and the direction and
 * the two rectangles decide how it is shown. Setters go through Set or UpdateVisuals so that the
 * picture follows the data. Pressed and selected states come from Selectable, whose press handling
 * the slider extends with dragging.
 */
#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

// A value in [minValue, maxValue] (whole numbers when asked, rounded half to
// even), shown by a fill rectangle stretched to the normalized value (or a
// filled image's fill amount) and a handle placed at it. Pressing or
// dragging in the slider sets the value from the pointer.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    ENGINE_ENUM(Direction, int, Numbers, LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3);

    UIEvent<float> onValueChanged;

    float value() const;
    void SetValue(float input) { Set(input, true); }
    // Still clamps and redraws; only the event is left out.
    void SetValueWithoutNotify(float input) { Set(input, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);
    Direction direction() const { return direction_; }
    void SetDirection(Direction value);

    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* value);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* value);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

    // Visits the members themselves, not the setters, so a visitor that writes to them bypasses
    // clamping, redraw and event. OnEnable later makes up for the first two.
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("fillRect", fillRect_);
        v("handleRect", handleRect_);
        v("direction", direction_);
        v("minValue", minValue_);
        v("maxValue", maxValue_);
        v("wholeNumbers", wholeNumbers_);
        v("value", value_);
    }

private:
    // The index of the Vector2 component along which the slider runs: 0 for x, 1 for y.
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    // True when the value grows towards smaller coordinates, leftwards or downwards.
    bool reverseValue() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float ClampValue(float input) const;
    void Set(float input, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool MayDrag(const PointerEventData& eventData) const;

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    // Kept in range by Set, but may lie outside it between a direct write through Fields and the
    // next OnEnable.
    float value_ = 0.0f;
    // Where the handle was grabbed, in its own local space, or zero when the press landed
    // elsewhere. UpdateDrag subtracts it so the handle does not jump to the pointer.
    Vector2 offset_;
};

} // namespace engine
