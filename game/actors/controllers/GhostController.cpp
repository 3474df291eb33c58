/*
 * Binds a ghost to one entry of the run's ciphertexts and offers that entry to whoever the ghost
 * is used on. SetCiphertext does the binding, and index then links config and UseSkill to the same
 * entry.
 */
#include "game/actors/controllers/GhostController.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/Monster.h"
#include "game/run/GameManager.h"

namespace game {

// Gives null without a run, without a save or while index is still -1. The result points into the
// run's list, so use it at once and do not keep it while the list may grow.
const GameData::Save::Ciphertexts::Config* MONGhost::config() const {
    const GameManager* run = GameManager::instance();
    const auto* configs = run && run->save ? &run->save->ciphertexts.configs : nullptr;
    if (!configs || index < 0 || index >= static_cast<int32_t>(configs->size())) return nullptr;
    return &(*configs)[static_cast<size_t>(index)];
}

void MONGhost::SetCiphertext(int32_t idx) {
    if (idx == index) return;
    GameManager* run = GameManager::instance();
    auto* configs = run && run->save ? &run->save->ciphertexts.configs : nullptr;
    // Callers pass indexes of the run; a stray one binds nothing.
    if (!configs || idx < 0 || idx >= static_cast<int32_t>(configs->size())) return;
    // From here the entry counts as bound even if no real ciphertext is found below. The variation
    // and the binding still apply then, but no skill is learned.
    index = idx;
    const auto& entry = (*configs)[static_cast<size_t>(idx)];
    const auto& all = GameSetting::instance()->ciphertextSetting.ciphertexts;
    ciphertext = nullptr;
    if (!entry.ciphertexts.empty()) {
        const auto real = static_cast<size_t>(entry.ciphertexts.front());
        // A negative number becomes a huge size_t in the cast, so this one test rejects both ends.
        if (real < all.size()) ciphertext = all[real];
    }
    if (game::Monster* m = monster.get()) m->SetVariation(entry.variation);
    if (ciphertext) LearnSkill(ciphertext->skill, nullptr, 0, false, false, false);
    BindSkillWithCiphertext(idx);
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
}

bool MONGhost::UseSkill(MonsterController* target, bool apply) { return UseSkill(skill, target, apply); }

bool MONGhost::UseSkill(SkillTypes::Info&, MonsterController* target, bool) {
    // The ghost never applies its skill: the player takes the riddle.
    if (!target || !target->GetCiphertext(index)) return false;
    Disappear();
    return true;
}

void MONGhostWithCiphertext::OnReady() {
    MONGhost::OnReady();
    if (GameManager* run = GameManager::instance()) SetCiphertext(run->NewCiphertext());
}

ENGINE_REGISTER_COMPONENT(MONGhost)
ENGINE_REGISTER_COMPONENT(MONGhostWithCiphertext)

} // namespace game
