#pragma once
#include <vector>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Animator;
}

namespace game {

// Makes a single-instance screen from its template of the UI settings: the
// object of the template, or none (logged, naming the settings entry or the
// template's file) when the entry is empty or the template carries no
// component of the screen.
engine::GameObject* InstantiateScreenObject(const TemplateRef& screen, const char* entry);

template <class T>
T* InstantiateScreen(const TemplateRef& screen, const char* entry, const char* component) {
    engine::GameObject* made = InstantiateScreenObject(screen, entry);
    if (!made) return nullptr;
    if (T* found = made->GetComponent<T>()) return found;
    engine::Log::Error(screen.path() + ": the template of uiSetting." + entry + " has no " + component);
    engine::DestroyImmediate(made);
    return nullptr;
}

// Logs every part a screen needs that its template left unset, naming the
// file; the screen then works without those parts.
void ReportMissingParts(const std::string& file, const char* component,
                        const std::vector<std::pair<const char*, bool>>& parts);

// The template of a uiSetting entry (none without settings).
TemplateRef ScreenTemplateOf(TemplateRef GameSetting::UISetting::*entry);
std::string TemplateFileOf(const TemplateRef& screen);

// A single-instance screen made, inactive, from its uiSetting entry, with the
// parts its template lacks reported (parts(screen) lists each part and
// whether it is set); none when there is no usable template.
template <class T, class Parts>
T* MakeScreen(TemplateRef GameSetting::UISetting::*entry, const char* entryName, const char* component, Parts parts) {
    const TemplateRef screen = ScreenTemplateOf(entry);
    if (!screen) return nullptr;
    T* made = InstantiateScreen<T>(screen, entryName, component);
    if (!made) return nullptr;
    ReportMissingParts(TemplateFileOf(screen), component, parts(*made));
    made->gameObject()->SetActive(false);
    return made;
}

// Interface sound id through the audio manager, when there is one.
void PlayUISound(int id);

// Fires the trigger when the screen has an animator with a controller;
// false when it has none (the screen then shows and hides at once).
bool FireTrigger(engine::Animator* animator, const char* trigger, const char* reset = nullptr);

} // namespace game
