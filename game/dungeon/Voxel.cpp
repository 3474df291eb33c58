#include "game/dungeon/Voxel.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Voxel)

} // namespace game
