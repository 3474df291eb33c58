#include "game/dungeon/RoomEntrance.h"

#include "engine/core/ComponentRegistry.h"
#include "game/dungeon/Room.h"

namespace game {

void RoomEntrance::AutoOpen() {
    const Room* owner = room.get();
    const RoomSetting::Guide* step = owner ? owner->CurGuide() : nullptr;
    if (!step) {
        open = true;
        return;
    }
    switch (dir) {
    case Dir::ToLeft: open = step->openLeft; break;
    case Dir::ToTop: open = step->openTop; break;
    case Dir::ToRight: open = step->openRight; break;
    case Dir::ToDown: open = step->openDown; break;
    default: open = true; break;
    }
}

ENGINE_REGISTER_COMPONENT(RoomEntrance)

} // namespace game
