// What the run asks of the player between rooms and floors: a new floor or
// level, a revive, auto battle.
#include <iterator>
#include <limits>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/controllers/GhostController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

// Walks the pools key by key. A pool stays untouched when its entry 0 is present and has root set.
// Otherwise its shots are removed and the key is dropped, which also clears out keys whose list is
// empty.
void PlayerController::TrimMirrorBullets() {
    // Over a copy: removing shots may reach back into the pool.
    const game::Monster::BulletPool pools = mirrorBullets;
    for (const auto& [key, list] : pools) {
        const MainBullet* const first = list.empty() ? nullptr : list.front().get();
        if (first && first->root) continue;
        // Starts at 1, so entry 0 is not asked to Remove itself; it only leaves the map together
        // with the key.
        for (size_t i = 1; i < list.size(); ++i)
            if (MainBullet* const shot = list[i].get()) shot->Remove();
        mirrorBullets.erase(key);
    }
}

// Keeps guideTargets free of null and duplicates, so each held monster is selected once and
// ClearGuideTargets undoes it once.
void PlayerController::InsertGuideTarget(game::Monster* target) {
    if (!target) return;
    for (const engine::Ref<game::Monster>& held : guideTargets)
        if (held.get() == target) return;
    guideTargets.emplace_back(target);
    target->SetMonBaseSelect(true);
}

// The marks are taken off before the list is emptied, because the list is the only record here of
// who was marked. Refs that have gone empty are skipped.
void PlayerController::ClearGuideTargets() {
    for (const engine::Ref<game::Monster>& held : guideTargets)
        if (game::Monster* m = held.get()) m->SetMonBaseSelect(false);
    guideTargets.clear();
}

void PlayerController::EnterNewLevel() { SendMessage("OnPlayerEnterNewLevel"); }

// Brings the disabled buttons and the behavior tree in line with battle, so it has to be called
// again whenever battle changes. With autoBattle off it returns at once and leaves both as they
// were.
void PlayerController::AutoBattle() {
    if (!autoBattle) return;
    using UI = RoomSetting::Guide::DisabledUI;
    if (GameUI* ui = GameUI::instance()) ui->SetDisabledUIs(battle ? std::vector<UI>{UI::Move, UI::Defend, UI::Attack} : std::vector<UI>{});
    if (battle)
        if (GameInput* input = gameInput.get())
            if (MyJoystick* stick = input->joystick.get()) stick->ClearInput();
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SetEnabled(battle);
}

void PlayerController::EnterNewFloor() {
    GameManager* run = GameManager::instance();
    const std::shared_ptr<engine::SeededRandom> random = run ? run->GetCurrentRandom() : nullptr;
    // Both draws come from the floor's generator, the fog's first.
    bool fogged = false;
    // The tag sum counts in thousandths: a sum of 250 fogs the floor on draws 0 to 249. Without
    // the tag no number is drawn, so the abilities held decide how far the floor's generator
    // advances.
    if (HasAbilityTag("GameFog") && random) fogged = random->Next(0, 1000) < GetAbilityTagSum("GameFog", false);
    if (GameUI* hud = GameUI::instance()) hud->SetGameFog(fogged);
    // Set afresh for every floor, so the last floor's result does not carry over when the tag is
    // gone.
    displayPlayerHealthBar = true;
    if (HasAbilityTag("HideHeadBar") && random)
        displayPlayerHealthBar = random->Next(0, 1000) < GetAbilityTagSum("HideHeadBar", false);
    if (game::Monster* m = monster.get())
        if (FollowedHeadBar* follower = m->headBar.get())
            if (HeadBar* bar = follower->ui.get())
                if (engine::RectTransform* frame = bar->bar.get()) frame->gameObject()->SetActive(displayPlayerHealthBar);
    AutoBattle();
    // The player's own passives run before those of the summons, and the message goes out last,
    // when both are done.
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnPlayerEnterFloor);
    // A snapshot: a trigger may summon or release.
    const std::vector<engine::Ref<game::Monster>> followers = summons;
    for (const engine::Ref<game::Monster>& m : followers)
        if (MonsterController* c = m ? m->Controller() : nullptr)
            Ability::ApplyPassiveAbilities(c, nullptr, Ability::When::OnPlayerEnterFloor);
    gameObject()->SendMessage("OnPlayerEnterNewFloor");
}

// Health is restored first, so the OnRevived passives act on a player who is already back. Bullets
// and shield are filled after them, and the interrupt closes the sequence.
void PlayerController::OnRevive() {
    ReviveFull(6.0f);
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnRevived);
    LoadAllBullet();
    IncShield(std::numeric_limits<int32_t>::max(), true);
    Interrupt(true, false);
}

} // namespace game
