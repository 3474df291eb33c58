// The room's terrain edits during play: walls broken, raised or changed,
// cells replaced, doors exchanged.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/Voxel.h"
#include "game/dungeon/Wall.h"

namespace game {

// Cells are stored row by row, so x is checked against the width before the index is built. With
// width 10, x = 10 and y = 2 would give 30, which is really cell (0, 3).
bool Room::HasGround(int32_t x, int32_t y, int32_t width, int32_t height) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const auto index = static_cast<std::size_t>(x + y * width);
    return index < grounds.size() && grounds[index];
}

// A cell is an edge when one of its eight neighbours has no ground, so cells beside a hole count
// as well as those along the grid's border. With width 10, idx 23 is x = 3, y = 2. A grid without
// width answers true before the division.
bool Room::IsEdge(int32_t idx) const {
    const int32_t w = Width(), h = Height();
    if (w <= 0) return true;
    const int32_t x = idx % w, y = idx / w;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && !HasGround(x + dx, y + dy, w, h)) return true;
    return false;
}

void Room::HideGroundAt(int32_t x, int32_t y) {
    if (!InGrid(x, y)) return;
    if (engine::GameObject* ground = grounds[static_cast<std::size_t>(x + y * Width())].get()) ground->SetActive(false);
}

engine::GameObject* Room::GetVoxelAt(const engine::Vector3& local) const {
    const auto it = voxels.find(PositionToPoint(local));
    return it == voxels.end() ? nullptr : it->second.get();
}

// The cell is read from the old voxel before that is destroyed, because the replacement goes to
// the same x, y and z. The old map entry is erased before CreateVoxelAt runs, so it cannot remove
// the new one.
engine::GameObject* Room::ChangeVoxel(Kind type, engine::GameObject* voxel,
                                      const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    if (!voxel) return nullptr;
    const engine::Vector3Int cell = PositionToPoint(voxel->transform()->localPosition());
    voxels.erase(cell);
    engine::Destroy(voxel);
    return CreateVoxelAt(type, cell.x, cell.y, cell.z, false, themes);
}

RoomEntrance* Room::ChangeEntrance(RoomEntrance* entrance,
                                   const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    if (!entrance) return nullptr;
    const engine::Vector3Int cell = PositionToPoint(entrance->transform()->localPosition());
    // The entry is erased at height 1 whatever z the entrance's own position rounds to.
    voxels.erase(engine::Vector3Int(cell.x, cell.y, 1));
    engine::Destroy(entrance->gameObject());
    return CreateEntranceAt(cell.x, cell.y, themes);
}

// Each round uses up one of count even when no wall comes of it, so failed creations cannot keep
// the loop going. It also ends early once validPositions is empty, before a cell is asked for.
void Room::CreateRandomWalls(Kind type, int32_t count, bool lottery) {
    while (count > 0 && !validPositions.empty()) {
        const engine::Vector2Int cell = RandomValidPosition();
        engine::GameObject* object = CreateVoxelAt(type, cell.x, cell.y, 1, false, nullptr);
        --count;
        Wall* wall = object ? object->GetComponent<Wall>() : nullptr;
        if (!wall) continue;
        if (lottery) wall->Lottery();
        else wall->lottery = nullptr;
        wall->Shake();
        // Listed by cell index so that IndexOfWall, and through it RemoveWall, can find the new
        // wall.
        if (InGrid(cell.x, cell.y)) walls[static_cast<std::size_t>(cell.x + cell.y * Width())] = wall;
    }
}

int32_t Room::IndexOfWall(const Wall* wall) const {
    if (!wall) return -1;
    for (std::size_t i = 0; i < walls.size(); ++i)
        if (walls[i].get() == wall) return static_cast<int32_t>(i);
    return -1;
}

