/*
 * Only registers the component; GameUI::SetGameMap fills the cell's widgets from outside.
 */
#include "game/ui/hud/GameMapCell.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameMapCell)

} // namespace game
