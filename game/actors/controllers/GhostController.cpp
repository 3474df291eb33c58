#include "game/actors/controllers/GhostController.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MONGhost)
ENGINE_REGISTER_COMPONENT(MONGhostWithCiphertext)

} // namespace game
