#include "game/ui/hud/GameUI.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameUI)

} // namespace game
