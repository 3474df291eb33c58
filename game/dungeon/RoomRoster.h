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
        // The first ask of a reading scans; later ones share an order by x.
        if (asksThisReading_++ == 0) return Scan(from, bound, takes);
        if (!ordered_) Order();
        return Search(from, bound, takes);
    }

    // How many times the positions were read (tests tell a shared reading by it).
    uint64_t readings() const { return readings_; }

private:
    // A member gone since the reading has a stale position here: its
    // handle, read before its actor, turns it away.
    template <class Takes>
    Monster* Live(size_t i, Takes& takes) const {
        Monster* mon = kept_[i].get();
        MonsterController* actor = mon ? ActorOf(mon) : nullptr;
        return actor && Alive(actor) && takes(mon, actor) ? mon : nullptr;
    }

    // Every member in list order; a later one wins only when strictly nearer.
    template <class Takes>
    Monster* Scan(const engine::Vector3& from, float bound, Takes& takes) const {
        Monster* best = nullptr;
        for (size_t i = 0; i < positions_.size(); ++i) {
            const float d = (positions_[i] - from).sqrMagnitude();
            if (!(d < bound)) continue;
            if (Monster* mon = Live(i, takes)) {
                bound = d;
                best = mon;
            }
        }
        return best;
    }

    // Outwards from `from` along x on both sides, each side given up once
    // its x distance alone passes the best (a squared distance is never
    // below its x part); an equal distance goes to the earlier member.
    template <class Takes>
    Monster* Search(const engine::Vector3& from, float bound, Takes& takes) const {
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
        const size_t n = order_.size();
        size_t right = LowerBound(from.x);
        size_t left = right;
        bool goRight = right < n, goLeft = left > 0;
        while (goRight || goLeft) {
            if (goRight) {
                const float dx = xs_[right] - from.x;
                if (dx * dx > bound) {
                    goRight = false;
                } else {
                    consider(order_[right]);
                    goRight = ++right < n;
                }
            }
            if (goLeft) {
                const float dx = xs_[left - 1] - from.x;
                if (dx * dx > bound) {
                    goLeft = false;
                } else {
                    consider(order_[left - 1]);
                    goLeft = --left > 0;
                }
            }
        }
        return best;
    }

    static MonsterController* ActorOf(Monster* mon);
    static bool Alive(const MonsterController* actor);
    // Takes the list anew when it changed and the positions when any
    // transform moved since they were read.
    void Sync(const std::vector<engine::Ref<Monster>>& mons);
    // Sorts the present members of the reading by x.
    void Order();
    // The first place in the order whose x is not below x.
    size_t LowerBound(float x) const;

    std::vector<engine::Ref<Monster>> kept_;       // the list as last taken
    std::vector<engine::Transform*> transforms_;   // each member's own, valid while it lives
    std::vector<engine::Vector3> positions_;       // world positions at epoch_; NaN for a member gone
    std::vector<uint32_t> order_;                 // present members by x, at the reading
    std::vector<float> xs_;                       // their x, in that order
    bool ordered_ = false;
    uint32_t asksThisReading_ = 0;
    uint64_t epoch_ = 0;
    bool listChanged_ = true;
    uint64_t readings_ = 0;
};

} // namespace game
