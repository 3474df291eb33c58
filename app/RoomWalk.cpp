/*
 * Finds the way through a room on its grid of cells and answers with a direction to walk in. World
 * points become cells through CellOf, FirstStep searches the grid breadth first, and the step
 * found is turned back into a direction through CentreOf. Toward and OffHurtingCells are built on
 * that search, while AwayFromHurt only bends a direction already chosen. The cells given to Avoid
 * hold for every later search until Avoid is called again. The search works in member buffers, so
 * one object must not run two searches at once.
 */
#include "RoomWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/TerrainCells.h"
#include "game/dungeon/Wall.h"

engine::Vector2Int RoomWalk::CellOf(const game::Room& room, const engine::Vector3& world) const {
    // PositionToPoint maps cell centres, so half a cell is added.
    const engine::Vector3 local = room.transform()->InverseTransformPoint(world);
    const engine::Vector3Int cell = room.PositionToPoint(local + engine::Vector3(5.0f, 5.0f, 0.0f));
    return {cell.x, cell.y};
}

engine::Vector3 RoomWalk::CentreOf(const game::Room& room, const engine::Vector2Int& cell) const {
    engine::Vector3 world = room.transform()->TransformPoint(room.PointToPosition(cell.x, cell.y, 0));
    world.z = 0.0f;
    return world;
}

// Replaces the earlier list; an empty one lifts all avoidance. Bodies are kept as cells, so call
// it again when they have moved.
void RoomWalk::Avoid(const game::Room& room, const std::vector<engine::Vector3>& bodies) {
    avoided_.clear();
    throughHurt_ = false;
    for (const engine::Vector3& body : bodies) avoided_.push_back(CellOf(room, body));
}

bool RoomWalk::HurtsAt(const game::Room& room, const engine::Vector2Int& cell) const {
    // Both layers are looked at, and a voxel switched off does not count.
    for (int z = 0; z < 2; ++z) {
        const auto it = room.voxels.find(engine::Vector3Int(cell.x, cell.y, z));
        const engine::GameObject* voxel = it == room.voxels.end() ? nullptr : it->second.get();
        if (voxel && voxel->activeInHierarchy() &&
            (voxel->GetComponent<game::Spikes>() || voxel->GetComponent<game::Fire>()))
            return true;
    }
    return false;
}

bool RoomWalk::Hurts(const game::Room& room, const engine::Vector3& at) const {
    // A body reaches into the cells beside its own: any hurting cell within reach counts.
    const engine::Vector2Int cell = CellOf(room, at);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const engine::Vector2Int near(cell.x + dx, cell.y + dy);
            if (!HurtsAt(room, near)) continue;
            const engine::Vector3 centre = CentreOf(room, near);
            // The reach is tested on each axis apart, a square and not a circle, so a cell met at
            // its corner counts as well.
            if (std::fabs(centre.x - at.x) < BodyReach && std::fabs(centre.y - at.y) < BodyReach) return true;
        }
    return false;
}

bool RoomWalk::ClearLine(const game::Room& room, const engine::Vector3& from, const engine::Vector3& to,
                         float width) const {
    // The end cells are left out of the test below: what stands at either end, such as a wall that
    // is itself the target, does not block the line.
    const engine::Vector2Int first = CellOf(room, from), last = CellOf(room, to);
    const engine::Vector3 along = to - from;
    const float length = engine::Vector2(along.x, along.y).magnitude();
    if (length < 1e-3f) return true;
    // The line's perpendicular, scaled to the width: three parallel tracks are sampled, so a gap
    // narrower than the body is not taken for a clear way.
    const engine::Vector3 side(-along.y / length * width, along.x / length * width, 0.0f);
    // A length of 20 gives 9 parts, so 8 points inside the line about 2.2 apart; the ends
    // themselves are not sampled.
    const int samples = static_cast<int>(length / 2.5f) + 1;  // a quarter cell apart
    for (int i = 1; i < samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        for (const float offset : {0.0f, 1.0f, -1.0f}) {
            const engine::Vector2Int cell = CellOf(room, from + along * t + side * offset);
            if (cell == first || cell == last) continue;
            if (WallAt(room, cell)) return false;
        }
    }
    return true;
}

