#pragma once
#include <cstdint>

#include "game/data/GameDataTypes.h"

namespace game {

// One run slot of the save data.
class GameData : public GameDataTypes {
public:
    // The whole state of one run. The run, the player's actor and the data
    // manager grow it; the actors read the run's mode, level and floor and
    // the player's shooting switches.
    struct Save : SaveTypes {
        int32_t mode = 1;        // 0 tutorial, 1 normal, 2 simulated battle
        int32_t curLevel = 1;    // counted from 1
        int32_t totalFloor = 1;  // floors of finished levels plus the current floor
        int32_t level = 0;       // the level-select index of the current level
        int32_t reviveTimes = 0;
        // Rooms of the previous floor left unexplored or uncleared; set when a floor is left.
        int32_t unExploredOrClearedRoomCountOfPrevFloor = 0;
        bool disablePlayerShoot = false;
        bool disablePlayerBullet = false;
        bool disablePlayerMoveInBattle = false;
    };
};

} // namespace game
