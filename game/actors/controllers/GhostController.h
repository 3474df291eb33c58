#pragma once

#include <memory>

#include "game/actors/MonsterController.h"
#include "game/data/GameData.h"
#include "game/settings/GameSetting.h"

namespace game {

// A riddle ghost: it carries the skill of a ciphertext entry of the run and,
// used by the player, hands that riddle over instead of applying the skill.
class MONGhost : public MonsterController {
public:
    int32_t index = -1;  // the bound entry of the run's ciphertexts
    // The bound entry, read from the run each time (the run's list may grow).
    const GameData::Save::Ciphertexts::Config* config() const;
    std::shared_ptr<GameSetting::CiphertextSetting::Ciphertext> ciphertext;  // the real one

    // Binds the entry: its colour variation, its real skill, the binding.
    void SetCiphertext(int32_t index);
    bool UseSkill(MonsterController* target, bool apply) override;
    bool UseSkill(SkillTypes::Info& info, MonsterController* target, bool apply) override;
};

// A riddle ghost that takes a random entry of the run when it is made ready.
class MONGhostWithCiphertext : public MONGhost {
public:
    void OnReady() override;
};

} // namespace game
