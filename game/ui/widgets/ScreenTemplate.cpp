/*
 * Helpers for screens made from templates in the UI settings: finding and instantiating the
 * template, reporting absent parts, playing sounds and firing animator triggers. A missing
 * settings object, audio manager or animator is tolerated, giving an empty template, no sound or
 * false.
 */
#include "game/ui/widgets/ScreenTemplate.h"

#include "engine/anim/Animator.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/run/AudioManager.h"

namespace game {

engine::GameObject* InstantiateScreenObject(const TemplateRef& screen, const char* entry) {
    if (!screen) {
        engine::Log::Error(std::string("uiSetting.") + entry + ": no template");
        return nullptr;
    }
    return engine::Instantiate(*screen.get());
}

void ReportMissingParts(const std::string& file, const char* component,
                        const std::vector<std::pair<const char*, bool>>& parts) {
    for (const auto& [name, present] : parts)
        if (!present)
            engine::Log::Error((file.empty() ? std::string("(no file)") : file) + ": " + component + " misses its part '" +
                               name + "'");
}

TemplateRef ScreenTemplateOf(TemplateRef GameSetting::UISetting::*entry) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    // The member pointer picks the entry, so one function serves the different screens.
    return setting ? setting->uiSetting.*entry : TemplateRef{};
}

std::string TemplateFileOf(const TemplateRef& screen) {
    if (!screen) return {};
    // The path used to reach the template wins; the template's own file name is the fallback.
    return screen.path().empty() ? screen->file() : screen.path();
}

void PlayUISound(int id) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(id);
}

bool FireTrigger(engine::Animator* animator, const char* trigger, const char* reset) {
    if (!animator || !animator->isInitialized()) return false;
    // Clears the opposing trigger first, so that an earlier request still pending does not compete
    // with the new one.
    if (reset) animator->ResetTrigger(reset);
    animator->SetTrigger(trigger);
    return true;
}

} // namespace game
