#include "game/ui/hud/GamePauseUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"

namespace game {

void GamePauseUI::Show() {
    shown = true;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(10);
    if (GameManager* run = GameManager::instance()) run->PauseTime();
}

void GamePauseUI::Hide(bool instant) {
    shown = false;
    if (GameManager* run = GameManager::instance()) run->ResumeTime(instant);
}

ENGINE_REGISTER_COMPONENT(GamePauseUI)

} // namespace game
