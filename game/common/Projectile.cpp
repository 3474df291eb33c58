/*
 * Registers the Projectile component, which adds no behaviour of its own.
 */
#include "game/common/Projectile.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Projectile)

} // namespace game
