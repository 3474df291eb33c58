#pragma once
#include <cstdint>
#include <vector>

#include "game/actors/Buff.h"
#include "game/actors/MonsterControllerTypes.h"
#include "game/common/SerializableDictionary.h"

namespace game {

// An actor's held buffs by single kind (MonsterController::Buffs).
class Buffs : public SerializableDictionary<MonsterControllerTypes::BuffType, BuffPtr> {
public:
    using BuffType = MonsterControllerTypes::BuffType;

    // The held buff of a single kind, marked or not; null when none.
    Buff* Find(BuffType kind) const {
        const BuffPtr* held = TryGet(kind);
        return held ? held->get() : nullptr;
    }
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
