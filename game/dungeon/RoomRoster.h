#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

class Monster;
class MonsterController;

// The room's members as the per-frame nearest-member asks read them: each
// member's handle and placement, and its world position as of the last
// placement count it was read at. Every homing particle and every facing
// actor asks the room for its nearest foe each frame; reading every
// member's actor and position through their handles for each ask cost more
// than the rest of the fight. The positions stay true while no transform
// of the world moves (Transform::WorldEpoch), so most asks of a frame
// share one reading; a member's actor and its flags are still read live,
// and only for members nearer than the best found so far.
//
// Only Help and Harm are opposite, so a foe ask looks only at the members
// of the other side: each member's side is kept from the last side count
// it was read at (MonsterController::StandChanges, which also counts
// models bound to another actor), and a particle near its own side's
// members reads none of them.
class RoomRoster {
public:
    // The room's list changed: the next ask reads it anew.
    void MarkChanged() { listChanged_ = true; }

    // The first member, in list order, of those nearest to `from` with a
    // squared distance below `bound` whose live actor is alive and passes
    // `takes(monster, actor)`: what a plain scan of `mons` answers, for a
    // `takes` that refuses every actor `self` is not opposite to. `takes`
    // only reads.
    template <class Takes>
    Monster* NearestFoe(const std::vector<engine::Ref<Monster>>& mons, const MonsterController* self,
                        const engine::Vector3& from, float bound, Takes&& takes) {
        ++asks_;
        const int side = FoeSide(self);
        if (side < 0) return nullptr;  // opposite to no one
        Sync(mons);
        Side& foes = sides_[static_cast<size_t>(side)];
        // The first ask of a reading scans; later ones share a grid of cells.
        if (foes.asks++ == 0) return Scan(foes, from, bound, takes);
        if (!foes.ordered) Order(foes);
        if (!foes.grid) return Scan(foes, from, bound, takes);
        return Search(foes, from, bound, takes);
    }

    // How many times the positions were read (tests tell a shared reading by it).
    uint64_t readings() const { return readings_; }
    // How many times the sides were read.
    uint64_t sideReadings() const { return sideReadings_; }
    // How many members' distances the asks have measured (tests tell a
    // search that stays near its point by it).
    uint64_t measured() const { return measured_; }
    uint64_t asks() const { return asks_; }

private:
    // The members of one side at the side reading.
    // Those present at the position reading are sorted into square cells
    // over x and y, each cell's members in list order.
    struct Side {
        std::vector<uint32_t> members;  // in list order
        std::vector<uint32_t> order;    // the present members, cell by cell
        std::vector<uint32_t> starts;   // where each cell's members begin in order; one more at the end
        float originX = 0.0f, originY = 0.0f, cell = 1.0f, perCell = 1.0f;
        int64_t columns = 0, rows = 0;
        bool grid = false;  // false: the positions span no sound grid; asks scan
        bool ordered = false;
        uint32_t asks = 0;
    };

    // A member gone since the reading has a stale position here: its
    // handle, read before its actor, turns it away.
    template <class Takes>
    Monster* Live(size_t i, Takes& takes) const {
        Monster* mon = kept_[i].get();
        MonsterController* actor = mon ? ActorOf(mon) : nullptr;
        return actor && Alive(actor) && takes(mon, actor) ? mon : nullptr;
    }

    // Every member of the side in list order; a later one wins only when strictly nearer.
    template <class Takes>
    Monster* Scan(const Side& side, const engine::Vector3& from, float bound, Takes& takes) {
        Monster* best = nullptr;
        measured_ += side.members.size();
        for (const uint32_t i : side.members) {
            const float d = (positions_[i] - from).sqrMagnitude();
            if (!(d < bound)) continue;
            if (Monster* mon = Live(i, takes)) {
                bound = d;
                best = mon;
            }
        }
        return best;
    }

