#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/SerializableDictionary.h"
#include "game/common/SerializableDictionaryJson.h"

namespace game {

// Named integer records and the ids of achieved tasks: the lifetime and the
// daily records of the account, and each ability slot's own records in a run.
class TaskData {
public:
    struct Record {
        std::vector<int32_t> record;

        template <class V>
        void Fields(V& v) {
            v("record", record);
        }
    };
    using RecordMap = SerializableDictionary<std::string, Record>;

    RecordMap records;
    std::vector<int32_t> achieved;

    template <class V>
    void Fields(V& v) {
        v("records", records);
        v("achieved", achieved);
    }
};

} // namespace game
