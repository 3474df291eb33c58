#pragma once
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace game {
class Room;
}

// The way across a room as a player reads it from the screen: walls and holes
// block a cell, spikes and fire hurt in it. A breadth-first search over the
// room's cells gives the direction toward the next cell of the shortest way
// that keeps off hurting cells (through them only when no other way exists).
class RoomWalk {
public:
    // How near a hurting cell's centre a body may stand before it is touched:
    // half the cell's hurting patch and the body's radius, with a margin.
    static constexpr float BodyReach = 7.5f;

    // The direction to walk from `at` toward `goal` (world positions); zero
    // when already there. When only soft walls (those shots break) bar the
    // way, it leads into the first of them and sets *breakWall.
    engine::Vector2 Toward(const game::Room& room, const engine::Vector3& at, const engine::Vector3& goal,
                           bool* breakWall = nullptr);
    // Bodies that stand in the way (actors that are no target); the way
    // across goes round their cells until the next call, which starts a new
    // frame's ways.
    void Avoid(const game::Room& room, const std::vector<engine::Vector3>& bodies);
    // True when the last way Toward gave crosses hurting cells because no
    // other way leads there (so stepping aside from them would stop it).
    bool ThroughHurt() const { return throughHurt_; }
    // True when a body at `at` touches a hurting cell.
    bool Hurts(const game::Room& room, const engine::Vector3& at) const;
    // True when no wall cell lies on the straight line between the two points
    // nor within `width` of it on either side (a shot's breadth); holes do not
    // stop shots.
    bool ClearLine(const game::Room& room, const engine::Vector3& from, const engine::Vector3& to, float width) const;
    // The direction itself when a short step along it stays clear of hurting
    // cells, else the nearest turn of it that does; the direction when none does.
    engine::Vector2 AwayFromHurt(const game::Room& room, const engine::Vector3& at, const engine::Vector2& direction) const;
    // The direction to the nearest cell that does not hurt; zero when none.
    engine::Vector2 OffHurtingCells(const game::Room& room, const engine::Vector3& at);

private:
    engine::Vector2Int CellOf(const game::Room& room, const engine::Vector3& world) const;
    engine::Vector3 CentreOf(const game::Room& room, const engine::Vector2Int& cell) const;
    bool HurtsAt(const game::Room& room, const engine::Vector2Int& cell) const;
    bool BlockedAt(const game::Room& room, const engine::Vector2Int& from, const engine::Vector2Int& cell) const;
    bool SoftWallAt(const game::Room& room, const engine::Vector2Int& cell) const;
    bool WallAt(const game::Room& room, const engine::Vector2Int& cell) const;
    // The first step from start toward the first cell `accept` takes, or
    // start itself; soft walls count as open with throughSoftWalls.
    template <class Accept>
    engine::Vector2Int FirstStep(const game::Room& room, const engine::Vector2Int& start, bool avoidHurt,
                                 bool throughSoftWalls, Accept&& accept);

    std::vector<engine::Vector2Int> avoided_;  // cells bodies stand in
    bool throughHurt_ = false;
    std::vector<int> from_;  // per cell, the cell it was reached from (-1: not yet)
    std::vector<int> open_;
};
