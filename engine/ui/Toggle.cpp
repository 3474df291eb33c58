/*
 * Keeps a toggle's value, its graphic's fade and its group membership in step. Clicks and value
 * setters end in Set, which lets the group correct the value before the fade plays and listeners
 * hear it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetGraphic(Graphic* value) {
    graphic_ = value;
    PlayEffect(true);
}

void Toggle::SetGroup(ToggleGroup* value) {
    SetToggleGroup(value, true);
    PlayEffect(true);
}

// group_ is assigned before registering because RegisterToggle may switch this toggle on, and Set
// then reads group_. OnDisable passes no group and leaves group_ alone, so OnEnable can join it
// again.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    if (setMemberValue) group_ = newGroup;
    if (newGroup && IsActive()) newGroup->RegisterToggle(this);
    if (newGroup && isOn_ && IsActive()) newGroup->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    // Stored before asking the group, so AnyTogglesOn no longer counts this toggle when it goes
    // off.
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // The last one on of a group that must keep one stays on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetToggleGroup(group_.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

ENGINE_REGISTER_COMPONENT(Toggle)

} // namespace engine
