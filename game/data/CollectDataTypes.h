#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the collection record CollectData, which derives from
// this (and CollectData::Info, ::Ability and ::Formula from InfoTypes,
// AbilityTypes and FormulaTypes). A status only rises.
struct CollectDataTypes {
    struct InfoTypes {
        ENGINE_ENUM(Status, int32_t, Names,
            Captured = -1,
            Unknown = 0,
            Discover = 1,
            Unlocked = 2,
        );
    };
    struct FormulaTypes {
        ENGINE_ENUM(Status, int32_t, Names,
            Unknown = 0,
            Collected = 1,
        );
    };
    struct AbilityTypes {
        ENGINE_ENUM(Status, int32_t, Names,
            Unknown = 0,
            New = 1,
            Discover = 2,
            Unlocked = 3,
        );
    };
};

} // namespace game
