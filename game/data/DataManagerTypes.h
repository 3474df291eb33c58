#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/GameDataTypes.h"

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of DataManager, which derives from this. RecordMergeType
// has the task engine's members and values and is passed through as its number.
struct DataManagerTypes {
    ENGINE_ENUM(RecordMergeType, int32_t, Names,
        COUNT = 0,
        MAX = 1,
        MIN = 2,
        LIST = 3,
        SET = 4,
        Dict = 5,
        OVERRIDE = 6,
    );

    // A run's settlement, built by FinishGame: the total and its lines
    // (0 the floors', 1 the run's gathered rewards, 2 the clear's; 3 and 4
    // stay empty). A new one is empty: no line, the total unnamed.
    struct FinishGameResp {
        struct Reward {
            std::string name;
            std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};  // white
            int32_t medal = 0;
            int32_t gene = 0;
            int32_t o = 0;
            int32_t h = 0;
            int32_t ai = 0;
            std::vector<GameDataTypes::SaveTypes::Reward> rewards;
        };

        Reward total;
        std::vector<Reward> rewards;
    };

    // What a sleep summary credited.
    struct SleepChange {
        struct MonsterChange {
            int32_t monster = 0;  // owned index
            int32_t loyaltyOrigin = 0;
            int32_t loyaltyCurrent = 0;
        };
        std::vector<MonsterChange> monsterChanges;
        int32_t sleepTimeTotal = 0;  // seconds credited
    };

    // The three elements of the wallet.
    enum class Element : int32_t {
        H = 0,
        O = 1,
        AI = 2,
    };
};

} // namespace game
