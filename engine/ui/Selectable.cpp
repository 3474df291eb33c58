/*
 * Turns pointer, selection and interactability changes into one visual state and shows it on the
 * target graphic. The event handlers only record a flag and then call EvaluateAndTransition, which
 * asks currentSelectionState for the state and passes it to the virtual DoStateTransition. The
 * state itself is not stored but worked out from the flags each time, so a flag has to be set
 * before the evaluation.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!interactable_) {
        // Only a selection held by this very object is given up; one held by another control
        // stays.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(true);
}

bool Selectable::IsInteractable() const {
    return interactable_ && gameObject() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* value) {
    targetGraphic_ = value;
    EvaluateAndTransition(true);
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

// The order of the tests is the priority. A selected control under the pointer shows Selected, not
// Highlighted, and a held one shows Pressed until release.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // A request made while the event system is already changing its selection is dropped, not
    // queued.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::EvaluateAndTransition(bool instant) {
    // While inactive the flags still change but nothing is shown; OnEnable brings the graphic up
    // to date.
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    switch (transition) {
    case Transition::ColorTint: {
        Color c = colors.normalColor;
        switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        }
        // Pointer and selection events fade over fadeDuration; changes of interactability or
        // target pass instant and so a zero duration.
        g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
        break;
    }
    case Transition::SpriteSwap: {
        Image* img = image();
        if (!img) break;
        // Stays null for Normal and for a state without a sprite, so the override of the previous
        // state does not linger.
        std::shared_ptr<Sprite> s;
        switch (state) {
        case SelectionState::Highlighted:
            s = spriteState.highlightedSprite;
            break;
        case SelectionState::Pressed:
            s = spriteState.pressedSprite;
            break;
        case SelectionState::Selected:
            s = spriteState.selectedSprite;
            break;
        case SelectionState::Disabled:
            s = spriteState.disabledSprite;
            break;
        case SelectionState::Normal:
            break;
        }
        img->SetOverrideSprite(s);
        break;
    }
    case Transition::None:
    case Transition::Animation:
        break;
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable())
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &eventData);
    // The press is recorded even when the control is not interactable. It then shows Disabled, but
    // turns to Pressed if interaction is allowed while the button is still held.
    isPointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(PointerEventData*) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(PointerEventData*) {
    hasSelection_ = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    // A control made in code tints its own graphic.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // OnDisable cleared the flag, yet the event system may still name this object as selected, so
    // the flag is restored from there.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        hasSelection_ = true;
    isPointerDown_ = false;
    DoStateTransition(currentSelectionState(), true);
}

// Clears the flags so that no stale hover or press survives until the next enable, then takes back
// what the active transition put on the graphic: the tint or the override sprite.
void Selectable::OnDisable() {
    isPointerInside_ = false;
    isPointerDown_ = false;
    hasSelection_ = false;
    if (Graphic* g = targetGraphic_.get(); g && transition == Transition::ColorTint) g->SetTintColor(Color::white);
    if (Image* img = image(); img && transition == Transition::SpriteSwap) img->SetOverrideSprite(nullptr);
}

ENGINE_REGISTER_COMPONENT(Selectable)

} // namespace engine
