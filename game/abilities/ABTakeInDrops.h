#pragma once
#include <cstdint>
#include <vector>

#include "game/abilities/Ability.h"

namespace game {

struct TakeInDropsArgs;

// Takes the room's neutral skill carriers in and gives them back as summons.
class ABTakeInDrops : public Ability {
public:
    static constexpr const char* DropsKey = "Drops";
    static constexpr const char* DisappearKey = "Drops.Disappear";
    static constexpr float Distance = 10.0f;

    // Indexes into the settings' take-in entries; the second list's carriers vanish after use.
    std::vector<int32_t> drops;
    std::vector<int32_t> dropsDisappear;

    void TakeInDrops(TakeInDropsArgs& args);
    void Save() override;
    void Load() override;
    ENGINE_DECLARE_MESSAGES()

private:
    void TakeIn();
    void GiveOut();
    // The ability's first summon carries as many uses as are held.
    void ShowHeld();
};

} // namespace game
