// What the run controller asks of the player between rooms and floors.
#include <iterator>

#include "engine/physics/Collider.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/player/MonsterSlot.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/ui/hud/GameUI.h"
#include "engine/bt/BehaviorTree.h"

namespace game {

void PlayerController::TrimMirrorBullets() {
    for (const engine::Ref<MonsterSlot>& slot : monsters) {
        game::Monster* model = slot ? slot->monster.get() : nullptr;
        if (!model) continue;
        game::Monster::BulletPool& pools = model->mirrorBullets();
        for (auto it = pools.begin(); it != pools.end();)
            it = it->second.empty() || !it->second.front() ? pools.erase(it) : std::next(it);
    }
}

void PlayerController::EnterNewFloor() {
    AutoBattle();
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnPlayerEnterFloor);
    for (const engine::Ref<game::Monster>& summon : summons)
        if (summon && summon->Controller())
            Ability::ApplyPassiveAbilities(summon->Controller(), nullptr, Ability::When::OnPlayerEnterFloor);
    SendMessage("OnPlayerEnterNewFloor");
}

void PlayerController::EnterNewLevel() { SendMessage("OnPlayerEnterNewLevel"); }

void PlayerController::SetInteractable(bool value) {
    if (colliderBody) colliderBody->SetEnabled(value);
    if (!value) SetInteractTarget(nullptr);
}

void PlayerController::SetInteractTarget(MonsterController* target) {
    if (interactTarget.get() == target) return;
    interactTarget = target;
    if (target) InvokeGuideTrigger(GuideTrigger::Interact);
}

void PlayerController::AutoBattle() {
    if (!autoBattle) return;
    using UI = RoomSetting::Guide::DisabledUI;
    if (GameUI* ui = GameUI::instance()) ui->SetDisabledUIs(battle ? std::vector<UI>{UI::Move, UI::Defend, UI::Attack} : std::vector<UI>{});
    if (battle)
        if (GameInput* input = gameInput.get())
            if (MyJoystick* stick = input->joystick.get()) stick->ClearInput();
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SetEnabled(battle);
}

} // namespace game
