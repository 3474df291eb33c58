#pragma once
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
        const int side = FoeSide(self);
        if (side < 0) return nullptr;  // opposite to no one
        Sync(mons);
        Side& foes = sides_[static_cast<size_t>(side)];
        // The first ask of a reading scans; later ones share an order by x.
        if (foes.asks++ == 0) return Scan(foes, from, bound, takes);
        if (!foes.ordered) Order(foes);
        return Search(foes, from, bound, takes);
    }

    // How many times the positions were read (tests tell a shared reading by it).
    uint64_t readings() const { return readings_; }
    // How many times the sides were read.
    uint64_t sideReadings() const { return sideReadings_; }

private:
    // The members of one side at the side reading.
    struct Side {
        std::vector<uint32_t> members;  // in list order
        std::vector<uint32_t> order;    // those present at the position reading, by x
        std::vector<float> xs;          // their x, in that order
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
    Monster* Scan(const Side& side, const engine::Vector3& from, float bound, Takes& takes) const {
        Monster* best = nullptr;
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

    // Outwards from `from` along x on both sides, each side given up once
    // its x distance alone passes the best (a squared distance is never
    // below its x part); an equal distance goes to the earlier member.
    template <class Takes>
    Monster* Search(const Side& side, const engine::Vector3& from, float bound, Takes& takes) const {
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
        const std::vector<uint32_t>& order = side.order;
        const std::vector<float>& xs = side.xs;
        const size_t n = order.size();
        size_t right = LowerBound(xs, from.x);
        size_t left = right;
        bool goRight = right < n, goLeft = left > 0;
        while (goRight || goLeft) {
            if (goRight) {
                const float dx = xs[right] - from.x;
                if (dx * dx > bound) {
                    goRight = false;
                } else {
                    consider(order[right]);
                    goRight = ++right < n;
                }
            }
            if (goLeft) {
                const float dx = xs[left - 1] - from.x;
                if (dx * dx > bound) {
                    goLeft = false;
                } else {
                    consider(order[left - 1]);
                    goLeft = --left > 0;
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
    // Sorts the members of the side present at the reading by x.
    void Order(Side& side);
    // The first place in xs whose x is not below x.
    static size_t LowerBound(const std::vector<float>& xs, float x);

    std::vector<engine::Ref<Monster>> kept_;       // the list as last taken
    std::vector<engine::Transform*> transforms_;   // each member's own, valid while it lives
    std::vector<engine::Vector3> positions_;       // world positions at epoch_; NaN for a member gone
    std::array<Side, 2> sides_;                    // Help, Harm
    uint64_t epoch_ = 0;
    uint64_t standChanges_ = 0;
    bool listChanged_ = true;
    uint64_t readings_ = 0;
    uint64_t sideReadings_ = 0;
};

} // namespace game
