/*
 * Refreshes the cached positions and side lists that let one reading of a room's monsters answer
 * many nearest-foe asks. Sync brings stale parts up to date, and Order then sorts one side by x
 * for the header's Search. The sides hold indices into kept_, with transforms_ and positions_
 * parallel to it, so a retaken list forces both other readings too.
 */
#include "game/dungeon/RoomRoster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

namespace {
using Stand = MonsterControllerTypes::Stand;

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
        // The handle is tested before the cached transform is used, as a monster gone since the
        // list was taken leaves a stale pointer. Its NaN x makes its distance NaN, so Scan's d <
        // bound fails.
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
    side.order.clear();
    // NaN would break the strict ordering std::sort needs, so those entries are dropped first.
    // Equal x falls back to list index: x values 4, 1, 4 at indices 0, 1, 2 give order 1, 0, 2 and
    // xs 1, 4, 4.
    for (const uint32_t i : side.members)
        if (!std::isnan(positions_[i].x)) side.order.push_back(i);
    std::sort(side.order.begin(), side.order.end(), [this](uint32_t a, uint32_t b) {
        const float xa = positions_[a].x, xb = positions_[b].x;
        return xa < xb || (xa == xb && a < b);
    });
    side.xs.resize(side.order.size());
    for (size_t k = 0; k < side.order.size(); ++k) side.xs[k] = positions_[side.order[k]].x;
    side.ordered = true;
}

// Needs xs ascending, as Order leaves it. For 1, 4, 4 an x of 4 gives 1, and an x of 5 gives 3,
// the size: nothing lies to the right.
size_t RoomRoster::LowerBound(const std::vector<float>& xs, float x) {
    return static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
}

} // namespace game
