#pragma once
#include <cstdint>
#include <vector>

#include "game/actors/Buff.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/common/SerializableDictionary.h"

namespace game {

// An actor's held buffs by single kind (MonsterController::Buffs). Beside the
// entries it keeps the held buffs' clocks side by side, so the frame walk's
// common step, on which nothing ends or ticks, reads those alone. Changes go
// through its own members only, which keep the clocks with the entries.
class Buffs : private SerializableDictionary<MonsterControllerTypes::BuffType, BuffPtr> {
    using Base = SerializableDictionary<MonsterControllerTypes::BuffType, BuffPtr>;

public:
    using BuffType = MonsterControllerTypes::BuffType;
    using Base::const_iterator;
    using Base::value_type;
    using Base::Count;
    using Base::ContainsKey;
    using Base::contains;
    using Base::empty;
    using Base::size;

    Buffs() = default;
    Buffs(const Buffs&) = delete;
    Buffs& operator=(const Buffs&) = delete;
    // Held buffs may outlive the holder: their fields go back home.
    ~Buffs() override;

    const_iterator begin() const { return Base::begin(); }
    const_iterator end() const { return Base::end(); }
    const BuffPtr* TryGet(BuffType kind) const { return Base::TryGet(kind); }

    // The held buff of a single kind, marked or not; null when none.
    Buff* Find(BuffType kind) const {
        const BuffPtr* held = TryGet(kind);
        return held ? held->get() : nullptr;
    }

    // Adds a kind not held; a held kind throws std::invalid_argument.
    void Add(BuffType kind, BuffPtr buff);
    // Sets the buff of a kind, adding the kind when absent; true when added.
    bool insert_or_assign(BuffType kind, BuffPtr buff);
    // True when the kind was held.
    bool erase(BuffType kind);
    void clear();

    // One Duration step of every held buff when, on it, none is marked, none
    // ends by a stop of forced moving or by its duration and none ticks: each
    // elapsed grows by delta and true is returned. Otherwise false, changing
    // nothing, and the step is the caller's walk.
    bool StepWhenNothingDue(float delta, bool forceMoving);

private:
    // False when the buff gets no clock here.
    bool Hold(Buff* buff);
    // Gives the buff its fields back unless another of the entries holds it;
    // false when no clock was given up.
    bool ReleaseUnlessHeldTwice(Buff* buff);
    void ReleaseAll();

    // What the step reads, together: the clocks, and the entries without one.
    std::vector<BuffClock> clocks_;
    size_t unclocked_ = 0;
    // The buff of each clock, read only when clocks move.
    std::vector<Buff*> owners_;
};

// Makes a buff of one kind: (holder, remove type, duration, rooms, stack, causer).
using CreateBuff = BuffPtr (*)(MonsterController* source, Buff::RemoveType removeType,
                               float duration, int32_t rooms, int32_t stack,
                               MonsterController* origin);

// The factory of every single kind, in the fixed order in which every
// operation on a mask visits the kinds. The table is built once, on first use.
class BuffMap {
public:
    using BuffType = MonsterControllerTypes::BuffType;

    struct Entry {
        BuffType kind;
        CreateBuff create;
    };

    static const std::vector<Entry>& Entries();
    // The factory of a single kind; null for a group, a mask or None.
    static CreateBuff Find(BuffType kind);

    // A group or an old combined mask as the set of single kinds it stands
    // for; any other value is a bit set already.
    static BuffType ParseBuffIntoSingle(BuffType mask);
    // The entries, in table order, whose kind is in the expansion of the mask.
    static std::vector<Entry> ParseBuffMask(int32_t buffMask);

    // The single-kind sets of the groups.
    static constexpr int32_t kBuffSet = 2064128;
    static constexpr int32_t kDebuffSet = 6324471;
    static constexpr int32_t kAllSet = kBuffSet | kDebuffSet;
};

} // namespace game