bool RoomWalk::WallAt(const game::Room& room, const engine::Vector2Int& cell) const {
    const int w = room.Width(), h = room.Height();
    // Outside the room counts as wall, which also keeps the index below in range.
    if (cell.x < 0 || cell.y < 0 || cell.x >= w || cell.y >= h) return true;
    const auto index = static_cast<size_t>(cell.x + cell.y * w);
    const game::Wall* wall = index < room.walls.size() ? room.walls[index].get() : nullptr;
    if (wall && wall->gameObject()->activeInHierarchy()) return true;
    const auto it = room.voxels.find(engine::Vector3Int(cell.x, cell.y, 1));
    const engine::GameObject* voxel = it == room.voxels.end() ? nullptr : it->second.get();
    return voxel && voxel->activeInHierarchy() && voxel->GetComponent<game::Wall>();
}

bool RoomWalk::BlockedAt(const game::Room& room, const engine::Vector2Int& from, const engine::Vector2Int& cell) const {
    if (room.CheckForCollision(from, cell, false)) return true;
    // A theme can put a hole or a wall where the layout has floor: what stands there counts.
    for (int z = 0; z < 2; ++z) {
        const auto it = room.voxels.find(engine::Vector3Int(cell.x, cell.y, z));
        const engine::GameObject* voxel = it == room.voxels.end() ? nullptr : it->second.get();
        if (voxel && voxel->activeInHierarchy() && (voxel->GetComponent<game::Hole>() || voxel->GetComponent<game::Wall>()))
            return true;
    }
    return false;
}

bool RoomWalk::SoftWallAt(const game::Room& room, const engine::Vector2Int& cell) const {
    const int w = room.Width(), h = room.Height();
    if (cell.x <= 0 || cell.y <= 0 || cell.x >= w - 1 || cell.y >= h - 1) return false;  // the border holds
    const auto index = static_cast<size_t>(cell.x + cell.y * w);
    const game::Wall* wall = index < room.walls.size() ? room.walls[index].get() : nullptr;
    return wall && wall->quality == 0;
}

