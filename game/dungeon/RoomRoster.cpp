#include "game/dungeon/RoomRoster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

MonsterController* RoomRoster::ActorOf(Monster* mon) { return mon->Controller(); }

bool RoomRoster::Alive(const MonsterController* actor) { return actor->Alive(); }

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
    if (!retake && epoch == epoch_) return;
    for (size_t i = 0; i < kept_.size(); ++i)
        positions_[i] = kept_[i] ? transforms_[i]->position()
                                 : engine::Vector3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    epoch_ = epoch;
    ordered_ = false;
    asksThisReading_ = 0;
    ++readings_;
}

void RoomRoster::Order() {
    order_.clear();
    for (size_t i = 0; i < positions_.size(); ++i)
        if (!std::isnan(positions_[i].x)) order_.push_back(static_cast<uint32_t>(i));
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const float xa = positions_[a].x, xb = positions_[b].x;
        return xa < xb || (xa == xb && a < b);
    });
    xs_.resize(order_.size());
    for (size_t k = 0; k < order_.size(); ++k) xs_[k] = positions_[order_[k]].x;
    ordered_ = true;
}

size_t RoomRoster::LowerBound(float x) const {
    return static_cast<size_t>(std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
}

} // namespace game
