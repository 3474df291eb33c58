#pragma once
#include <vector>

#include "engine/io/Json.h"
#include "game/settings/GameSettingLevel.h"

namespace game {

// The rooms a level's floors can lay out, each kind by the template the
// level gives it and the room lottery its rooms read (the template's own, or
// the floor's lottery of that kind): one problem for each kind that has no
// template, and for each whose lottery is missing or reaches a room setting
// without a layout (a room built so has no walls and no doors).
std::vector<engine::DataError> CheckRoomLayouts(const GameSettingLevelTypes::Level& level);

} // namespace game
