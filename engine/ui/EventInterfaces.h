/*
 * Declares one small abstract class per pointer or selection event, so a component takes part in
 * an event by inheriting its class. Pointer handlers receive the event data by reference,
 * selection handlers by pointer. Virtual destructors make deletion through these bases well
 * defined.
 */
#pragma once

namespace engine {

class PointerEventData;

// Pointer handlers a component implements to hear of touches on its object
// (or, bubbling up, on the nearest child without a handler of its own).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    // Goes to ancestors of the object under the pointer as well, up to the one shared with the
    // previous target.
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Comes when the pointer lifts, or earlier when a drag on another object takes the press over.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // Sent at press time, before movement has been measured against the drag threshold.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Selection (the control the event system has selected).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    // The data can be null, since the selection can be set without a pointer event.
    virtual void OnSelect(PointerEventData* eventData) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(PointerEventData* eventData) = 0;
};

} // namespace engine
