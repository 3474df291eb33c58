#pragma once
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace game {

// Tells a tap from a long press, on game time: while time is stopped no
// long press is recognised.
class ClickOrLongPressEventTrigger : public engine::UIBehaviour,
                                     public engine::IPointerDownHandler,
                                     public engine::IPointerUpHandler,
                                     public engine::IPointerExitHandler,
                                     public engine::IPointerClickHandler {
public:
    float durationThreshold = 1.0f;
    engine::UIEvent<> onClick;
    engine::UIEvent<> onLongPress;

    bool isPointerDown() const { return isPointerDown_; }
    bool longPressTriggered() const { return longPressTriggered_; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("durationThreshold", durationThreshold);
    }

private:
    bool isPointerDown_ = false;
    bool longPressTriggered_ = false;
    float timePressStarted = 0.0f;
};

// Hands an element's pointer events to handlers wired by the layout.
class PointerProxy : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
public:
    using PointerEvent = engine::UIEvent<engine::PointerEventData&>;
    PointerEvent onPointerDown;
    PointerEvent onDrag;
    PointerEvent onPointerUp;

    void OnPointerDown(engine::PointerEventData& eventData) override { onPointerDown.Invoke(eventData); }
    void OnDrag(engine::PointerEventData& eventData) override { onDrag.Invoke(eventData); }
    void OnPointerUp(engine::PointerEventData& eventData) override { onPointerUp.Invoke(eventData); }
};

// Lets an element be pulled a little like a rubber band and springs it back
// (on unscaled time, so it works while the game is paused); a press makes
// it jump 10 units in a random direction and settle.
class DragGeneral : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IDragHandler {
public:
    ENGINE_ENUM(Status, int, Numbers, Idle = 0, Shaking = 1, Dragging = 2, Rebounding = 3);

    engine::Vector2 max;
    engine::Vector2 min;
    engine::Ref<engine::RectTransform> target;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve rebound = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float reboundSpeed = 1.0f;

    Status status() const { return status_; }
    Status nextStatus() const { return nextStatus_; }
    engine::Vector2 origin() const { return origin_; }

    // Takes the target's current place as its rest position.
    void ResetOriginalPosition();

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;

    template <class V>
    void Fields(V& v) {
        v("max", max);
        v("min", min);
        v("target", target);
        v("curve", curve);
        v("rebound", rebound);
        v("reboundSpeed", reboundSpeed);
    }

private:
    Status status_ = Status::Idle;
    Status nextStatus_ = Status::Idle;
    engine::Vector2 origin_;
    engine::Vector2 pos_;
    engine::Vector2 shake_;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
    // Its own source: the shake's direction draws nothing from the run's generators.
    engine::RandomSource random_;
};

// Opens the explanation popup for an element when it is tapped.
class ExpandGeneral : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string text;
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::Animator> animator;

    // Sound 10 and the popup for target with text.
    void Expand();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("target", target);
        v("animator", animator);
    }
};

// A filled quadrilateral through its first four child objects, rebuilt every frame.
class DrawRect : public engine::Graphic {
public:
    void Update() override { SetAllDirty(); }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

} // namespace game
