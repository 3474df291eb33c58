#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of one hit's record MonsterController::DamageArgs, which
// derives from this; skill damage effects store the category.
struct DamageArgsTypes {
    ENGINE_ENUM(Type, int32_t, Names,
        Common = 0,
        Touch = 1,
        Terrain = 2,
        Suicide = 3,
        Explosion = 4,
    );
};

} // namespace game
