#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of IDefendFactory, which derives from this.
struct IDefendFactoryTypes {
    // The class of an actor's defend action.
    ENGINE_ENUM(Type, int32_t, Names,
        None = 0,
        Dodge = 1,
        RocksHold = 2,
        PlayerDodge = 3,
    );
};

} // namespace game