// Breadth-first search from start over the four neighbours. It answers the first cell of a
// shortest way to the nearest cell that accept takes, or start itself when there is none or start
// lies outside the room; callers read that as no way. The start cell is never tested as a goal.
template <class Accept>
engine::Vector2Int RoomWalk::FirstStep(const game::Room& room, const engine::Vector2Int& start, bool avoidHurt,
                                       bool throughSoftWalls, Accept&& accept) {
    const int w = room.Width(), h = room.Height();
    if (w <= 0 || h <= 0 || start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return start;
    // Holds for each cell the index it was reached from, with -1 for not reached. In a room 10
    // wide, cell (2, 3) has index 32, and 32 % 10 and 32 / 10 give it back.
    from_.assign(static_cast<size_t>(w * h), -1);
    open_.clear();
    const int first = start.x + start.y * w;
    // The start is its own origin, which marks it as reached so that the search does not come back
    // to it.
    from_[static_cast<size_t>(first)] = first;
    open_.push_back(first);
    for (size_t head = 0; head < open_.size(); ++head) {
        const int at = open_[head];
        const engine::Vector2Int cell(at % w, at / w);
        if (at != first && accept(cell)) {
            // Walks the origins back from the goal until the cell whose origin is the start: that
            // is the step to take now.
            int step = at;
            while (from_[static_cast<size_t>(step)] != first) step = from_[static_cast<size_t>(step)];
            return {step % w, step / w};
        }
        const engine::Vector2Int steps[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
        for (const engine::Vector2Int& d : steps) {
            const engine::Vector2Int next(cell.x + d.x, cell.y + d.y);
            if (next.x < 0 || next.y < 0 || next.x >= w || next.y >= h) continue;
            const int index = next.x + next.y * w;
            if (from_[static_cast<size_t>(index)] != -1) continue;
            // A goal on the border (a door) is reached from inside; nothing is walked through.
            const bool body = std::find(avoided_.begin(), avoided_.end(), next) != avoided_.end();
            // Soft walls can be opened to the search, but a cell with a body in it stays blocked
            // either way.
            const bool blocked =
                body || (BlockedAt(room, cell, next) && !(throughSoftWalls && SoftWallAt(room, next)));
            if (blocked && !accept(next)) continue;
            if (avoidHurt && !accept(next) && HurtsAt(room, next)) continue;
            from_[static_cast<size_t>(index)] = at;
            open_.push_back(index);  // a blocked goal is taken on its turn, never walked on from
        }
    }
    return start;
}

// Three searches, each less strict: around hurting cells, then across them, then also through soft
// walls. A later one runs only when the one before found no way, so a long clean detour wins over
// a short painful path.
engine::Vector2 RoomWalk::Toward(const game::Room& room, const engine::Vector3& at, const engine::Vector3& goal,
                                 bool* breakWall) {
    if (breakWall) *breakWall = false;
    throughHurt_ = false;
    const engine::Vector2Int start = CellOf(room, at);
    const engine::Vector2Int target = CellOf(room, goal);
    engine::Vector2 straight(goal.x - at.x, goal.y - at.y);
    // In the goal's own cell it walks straight on and stops within one unit, which keeps it from
    // trembling around the point.
    if (start == target) return straight.sqrMagnitude() > 1.0f ? straight.normalized() : engine::Vector2();
    auto accept = [&](const engine::Vector2Int& c) { return c == target; };
    engine::Vector2Int step = FirstStep(room, start, true, false, accept);
    if (step == start) {
        step = FirstStep(room, start, false, false, accept);
        throughHurt_ = step != start;
    }
    if (step == start) {
        step = FirstStep(room, start, false, true, accept);
        // Set only when the very next cell is the soft wall; while the wall is further along the
        // path the walk goes on as usual.
        if (step != start && SoftWallAt(room, step) && breakWall) *breakWall = true;
    }
    if (step == start) return straight.normalized();  // no way on the map: head straight, as a person would
    // The last step heads for the goal point itself, not for the middle of its cell.
    if (step == target) return straight.normalized();
    const engine::Vector3 centre = CentreOf(room, step);
    const engine::Vector2 toward(centre.x - at.x, centre.y - at.y);
    return toward.sqrMagnitude() > 1e-4f ? toward.normalized() : straight.normalized();
}

engine::Vector2 RoomWalk::AwayFromHurt(const game::Room& room, const engine::Vector3& at,
                                       const engine::Vector2& direction) const {
    if (direction.sqrMagnitude() < 1e-4f) return direction;
    constexpr float Probe = 4.0f;  // about a tenth of a second of walking
    const float base = std::atan2(direction.y, direction.x);
    // Tries the direction as it is, then an eighth of a turn to either side, then a quarter; the
    // smallest turn whose probed point does not hurt wins. For (1, 0) the second try is about
    // (0.71, 0.71). The answer has length one, except when every try hurts and the direction comes
    // back unchanged.
    for (const float turn : {0.0f, 0.785f, -0.785f, 1.571f, -1.571f}) {
        const engine::Vector2 d(std::cos(base + turn), std::sin(base + turn));
        if (!Hurts(room, at + engine::Vector3(d.x, d.y, 0.0f) * Probe)) return d;
    }
    return direction;
}

// Heads for the nearest cell that neither hurts nor is blocked. Hurting cells may be crossed,
// since the way out can lead over more of them. The blocked test belongs in the goal because
// FirstStep lets a blocked cell be a goal, and a wall would otherwise be chosen. With no such cell
// it answers a zero vector.
engine::Vector2 RoomWalk::OffHurtingCells(const game::Room& room, const engine::Vector3& at) {
    const engine::Vector2Int start = CellOf(room, at);
    const engine::Vector2Int step =
        FirstStep(room, start, false, false, [&](const engine::Vector2Int& c) { return !HurtsAt(room, c) && !BlockedAt(room, c, c); });
    if (step == start) return {};
    const engine::Vector3 centre = CentreOf(room, step);
    const engine::Vector2 toward(centre.x - at.x, centre.y - at.y);
    return toward.sqrMagnitude() > 1e-4f ? toward.normalized() : engine::Vector2();
}
