// The player's items that follow it as summons: the bomb carrier, whose
// carried skill's uses are the bombs, and the companion ghost that carries
// the riddle (ciphertext) the player holds.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/controllers/GhostController.h"
#include "game/actors/controllers/SimpleControllers.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {
MonsterController* CarrierOf(const engine::Ref<game::Monster>& bomb) {
    const game::Monster* m = bomb.get();
    return m ? m->Controller() : nullptr;
}
} // namespace

int32_t PlayerController::BombCount() const {
    const MonsterController* carrier = CarrierOf(bomb);
    return carrier && carrier->skill.skill ? carrier->skill.times : 0;
}

int32_t PlayerController::AddBomb(int32_t count) {
    if (count <= 0) return 0;
    int32_t added = 0;
    if (MonsterController* carrier = CarrierOf(bomb)) {
        added = carrier->AddSkillTimes(count);
    } else {
        const auto& recipe = GameSetting::instance()->specialSummons.bomb;
        const std::vector<game::Monster*> made =
            recipe ? Summon(recipe, transform()->position(), -1) : std::vector<game::Monster*>();
        if (made.empty() || !made.front()) return 0;
        bomb = made.front();
        // The carrier's skill counts its use down after firing: the last
        // bomb fired by the skill leaves the carrier used up, and it goes then.
        if (MonsterController* fresh = CarrierOf(bomb)) {
            const engine::Ref<PlayerController> self(this);
            bombListener = fresh->onSkillUsed.Add([self] {
                PlayerController* player = self.get();
                const MonsterController* c = player ? CarrierOf(player->bomb) : nullptr;
                const Settings::SkillSetting* carried = c ? c->skill.skill.get() : nullptr;
                if (carried && carried->times > 0 && c->skill.times < 1) player->LetCarrierGo();
            });
        }
        // A fresh carrier brings its skill's uses; only what they lack is added.
        const int32_t initial = BombCount();
        added = initial + AddBomb(count - initial);
    }
    if (GameUI* ui = UI()) ui->Dirty();
    return added;
}

int32_t PlayerController::DelBomb(int32_t count) {
    if (count <= 0) return 0;
    MonsterController* carrier = CarrierOf(bomb);
    const int32_t removed = carrier ? carrier->DelSkillTimes(count) : 0;
    if (GameUI* ui = UI()) ui->Dirty();
    return removed;
}

bool PlayerController::UseBomb(std::optional<engine::Vector3> position) {
    MonsterController* carrier = CarrierOf(bomb);
    if (!carrier) return false;
    const auto& recipe = GameSetting::instance()->specialSummons.firedBomb;
    const std::vector<game::Monster*> fired =
        recipe ? Summon(recipe, position.value_or(transform()->position()), -1) : std::vector<game::Monster*>();
    bombsUsed += static_cast<int32_t>(fired.size());
    if (carrier->SkillUsed()) {
        LetCarrierGo();
    } else if (battle) {
        carrier->ShowSkillBubble(0.5f, true);
    }
    return !fired.empty();
}

void PlayerController::LetCarrierGo() {
    MonsterController* carrier = CarrierOf(bomb);
    if (!carrier) return;
    carrier->onSkillUsed.Remove(bombListener);
    bombListener = 0;
    carrier->Disappear();
    bomb = nullptr;
}

void PlayerController::OnBombReady(InstantBombFireMouth* ready) {
    OnBombReadyMsgArgs args{engine::Ref<InstantBombFireMouth>(ready)};
    SendMessage("OnPlayerBombReadyMsg", args);
}

void PlayerController::OnBombHit(MonsterController* target) {
    OnHitMsgArgs args{engine::Ref<MonsterController>(target)};
    SendMessage("OnPlayerExplosionHitMsg", args);
}

// A burn the player set hurts an actor again: abilities hear of it.
void PlayerController::OnBurnHit(MonsterController* target) {
    MonsterController::OnBurnHit(target);
    OnHitMsgArgs args{engine::Ref<MonsterController>(target)};
    SendMessage("OnPlayerBurnHitMsg", args);
}

void PlayerController::OnBombReadyMsg(engine::Object*& ready) { OnBombReady(dynamic_cast<InstantBombFireMouth*>(ready)); }

void PlayerController::OnBombHitMsg(engine::Object*& target) { OnBombHit(dynamic_cast<MonsterController*>(target)); }

// --- the riddle and its companion ghost ---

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
    if (GameUI* ui = UI()) ui->Dirty();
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
    // A riddle read for the first time gets a farewell; the sequence lives on
    // the run controller, so stopping the player's routines does not cut it.
    if (first)
        run->StartCoroutine(ShowGhostTalkAndDisappear(engine::Ref<MonsterController>(companion), 2.0f));
    else
        companion->Disappear();
    ghost = nullptr;
}

engine::Routine PlayerController::ShowGhostTalkAndDisappear(engine::Ref<MonsterController> ghost, float duration) {
    if (MonsterController* g = ghost.get()) {
        if (MonsterController* owner = g->summoner.get())
            if (game::Monster* m = g->Monster()) owner->RemoveSummon(m, true, false);
        const auto line = static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(GhostTalks.size())));
        g->ShowTalkBubble(std::string(GhostTalks[line]), duration, true);
        g->Wait();
    }
    co_await engine::WaitForSeconds{duration};
    if (MonsterController* g = ghost.get()) g->Disappear();
}

} // namespace game
