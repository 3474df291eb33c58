/*
 * Holds the member list and enforces the group's rule by switching toggles through their own
 * setters. Toggle::Set calls NotifyToggleOn when an active member goes on, and the toggles
 * switched off there find another one on and so stay off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t) out.push_back(t.get());
    return out;
}

// The toggle must already be on: without that, the last other one switched off would turn itself
// back on unless allowSwitchOff is set.
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    if (!toggle || std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t == toggle; })) {
        Log::Error("Toggle " + (toggle ? toggle->gameObject()->name : std::string("(none)")) +
                   " is not part of ToggleGroup " + gameObject()->name);
        return;
    }
    // Walks a copy, since listeners may register or unregister toggles meanwhile.
    for (Toggle* t : toggles()) {
        if (t == toggle) continue;
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const auto& t : toggles_)
        if (t == toggle) return;
    toggles_.emplace_back(toggle);
    // Runs after the toggle is in the list, as NotifyToggleOn rejects a non-member.
    if (!allowSwitchOff && !AnyTogglesOn()) {
        toggle->SetIsOn(true);
        NotifyToggleOn(toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Empty references are cleared out along the way.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t == toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    const auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Lifted for the loop, or Set would turn the last toggle back on.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    const auto list = toggles();
    if (!allowSwitchOff && !AnyTogglesOn() && !list.empty()) {
        list.front()->SetIsOn(true);
        NotifyToggleOn(list.front());
    }
    // Keeps the first in list order: with A off and B and C on, C goes off.
    const auto active = ActiveToggles();
    if (active.size() > 1) {
        Toggle* first = active.front();
        for (Toggle* t : active)
            if (t != first) t->SetIsOn(false);
    }
}

ENGINE_REGISTER_COMPONENT(ToggleGroup)

} // namespace engine
