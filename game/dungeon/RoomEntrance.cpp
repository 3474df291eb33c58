#include "game/dungeon/RoomEntrance.h"

#include "engine/core/ComponentRegistry.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"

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

void RoomEntrance::Enter() {
    const Room* owner = room.get();
    GameManager* run = GameManager::instance();
    if (!open || !owner || !run) return;
    engine::Vector2Int to = owner->position;
    switch (dir) {
    case Dir::ToLeft: --to.x; break;
    case Dir::ToRight: ++to.x; break;
    case Dir::ToTop: ++to.y; break;
    case Dir::ToDown: --to.y; break;
    default: return;
    }
    run->EnterRoom(to, false);
}

ENGINE_REGISTER_COMPONENT(RoomEntrance)

} // namespace game
