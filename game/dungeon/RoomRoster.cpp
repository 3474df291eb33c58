#include "game/dungeon/RoomRoster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {
namespace {
using Stand = MonsterControllerTypes::Stand;

// A member with a coordinate that is not finite is never the nearest: a
// plain scan measures no distance below its bound to it.
bool Placed(const engine::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The index of a side in sides_; -1 for those that are no one's foe.
int SideIndex(Stand stand) {
    switch (stand) {
    case Stand::Help:
        return 0;
    case Stand::Harm:
        return 1;
    default:
        return -1;
    }
}
} // namespace

MonsterController* RoomRoster::ActorOf(Monster* mon) { return mon->Controller(); }

bool RoomRoster::Alive(const MonsterController* actor) { return actor->Alive(); }

int RoomRoster::FoeSide(const MonsterController* self) {
    // IsOpposite pairs Help with Harm and nothing else.
    if (!self) return -1;
    switch (self->stand) {
    case Stand::Help:
        return SideIndex(Stand::Harm);
    case Stand::Harm:
        return SideIndex(Stand::Help);
    default:
        return -1;
    }
}

void RoomRoster::Sync(const std::vector<engine::Ref<Monster>>& mons) {
    const bool retake = listChanged_ || kept_.size() != mons.size();
    if (retake) {
        kept_ = mons;
        transforms_.resize(kept_.size());
        positions_.resize(kept_.size());
        for (size_t i = 0; i < kept_.size(); ++i) {
            Monster* mon = kept_[i].get();
            transforms_[i] = mon ? mon->transform() : nullptr;
        }
        listChanged_ = false;
    }
    const uint64_t epoch = engine::Transform::WorldEpoch();
    if (retake || epoch != epoch_) {
        for (size_t i = 0; i < kept_.size(); ++i)
            positions_[i] = kept_[i] ? transforms_[i]->position()
                                     : engine::Vector3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
        epoch_ = epoch;
        ++readings_;
        ResetOrders();
    }
    const uint64_t stands = MonsterController::StandChanges();
    if (retake || stands != standChanges_) {
        for (Side& side : sides_) side.members.clear();
        for (size_t i = 0; i < kept_.size(); ++i) {
            Monster* mon = kept_[i].get();
            const MonsterController* actor = mon ? ActorOf(mon) : nullptr;
            if (const int side = actor ? SideIndex(actor->stand) : -1; side >= 0)
                sides_[static_cast<size_t>(side)].members.push_back(static_cast<uint32_t>(i));
        }
        standChanges_ = stands;
        ++sideReadings_;
        ResetOrders();
    }
}

void RoomRoster::ResetOrders() {
    for (Side& side : sides_) {
        side.ordered = false;
        side.asks = 0;
    }
}

void RoomRoster::Order(Side& side) {
    side.ordered = true;
    side.grid = false;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    size_t present = 0;
    for (const uint32_t i : side.members) {
        const engine::Vector3& p = positions_[i];
        if (!Placed(p)) continue;
        if (present++ == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    const double width = static_cast<double>(maxX) - minX, height = static_cast<double>(maxY) - minY;
    const double reach = std::max({std::fabs(static_cast<double>(minX)), std::fabs(static_cast<double>(maxX)),
                                   std::fabs(static_cast<double>(minY)), std::fabs(static_cast<double>(maxY))});
    const double count = static_cast<double>(std::max<size_t>(present, 1));
    // About two members a cell of the whole span, and no more cells than
    // members and one (a thin line of members gets cells along its length).
    double cell = std::max(std::sqrt(2.0 * width * height / count), 2.0 * (width + height) / count);
    // Cells far below the coordinates' precision would not hold their members.
    const double finest = std::max(reach * 1e-4, 1e-3);
    cell = std::max(cell, finest);
    if (!std::isfinite(cell) || cell > 1e30) return;  // coordinates too far out: the asks scan
    side.originX = minX;
    side.originY = minY;
    Place(side, cell, maxX, maxY);
    // Members that crowd in groups with room between them fill few cells:
    // finer cells bring those toward two members each, up to eight cells a member.
    const size_t filled = static_cast<size_t>(std::count_if(side.starts.begin() + 1, side.starts.end(),
                                                            [](uint32_t n) { return n > 0; }));
    const double crowd = count / static_cast<double>(std::max<size_t>(filled, 1));
    if (crowd > 2.0) {
        double finer = std::max(cell * std::sqrt(2.0 / crowd), finest);
        const double limit = 8.0 * count + 16.0;
        while ((width / finer + 1.0) * (height / finer + 1.0) > limit) finer *= 1.25;
        if (finer < cell) Place(side, finer, maxX, maxY);
    }
    // A counting sort keeps each cell's members in list order.
    const size_t cells = static_cast<size_t>(side.columns * side.rows);
    for (size_t c = 0; c < cells; ++c) side.starts[c + 1] += side.starts[c];
    side.order.resize(cellScratch_.size());
    std::vector<uint32_t>& fill = fillScratch_;
    fill.assign(side.starts.begin(), side.starts.end() - 1);
    size_t k = 0;
    for (const uint32_t i : side.members) {
        if (!Placed(positions_[i])) continue;
        side.order[fill[cellScratch_[k++]]++] = i;
    }
    side.grid = true;
}

void RoomRoster::Place(Side& side, double cell, float maxX, float maxY) {
    side.cell = static_cast<float>(cell);
    side.perCell = static_cast<float>(1.0 / cell);
    side.columns = CellOf(maxX, side.originX, side.perCell) + 1;
    side.rows = CellOf(maxY, side.originY, side.perCell) + 1;
    side.starts.assign(static_cast<size_t>(side.columns * side.rows) + 1, 0);
    cellScratch_.clear();
    for (const uint32_t i : side.members) {
        const engine::Vector3& p = positions_[i];
        if (!Placed(p)) continue;
        const int64_t column = std::clamp<int64_t>(CellOf(p.x, side.originX, side.perCell), 0, side.columns - 1);
        const int64_t row = std::clamp<int64_t>(CellOf(p.y, side.originY, side.perCell), 0, side.rows - 1);
        const uint32_t c = static_cast<uint32_t>(row * side.columns + column);
        cellScratch_.push_back(c);
        ++side.starts[c + 1];
    }
}

int64_t RoomRoster::CellOf(float v, float origin, float perCell) {
    const double c = std::floor((static_cast<double>(v) - origin) * perCell);
    if (!(c > -1e12)) return -1000000000000;  // NaN lands here too; any cell answers it alike
    return c < 1e12 ? static_cast<int64_t>(c) : 1000000000000;
}

} // namespace game
