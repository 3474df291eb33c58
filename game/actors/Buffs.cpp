#include "game/actors/Buffs.h"

#include <memory>

#include "game/actors/buffs/ColdBuff.h"
#include "game/actors/buffs/DuranceBuff.h"

namespace game {

namespace {

using BuffType = MonsterControllerTypes::BuffType;

// Only the kinds that act on their causer are handed it.
template <class T, bool KeepsOrigin>
BuffPtr Make(MonsterController* source, Buff::RemoveType removeType, float duration,
             int32_t rooms, int32_t stack, MonsterController* origin) {
    return std::make_shared<T>(source, removeType, duration, rooms, stack,
                               KeepsOrigin ? origin : nullptr);
}

// The kinds without a class of their own yet hold their place as plain buffs,
// so masks, stacking and removal treat them like the rest.
std::vector<BuffMap::Entry> BuildTable() {
    return {
        {BuffType::Cold, &Make<ColdBuff, false>},
        {BuffType::Frozen, &Make<Buff, true>},
        {BuffType::Dizzy, &Make<Buff, false>},
        {BuffType::Blow, &Make<Buff, true>},
        {BuffType::Burn, &Make<Buff, true>},
        {BuffType::Palsy, &Make<Buff, false>},
        {BuffType::Poison, &Make<Buff, true>},
        {BuffType::Sleep, &Make<Buff, false>},
        {BuffType::Penetrate, &Make<Buff, false>},
        {BuffType::Harden, &Make<Buff, false>},
        {BuffType::Inspired, &Make<Buff, false>},
        {BuffType::Rage, &Make<Buff, false>},
        {BuffType::FastMove, &Make<Buff, false>},
        {BuffType::QuickAttack, &Make<Buff, false>},
        {BuffType::Stealth, &Make<Buff, false>},
        {BuffType::Purify, &Make<Buff, false>},
        {BuffType::Durance, &Make<DuranceBuff, false>},
        {BuffType::DifficultyUp, &Make<Buff, false>},
        {BuffType::FrequencyUp, &Make<Buff, false>},
        {BuffType::Recover, &Make<Buff, false>},
        {BuffType::Invulnerable, &Make<Buff, false>},
        {BuffType::Disturbed, &Make<Buff, false>},
        {BuffType::Pestilence, &Make<Buff, false>},
    };
}

} // namespace

const std::vector<BuffMap::Entry>& BuffMap::Entries() {
    static const std::vector<Entry> table = BuildTable();
    return table;
}

CreateBuff BuffMap::Find(BuffType kind) {
    for (const Entry& entry : Entries())
        if (entry.kind == kind) return entry.create;
    return nullptr;
}

BuffMap::BuffType BuffMap::ParseBuffIntoSingle(BuffType mask) {
    switch (mask) {
    case BuffType::All:
    case BuffType::AllDeprecated:
        return static_cast<BuffType>(kAllSet);
    case BuffType::Buff:
        return static_cast<BuffType>(kBuffSet);
    case BuffType::Debuff:
    case BuffType::DebuffDeprecated:
        return static_cast<BuffType>(kDebuffSet);
    case BuffType::Contrl:
    case BuffType::ContrlDeprecated:
        return static_cast<BuffType>(2130087);
    case BuffType::Guard:
        return BuffType::GuardDeprecated;
    case BuffType::Risk:
        return BuffType::RiskDeprecated;
    case BuffType::Crazy:
        return BuffType::CrazyDeprecated;
    case BuffType::Sniping:
        return BuffType::SnipingDeprecated;
    case BuffType::Angry:
        return BuffType::AngryDeprecated;
    case BuffType::SpeedUp:
        return BuffType::SpeedUpDeprecated;
    case BuffType::DisturbedForce:
        return static_cast<BuffType>(2168320);
    default:
        return mask;
    }
}

std::vector<BuffMap::Entry> BuffMap::ParseBuffMask(int32_t buffMask) {
    const int32_t single =
        static_cast<int32_t>(ParseBuffIntoSingle(static_cast<BuffType>(buffMask)));
    std::vector<Entry> result;
    for (const Entry& entry : Entries())
        if ((single & static_cast<int32_t>(entry.kind)) != 0) result.push_back(entry);
    return result;
}

} // namespace game
