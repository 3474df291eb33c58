// What the run asks of the player between rooms and floors: a new floor or
// level, a revive, interaction, and the riddles (ciphertexts) the player
// carries through its ghost companion.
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
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"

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

void PlayerController::EnterNewFloor() {
    AutoBattle();
    GameManager* run = GameManager::instance();
    const std::shared_ptr<engine::SeededRandom> random = run ? run->GetCurrentRandom() : nullptr;
    // Both draws come from the floor's generator, the fog's first.
    bool fogged = false;
    if (HasAbilityTag("GameFog") && random) fogged = random->Next(0, 1000) < GetAbilityTagSum("GameFog", false);
    if (GameUI* hud = GameUI::instance()) hud->SetGameFog(fogged);
    displayPlayerHealthBar = true;
    if (HasAbilityTag("HideHeadBar") && random)
        displayPlayerHealthBar = random->Next(0, 1000) < GetAbilityTagSum("HideHeadBar", false);
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnPlayerEnterFloor);
    // A snapshot: a trigger may summon or release.
    const std::vector<engine::Ref<game::Monster>> followers = summons;
    for (const engine::Ref<game::Monster>& m : followers)
        if (MonsterController* c = m ? m->Controller() : nullptr)
            Ability::ApplyPassiveAbilities(c, nullptr, Ability::When::OnPlayerEnterFloor);
    gameObject()->SendMessage("OnPlayerEnterNewFloor");
}

void PlayerController::OnRevive() {
    ReviveFull(6.0f);
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnRevived);
    LoadAllBullet();
    IncShield(std::numeric_limits<int32_t>::max(), true);
    Interrupt(true, false);
}

bool PlayerController::GetCiphertext(int32_t index) {
    if (index == ciphertext) return false;
    const auto setting = GameSetting::instance();
    GameManager* run = GameManager::instance();
    const auto* configs = run && run->save ? &run->save->ciphertexts.configs : nullptr;
    // An index the run does not hold is refused before anything moves: the
    // riddle held stays with the player.
    if (!configs || index < 0 || index >= static_cast<int32_t>(configs->size())) return false;
    if (!ghost) {
        const auto& recipe = setting->specialSummons.ghost;
        const std::vector<game::Monster*> made =
            recipe ? Summon(recipe, transform()->position(), -1) : std::vector<game::Monster*>();
        if (MonsterController* c = made.empty() || !made.front() ? nullptr : made.front()->Controller()) {
            ghost = c;
            ghostListener = c->onSkillUsed.Add([this] { OnCiphertextUsed(); });
        }
    }
    if (ciphertext >= 0 && setting->specialLotterys.ghost) {
        // The riddle held so far goes back into the room on a riddle ghost.
        if (game::Monster* back = MonsterGenerator::GenerateMonster(setting->specialLotterys.ghost.shared())) {
            if (auto* riddle = dynamic_cast<MONGhost*>(back->Controller())) riddle->SetCiphertext(ciphertext);
            back->transform()->SetPosition(transform()->position());
            Room* room = run ? run->CurrentRoom() : nullptr;
            if (room)
                room->AddMonster(back);
            else
                engine::Destroy(back->gameObject());
        }
    }
    MonsterController* companion = ghost.get();
    if (!companion) return false;
    const auto& config = (*configs)[static_cast<size_t>(index)];
    if (game::Monster* m = companion->Monster()) m->SetVariation(config.variation);
    const auto& all = setting->ciphertextSetting.ciphertexts;
    const auto real = config.ciphertexts.empty() ? all.size() : static_cast<size_t>(config.ciphertexts.front());
    if (real < all.size() && all[real]) companion->LearnSkill(all[real]->skill, nullptr, 0, false, false, false);
    companion->BindSkillWithCiphertext(index);
    if (game::Monster* m = companion->Monster()) m->UpdateHeadBar(false);
    ciphertext = index;
    if (GameUI* hud = GameUI::instance()) hud->Dirty();
    return true;
}

void PlayerController::OnCiphertextUsed() {
    MonsterController* companion = ghost.get();
    if (ciphertext < 0 || !companion) return;
    GameManager* run = GameManager::instance();
    const bool first = run && run->InterpreteCiphertext(ciphertext);
    ciphertext = -1;
    companion->onSkillUsed.Remove(ghostListener);
    ghostListener = 0;
    // Its farewell talk comes with the run's talk sequences; until then the
    // companion leaves at once either way.
    (void)first;
    companion->Disappear();
    ghost = nullptr;
}

} // namespace game
