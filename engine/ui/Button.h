#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A control that raises onClick when it is clicked (pressed and released on
// it with the left button) while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // Clicks it as a submit would (only while active and interactable).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace engine
