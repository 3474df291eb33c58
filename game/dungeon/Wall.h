#pragma once
#include "engine/core/Component.h"

namespace game {

// A standing wall of a room, as trees hold it. Least form: the wall's
// segments and their damage come with the room walls.
class Wall : public engine::Component {};

} // namespace game
