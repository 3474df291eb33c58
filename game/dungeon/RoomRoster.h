#pragma once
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
class RoomRoster {
public:
    // The room's list changed: the next ask reads it anew.
    void MarkChanged() { listChanged_ = true; }

    // The first member, in list order, of those nearest to `from` with a
    // squared distance below `bound` whose live actor is alive and passes
    // `takes(monster, actor)`: what a plain scan of `mons` answers. `takes`
    // only reads.
    template <class Takes>
    Monster* Nearest(const std::vector<engine::Ref<Monster>>& mons, const engine::Vector3& from, float bound,
                     Takes&& takes) {
        Sync(mons);
        Monster* best = nullptr;
        const size_t n = positions_.size();
        for (size_t i = 0; i < n; ++i) {
            // A member gone since the reading has a stale position here:
            // its handle, read below, turns it away.
            const float d = (positions_[i] - from).sqrMagnitude();
            if (!(d < bound)) continue;
            Monster* mon = kept_[i].get();
            MonsterController* actor = mon ? ActorOf(mon) : nullptr;
            if (!actor || !Alive(actor) || !takes(mon, actor)) continue;
            bound = d;
            best = mon;
        }
        return best;
    }

    // How many times the positions were read (tests tell a shared reading by it).
    uint64_t readings() const { return readings_; }

private:
    static MonsterController* ActorOf(Monster* mon);
    static bool Alive(const MonsterController* actor);
    // Takes the list anew when it changed and the positions when any
    // transform moved since they were read.
    void Sync(const std::vector<engine::Ref<Monster>>& mons);

    std::vector<engine::Ref<Monster>> kept_;       // the list as last taken
    std::vector<engine::Transform*> transforms_;   // each member's own, valid while it lives
    std::vector<engine::Vector3> positions_;       // world positions at epoch_; NaN for a member gone
    uint64_t epoch_ = 0;
    bool listChanged_ = true;
    uint64_t readings_ = 0;
};

} // namespace game
