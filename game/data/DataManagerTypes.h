#pragma once
#include <array>
#include <cstdint>
#include <vector>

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

    // A run's settlement, built by FinishGame; a new one is empty.
    struct FinishGameResp {
        int32_t total = 0;    // medals the run earned
        int32_t rewards = 0;  // reward bundles granted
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
