#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the record and condition engine TaskSystem, which
// derives from this. Tasks are settings data, held by reference and compared
// by identity.
struct TaskSystemTypes {
    ENGINE_ENUM(RecordMergeType, int32_t, Names,
        COUNT = 0,
        MAX = 1,
        MIN = 2,
        LIST = 3,
        SET = 4,
        Dict = 5,
        OVERRIDE = 6,
    );

    struct Task {
        struct Condition {
            ENGINE_ENUM(Merge, int32_t, Names,
                Override = 0,
                And = 1,
                Or = 2,
            );
            ENGINE_ENUM(Type, int32_t, Names,
                Exist = 0,
                Equals = 1,
                GreaterThan = 2,
                GreaterOrEqualsTo = 3,
                LessThan = 4,
                LessOrEquipsTo = 5,
                Contains = 6,
                BelongTo = 7,
            );

            std::string record;
            Merge merge = Merge::Override;
            Type type = Type::Exist;
            std::vector<int32_t> value;

            template <class V>
            void Fields(V& v) {
                v("record", record);
                v("merge", merge);
                v("type", type);
                v("value", value);
            }
        };

        virtual ~Task() = default;

        int32_t id = 0;  // unique within its engine's data
        std::string description;  // localization key
        std::vector<Condition> conditions;

        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("description", description);
            v("conditions", conditions);
        }
    };
};

} // namespace game
