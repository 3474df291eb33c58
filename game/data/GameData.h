#pragma once
#include <cstdint>
#include <vector>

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

        // --- the player's share, written and read by the player's actor ---
        struct Monster {
            int32_t idx = 0;        // species id; 0 or less: the player's own species
            int32_t variation = 0;  // colour variation + 1
        };
        struct Ability {
            int32_t id = 0;  // place in GameSetting.abilityMap + 1
            bool init = false;
            int32_t trigger = 0;
        };
        struct Skill {
            int32_t id = 0;  // place in GameSetting.skillMap + 1; 0 none
            int32_t rooms = 0;
            bool consume = false;
        };
        int32_t damageCausedByPlayer = 0;
        std::vector<Monster> monsters;
        int32_t fighting = 0;
        int32_t hp = 0;
        int32_t coin = 0;
        int32_t bullet = 0;
        int32_t pollutedHealth = 0;  // percentage points of maximum health paid
        int32_t pollutedShield = 0;
        std::vector<Ability> slots;
        std::vector<Ability> clonedSlots;
        Skill skill;
        int32_t skillSource = 0;
        int32_t bomb = 0;
        int32_t ciphertext = -1;
    };
};

} // namespace game
