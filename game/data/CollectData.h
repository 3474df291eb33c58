/*
 * Holds the player's collection progress as three text-keyed maps of small records plus a list of
 * scenes. Each record takes its own Status enumeration from its base, and each Fields method hands
 * the members to a visitor under fixed names, which tie the stored data to the members.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/SerializableDictionary.h"
#include "game/common/SerializableDictionaryJson.h"
#include "game/data/CollectDataTypes.h"

namespace game {

// The encyclopedia, the ability collection, the lab formulas and the extra
// scenes unlocked. Map keys are decimal texts without leading zeros.
class CollectData : public CollectDataTypes {
public:
    // Status here is InfoTypes::Status, whose Captured is -1 and so sorts below Unknown at 0.
    struct Info : InfoTypes {
        Status status = Status::Unknown;
        bool fresh = false;
        int32_t freshTasks = 0;
        std::vector<int32_t> taskHistory;
        std::vector<int32_t> killedVariations;

        template <class V>
        void Fields(V& v) {
            v("status", status);
            v("fresh", fresh);
            v("freshTasks", freshTasks);
            v("taskHistory", taskHistory);
            v("killedVariations", killedVariations);
        }
    };

    // Unlocked is 3 here but 2 in Info, so status numbers must not be carried from one record type
    // to the other.
    struct Ability : AbilityTypes {
        Status status = Status::Unknown;

        template <class V>
        void Fields(V& v) {
            v("status", status);
        }
    };

    struct Formula : FormulaTypes {
        Status status = Status::Unknown;
        // Set when the status rises, together with lastRefreshTime, which starts out equal to it.
        int32_t collectTime = 0;
        int32_t times = 0;  // uses in the current period
        int32_t timesTotal = 0;
        // An index into the formula's output list in the settings, drawn at collection if the
        // entry asks for a random choice; otherwise it stays 0.
        int32_t selectedOutput = 0;
        int32_t lastRefreshTime = 0;

        template <class V>
        void Fields(V& v) {
            v("status", status);
            v("collectTime", collectTime);
            v("times", times);
            v("timesTotal", timesTotal);
            v("selectedOutput", selectedOutput);
            v("lastRefreshTime", lastRefreshTime);
        }
    };

    using InfoMap = SerializableDictionary<std::string, Info>;
    using AbilityCollects = SerializableDictionary<std::string, Ability>;
    using FormulaCollects = SerializableDictionary<std::string, Formula>;

    InfoMap infos;
    AbilityCollects abCollects;
    FormulaCollects formulaCollects;
    std::vector<int32_t> scenes;

    template <class V>
    void Fields(V& v) {
        v("infos", infos);
        v("abCollects", abCollects);
        v("formulaCollects", formulaCollects);
        v("scenes", scenes);
    }
};

} // namespace game
