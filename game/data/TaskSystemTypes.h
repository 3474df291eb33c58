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
    enum class RecordMergeType : int32_t {
        COUNT = 0,
        MAX = 1,
        MIN = 2,
        LIST = 3,
        SET = 4,
        Dict = 5,
        OVERRIDE = 6,
    };

    struct Task {
        struct Condition {
            enum class Merge : int32_t {
                Override = 0,
                And = 1,
                Or = 2,
            };
            enum class Type : int32_t {
                Exist = 0,
                Equals = 1,
                GreaterThan = 2,
                GreaterOrEqualsTo = 3,
                LessThan = 4,
                LessOrEquipsTo = 5,
                Contains = 6,
                BelongTo = 7,
            };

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

template <>
struct EnumTraits<TaskSystemTypes::RecordMergeType>
    : EnumTraitsBase<TaskSystemTypes::RecordMergeType, EnumKind::Plain> {
    using E = TaskSystemTypes::RecordMergeType;
    static constexpr std::array<EnumEntry<E>, 7> entries{{
        {E::COUNT, "COUNT"},
        {E::MAX, "MAX"},
        {E::MIN, "MIN"},
        {E::LIST, "LIST"},
        {E::SET, "SET"},
        {E::Dict, "Dict"},
        {E::OVERRIDE, "OVERRIDE"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<TaskSystemTypes::Task::Condition::Merge>
    : EnumTraitsBase<TaskSystemTypes::Task::Condition::Merge, EnumKind::Plain> {
    using E = TaskSystemTypes::Task::Condition::Merge;
    static constexpr std::array<EnumEntry<E>, 3> entries{{
        {E::Override, "Override"},
        {E::And, "And"},
        {E::Or, "Or"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<TaskSystemTypes::Task::Condition::Type>
    : EnumTraitsBase<TaskSystemTypes::Task::Condition::Type, EnumKind::Plain> {
    using E = TaskSystemTypes::Task::Condition::Type;
    static constexpr std::array<EnumEntry<E>, 8> entries{{
        {E::Exist, "Exist"},
        {E::Equals, "Equals"},
        {E::GreaterThan, "GreaterThan"},
        {E::GreaterOrEqualsTo, "GreaterOrEqualsTo"},
        {E::LessThan, "LessThan"},
        {E::LessOrEquipsTo, "LessOrEquipsTo"},
        {E::Contains, "Contains"},
        {E::BelongTo, "BelongTo"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
