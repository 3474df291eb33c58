// The in-run interface's screens at the run's end and the floor title.
#include <utility>

#include "engine/anim/Animator.h"
#include "game/run/Language.h"
#include "game/ui/hud/GameUI.h"

namespace game {

const int GameUI::mainVisibleHash = engine::Animator::StringToHash("main.visible");

void GameUI::ShowResult(bool canRevive, int32_t maxFloorAchieved, int32_t totalFloor, bool cleared, int32_t clear,
                        bool noads) {
    result.shown = true;
    result.canRevive = canRevive;
    result.maxFloorAchieved = maxFloorAchieved;
    result.totalFloor = totalFloor;
    result.cleared = cleared;
    result.clear = clear;
    result.noads = noads;
    // The in-run panels give way to the result.
    if (animator) animator->SetBool(mainVisibleHash, false);
}

void GameUI::HideResult() {
    result.shown = false;
    if (animator) animator->SetBool(mainVisibleHash, true);
}

void GameUI::ShowClear(int32_t clear, std::function<void()> onConfirm) {
    clearShown = clear;
    onClearConfirm = std::move(onConfirm);
}

void GameUI::ConfirmClear() {
    clearShown = 0;
    // Cleared first: the confirmation starts the next level, which may show another clear.
    if (std::function<void()> call = std::exchange(onClearConfirm, nullptr)) call();
}

void GameUI::PlayEffectScene(const std::string& sceneName, const std::string& text) {
    sceneTitle = Language::Localize(sceneName);
    sceneText = text;
    if (animator) animator->SetTrigger("effect.scene");
}

} // namespace game
