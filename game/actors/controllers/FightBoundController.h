#pragma once

#include "game/actors/MonsterController.h"

namespace game {

// Never outlives the fight it was in: killed when the fight pauses or clears.
class MONKillOutOfFight : public MonsterController {
public:
    void OnPauseFight() override;
    void OnClearFight() override;
};

// Also gone 30 seconds after it is ready.
class MNPhantom : public MONKillOutOfFight {
public:
    static constexpr float Lifetime = 30.0f;
    void OnReady() override;
};

} // namespace game
