// What rooms, terrain and tutorial steps ask of the run controller.
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"

namespace game {

// Columns may differ in height, so y is checked against its own column. Null means either off the
// grid or a cell without a room.
Room* GameManager::RoomAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(cells.size())) return nullptr;
    const auto& column = cells[static_cast<std::size_t>(x)];
    if (y >= static_cast<int32_t>(column.size())) return nullptr;
    return column[static_cast<std::size_t>(y)].room.get();
}

// Returns copies in the order left, top, right, down, with y growing upwards. A door counts only
// if RoomAt finds a room behind it, and that check also keeps the indexing in the loop within the
// grid.
std::vector<GameManager::RoomCell> GameManager::GetNeighborCells(const engine::Vector2Int& at) const {
    std::vector<RoomCell> found;
    if (at.x < 0 || at.y < 0 || at.x >= static_cast<int32_t>(cells.size()) ||
        at.y >= static_cast<int32_t>(cells[static_cast<std::size_t>(at.x)].size()))
        return found;
    const RoomCell& cell = cells[static_cast<std::size_t>(at.x)][static_cast<std::size_t>(at.y)];
    const struct {
        bool door;
        int32_t dx, dy;
    } sides[] = {{cell.toLeft, -1, 0}, {cell.toTop, 0, 1}, {cell.toRight, 1, 0}, {cell.toDown, 0, -1}};
    for (const auto& side : sides) {
        if (!side.door || !RoomAt(at.x + side.dx, at.y + side.dy)) continue;
        found.push_back(cells[static_cast<std::size_t>(at.x + side.dx)][static_cast<std::size_t>(at.y + side.dy)]);
    }
    return found;
}

void GameManager::InvokeGuideTrigger(RoomSetting::Guide::Transition::Trigger trigger) {
    if (Room* room = CurrentRoom()) room->onGuideTrigger.Invoke(trigger);
}

} // namespace game
