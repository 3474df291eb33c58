#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of PlayerController, which derives from this.
struct PlayerControllerTypes {
    // The player's property points.
    ENGINE_ENUM(PropertyType, int32_t, Names,
        Health = 0,
        Attack = 1,
        Speed = 2,
        Trade = 3,
    );
};

} // namespace game