    // Ring by ring of cells outwards from the cell of `from`, given up once
    // a ring lies wholly farther than the best (a squared distance is never
    // below its x or y part); an equal distance goes to the earlier member.
    template <class Takes>
    Monster* Search(const Side& side, const engine::Vector3& from, float bound, Takes& takes) {
        Monster* best = nullptr;
        size_t bestIndex = 0;
        const auto consider = [&](size_t i) {
            const float d = (positions_[i] - from).sqrMagnitude();
            if (!(d < bound || (best && d == bound && i < bestIndex))) return;
            if (Monster* mon = Live(i, takes)) {
                bound = d;
                best = mon;
                bestIndex = i;
            }
        };
        const auto visit = [&](int64_t column, int64_t row) {
            const size_t c = static_cast<size_t>(row * side.columns + column);
            measured_ += side.starts[c + 1] - side.starts[c];
            for (uint32_t k = side.starts[c]; k < side.starts[c + 1]; ++k) consider(side.order[k]);
        };
        const int64_t cx = CellOf(from.x, side.originX, side.perCell);
        const int64_t cy = CellOf(from.y, side.originY, side.perCell);
        const int64_t lastColumn = side.columns - 1, lastRow = side.rows - 1;
        // The rings that reach the grid at all.
        const int64_t first = std::max({int64_t{0}, -cx, cx - lastColumn, -cy, cy - lastRow});
        const int64_t last = std::max({cx, lastColumn - cx, cy, lastRow - cy});
        for (int64_t r = first; r <= last; ++r) {
            // A member r cells away lies at least r - 1 cells away along x or
            // y; half a cell more is kept for the rounding of the cells.
            if (r >= 2) {
                const float near = (static_cast<float>(r) - 1.5f) * side.cell;
                if (near * near > bound) break;
            }
            const int64_t top = cy + r, bottom = cy - r, left = cx - r, right = cx + r;
            const int64_t x0 = std::max(left, int64_t{0}), x1 = std::min(right, lastColumn);
            for (int64_t row = std::max(bottom, int64_t{0}); row <= std::min(top, lastRow); ++row) {
                if (row == top || row == bottom) {
                    for (int64_t column = x0; column <= x1; ++column) visit(column, row);
                } else {
                    if (left >= 0) visit(left, row);
                    if (right <= lastColumn && right != left) visit(right, row);
                }
            }
        }
        return best;
    }

    static MonsterController* ActorOf(Monster* mon);
    static bool Alive(const MonsterController* actor);
    // The side (an index of sides_) whose members self is opposite to; -1: none.
    static int FoeSide(const MonsterController* self);
    // Takes the list anew when it changed, the positions when any transform
    // moved since they were read and the sides when any side changed.
    void Sync(const std::vector<engine::Ref<Monster>>& mons);
    // The sides' orders and asks start over.
    void ResetOrders();
    // Sorts the members of the side present at the reading into cells.
    void Order(Side& side);
    // Lays the side's grid out in cells of `cell` from its origin and counts
    // the members of each cell (into starts[c + 1]; each member's cell in
    // cellScratch_, in list order).
    void Place(Side& side, double cell, float maxX, float maxY);
    // The cell along one axis of a coordinate, held far inside int64_t.
    static int64_t CellOf(float v, float origin, float perCell);

    std::vector<engine::Ref<Monster>> kept_;       // the list as last taken
    std::vector<engine::Transform*> transforms_;   // each member's own, valid while it lives
    std::vector<engine::Vector3> positions_;       // world positions at epoch_; NaN for a member gone
    std::array<Side, 2> sides_;                    // Help, Harm
    uint64_t epoch_ = 0;
    uint64_t standChanges_ = 0;
    bool listChanged_ = true;
    uint64_t readings_ = 0;
    uint64_t sideReadings_ = 0;
    uint64_t measured_ = 0;
    uint64_t asks_ = 0;
    std::vector<uint32_t> cellScratch_, fillScratch_;  // Order's and Place's, kept to spare allocations
};

} // namespace game
