// What the player's actor drives on the in-run interface: animator flags,
// the player panel and pop-ups.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/MonsterInfo.h"

namespace game {

namespace {
constexpr int32_t kOpenSound = 10;
constexpr int32_t kCloseSound = 11;

// Null when there is no run, or when the run's player is some other kind of actor, so callers must
// test the result.
PlayerController* RunPlayer() {
    GameManager* run = GameManager::instance();
    return run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr;
}

void UISound(int32_t index) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(index, 1.0f, 1.0f);
}
} // namespace

void GameUI::SetBool(const std::string& name, bool value) {
    if (engine::Animator* a = animator.get()) a->SetBool(name, value);
}

void GameUI::SetTrigger(const std::string& name) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(name);
}

// BindScreens has to come first: its one real pass hides the player panel, and would undo the
// activation below if it ran later.
void GameUI::ShowPlayerInfo(const AbilityTypes::Info* offered, int32_t price, int32_t mode) {
    BindScreens();
    playerInfo.shown = true;
    playerInfo.offers = offered != nullptr;
    // The offer is copied, so the caller's pointer is not kept. Without an offer the record is a
    // blank one, and only the offers flag tells the two apart.
    playerInfo.offered = offered ? *offered : AbilityTypes::Info();
    playerInfo.price = price;
    playerInfo.mode = mode;
    ++playerInfoOpened;
    if (engine::GameObject* panel = infoUI.UI.get()) panel->SetActive(true);
    if (MonsterInfo* info = infoUI.info.get()) {
        info->gameObject()->SetActive(true);
        info->UnSelect();
        // The mode is forced into 0 to 2 before the cast, so 5 opens as 2 and -1 as 0, while
        // playerInfo.mode keeps the number as it was passed.
        info->ShowInfo(playerInfo.offered, price, static_cast<MonsterInfo::Mode>(std::clamp(mode, 0, 2)));
    }
    UISound(kOpenSound);
    // The player stands still while the panel is open.
    if (PlayerController* player = RunPlayer()) {
        if (GameInput* input = player->gameInput.get()) {
            // Pending commands and movement are dropped before the zero move, so that neither
            // carries on under the open panel.
            input->ClearInputCommands();
            input->ClearInputMovement();
        }
        player->Move(engine::Vector3::zero);
        player->InvokeGuideTrigger(PlayerController::GuideTrigger::OpenMenu);
    }
}

// Nothing here asks whether the panel was open: each call counts, plays the close sound and fires
// the CloseMenu trigger.
void GameUI::HideAllPop(bool resetSlots) {
    ++popsHidden;
    playerInfo.shown = false;
    if (engine::GameObject* panel = infoUI.UI.get()) panel->SetActive(false);
    UISound(kCloseSound);
    if (resetSlots) Dirty();
    if (PlayerController* player = RunPlayer()) player->InvokeGuideTrigger(PlayerController::GuideTrigger::CloseMenu);
}

// The buttons are marked for a rebuild in any case; the panel's own content is refreshed only
// while it is shown.
void GameUI::OnPlayerAbilitiesChanges() {
    Dirty();
    if (!playerInfo.shown) return;
    if (MonsterInfo* info = infoUI.info.get()) info->UpdateInfo();
}

void GameUI::PlayEffectDone() {
    ++effectsDone;
    SetTrigger("effect.done");
}

} // namespace game
