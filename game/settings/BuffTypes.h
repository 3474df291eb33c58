#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of Buff, which derives from this; stored in the settings.
struct BuffTypes {
    // Which update ends a buff.
    ENGINE_ENUM(RemoveType, int32_t, Flags,
        Never = 0,
        Duration = 2,
        Rooms = 4,
        StopForceMoving = 8,
        FinishDefend = 16,
        StealthBreak = 32,
        UntilOutOfFight = 64,
    );

    // What a second insertion of a kind the actor already holds does.
    ENGINE_ENUM(StackType, int32_t, Names,
        Auto = 0,  // use the buff's own stack type
        Stack = 1,
        Stronger = 2,
        Continue = 3,
        Override = 4,
        Ignore = 5,
    );
};

} // namespace game
