// Least forms of the room build: the room is ready one frame after it is
// asked, so the floor has counted every room before the first reports back.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomGenerator.h"

namespace game {

namespace {
engine::Routine ReportNextFrame(Room* room, std::function<void()> onReady) {
    co_await engine::NextFrame{};
    room->ready = true;
    if (onReady) onReady();
}
} // namespace

RoomGenerator* Room::GetGenerator() { return GetComponent<RoomGenerator>(); }

void Room::GenerateRoom(std::function<void()> onReady) { StartCoroutine(ReportNextFrame(this, std::move(onReady))); }

bool Room::RoomShouldDiscoverWhenEnterNeighbors() { return true; }

void Room::OnDiscover() {}

ENGINE_REGISTER_COMPONENT(RoomGenerator)

} // namespace game
