#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

// A scroll view: its content rectangle moves inside the viewport (the view,
// its own rectangle without one) by dragging and scrolling, on the allowed
// axes. Past the edges the content is held (clamped), pulled back like a
// spring (elastic, over about `elasticity` seconds) or free (unrestricted);
// released, it glides with inertia and slows by decelerationRate per
// second. Each frame, after LateUpdate, a change of position or size raises
// onValueChanged with the normalized position: 0 is the left or bottom end
// of the content, 1 the right or top; content no larger than the view has
// no range and reads 0 (1 once moved past the view's lower edge). All in
// unscaled time.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ENGINE_ENUM(MovementType, int, Numbers, Unrestricted = 0, Elastic = 1, Clamped = 2);

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* value) { content_ = value; }
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* value) { viewport_ = value; }
    // The viewport, or the scroll view's own rectangle.
    RectTransform* viewRect() const;

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;

    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(const Vector2& value) { velocity_ = value; }
    void StopMovement() { velocity_ = Vector2::zero; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(const Vector2& value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("content", content_);
        v("viewport", viewport_);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("elasticity", elasticity);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("scrollSensitivity", scrollSensitivity);
    }

protected:
    void SetContentAnchoredPosition(Vector2 position);

private:
    struct Box {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        friend bool operator==(const Box& a, const Box& b) { return a.min == b.min && a.max == b.max; }
    };
    void UpdateBounds() const;
    Box ContentBoundsInView() const;
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetNormalizedPositionOnAxis(float value, int axis);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt() const;
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    mutable Box viewBounds_;
    mutable Box contentBounds_;
    Box prevViewBounds_;
    Box prevContentBounds_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

} // namespace engine