// Picks among walls off the edge. A negative quality marks a wall as undestroyable;
// includeUndestroyable admits those, but never edge walls. Null when no wall qualifies.
Wall* Room::GetRandomWall(bool includeUndestroyable) const {
    std::vector<Wall*> inner;
    for (std::size_t i = 0; i < walls.size(); ++i) {
        Wall* w = walls[i].get();
        if (w && !IsEdge(static_cast<int32_t>(i)) && (includeUndestroyable || w->quality >= 0)) inner.push_back(w);
    }
    if (inner.empty()) return nullptr;
    return inner[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(inner.size())))];
}

// Returns false for null or for a wall not in the list, so a repeated call changes nothing. The
// cell comes from the wall's place in walls, not from its transform.
bool Room::RemoveWall(Wall* wall) {
    const int32_t idx = IndexOfWall(wall);
    if (idx < 0) return false;
    const int32_t x = idx % Width(), y = idx / Width();
    voxels.erase(engine::Vector3Int(x, y, 1));
    walls[static_cast<std::size_t>(idx)] = nullptr;
    // Freed only as a cell things may stand on: inside the border, on plain
    // ground, and listed once.
    const engine::Vector2Int cell(x, y);
    // Leaves out the outermost ring: with width 10, x must be 1 to 8.
    const bool inner = x >= 1 && y >= 1 && x <= Width() - 2 && y <= Height() - 2;
    const bool onGround = static_cast<std::size_t>(idx) < grounds.size() && grounds[static_cast<std::size_t>(idx)];
    if (inner && onGround && std::find(validPositions.begin(), validPositions.end(), cell) == validPositions.end())
        validPositions.push_back(cell);
    return true;
}

void Room::DestroyRandomWall(int32_t count, bool includeUndestroyable) {
    for (int32_t i = 0; i < count; ++i) {
        // Drawn anew each round, so the choice reflects the walls as the previous removal left
        // them.
        Wall* wall = GetRandomWall(includeUndestroyable);
        if (!wall) return;
        wall->Remove(this);
    }
}

// Damages instead of removing, so a wall that is still listed after a hit can be drawn again in a
// later round.
void Room::DestroyRandomWall(int32_t count, int32_t, MonsterController* source) {
    for (int32_t i = 0; i < count; ++i) {
        Wall* wall = GetRandomWall(false);
        if (!wall) return;
        wall->DamageStrong(source);
    }
}

void Room::DestroyAllWall(bool includeUndestroyable, bool includeEdge) {
    // Remove may change walls during the loop, so it runs over a copy. The copy keeps the cell
    // order, which lets i serve as the index for IsEdge.
    const std::vector<engine::Ref<Wall>> copy(walls);
    for (std::size_t i = 0; i < copy.size(); ++i) {
        Wall* w = copy[i].get();
        if (w && (w->quality >= 0 || includeUndestroyable) && (includeEdge || !IsEdge(static_cast<int32_t>(i))))
            w->Remove(this);
    }
}

// Quality is not looked at here, so undestroyable edge walls are removed too.
void Room::DestroyAllEdges() {
    const std::vector<engine::Ref<Wall>> copy(walls);
    for (std::size_t i = 0; i < copy.size(); ++i)
        if (Wall* w = copy[i].get(); w && IsEdge(static_cast<int32_t>(i))) w->Remove(this);
}

void Room::DamageAllWall(MonsterController* source) {
    for (const engine::Ref<Wall>& w : std::vector<engine::Ref<Wall>>(walls))
        if (w) w->DamageStrong(source);
}

// Goes over walls itself rather than a copy, so UpdateEyes must not add or remove entries.
void Room::UpdateWallEyes() {
    for (const engine::Ref<Wall>& w : walls)
        if (w) w->UpdateEyes();
}

// Covers staticWalls as well, which DamageAllWall and UpdateWallEyes do not visit. Both loops use
// copies, so a list may change while its walls are handled.
void Room::LotteryWalls() {
    for (const engine::Ref<Wall>& w : std::vector<engine::Ref<Wall>>(walls))
        if (w) w->Lottery();
    for (const engine::Ref<Wall>& w : std::vector<engine::Ref<Wall>>(staticWalls))
        if (w) w->Lottery();
}

} // namespace game
