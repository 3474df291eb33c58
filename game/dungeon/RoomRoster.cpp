#include "game/dungeon/RoomRoster.h"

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
    ++readings_;
}

} // namespace game
