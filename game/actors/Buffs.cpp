/*
 * Keeps an actor's buffs and their clocks in step, and builds buffs from their kinds. An entry
 * either owns a clock in clocks_ or is counted in unclocked_; Hold and ReleaseUnlessHeldTwice
 * report which, and their callers adjust the count. clocks_ and owners_ run in parallel, index for
 * index. While unclocked_ is zero, StepWhenNothingDue can advance time from the clocks alone.
 * BuffMap pairs each kind with its factory and turns masks into lists of those pairs.
 */
#include "game/actors/Buffs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/actors/buffs/BlowBuff.h"
#include "game/actors/buffs/BurnBuff.h"
#include "game/actors/buffs/ColdBuff.h"
#include "game/actors/buffs/DifficultyUpBuff.h"
#include "game/actors/buffs/DisturbedBuff.h"
#include "game/actors/buffs/DizzyBuff.h"
#include "game/actors/buffs/DuranceBuff.h"
#include "game/actors/buffs/FastMoveBuff.h"
#include "game/actors/buffs/FrequencyUpBuff.h"
#include "game/actors/buffs/FrozenBuff.h"
#include "game/actors/buffs/HardenBuff.h"
#include "game/actors/buffs/InspiredBuff.h"
#include "game/actors/buffs/InvulnerableBuff.h"
#include "game/actors/buffs/PalsyBuff.h"
#include "game/actors/buffs/PenetrateBuff.h"
#include "game/actors/buffs/PestilenceBuff.h"
#include "game/actors/buffs/PoisonBuff.h"
#include "game/actors/buffs/PurifyBuff.h"
#include "game/actors/buffs/QuickAttackBuff.h"
#include "game/actors/buffs/RageBuff.h"
#include "game/actors/buffs/RecoverBuff.h"
#include "game/actors/buffs/SleepBuff.h"
#include "game/actors/buffs/StealthBuff.h"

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

// The row order matters: ParseBuffMask returns its matches in this order. The flag beside each
// class decides whether the causer reaches its constructor.
std::vector<BuffMap::Entry> BuildTable() {
    return {
        {BuffType::Cold, &Make<ColdBuff, false>},
        {BuffType::Frozen, &Make<FrozenBuff, true>},
        {BuffType::Dizzy, &Make<DizzyBuff, false>},
        {BuffType::Blow, &Make<BlowBuff, true>},
        {BuffType::Burn, &Make<BurnBuff, true>},
        {BuffType::Palsy, &Make<PalsyBuff, false>},
        {BuffType::Poison, &Make<PoisonBuff, true>},
        {BuffType::Sleep, &Make<SleepBuff, false>},
        {BuffType::Penetrate, &Make<PenetrateBuff, false>},
        {BuffType::Harden, &Make<HardenBuff, false>},
        {BuffType::Inspired, &Make<InspiredBuff, false>},
        {BuffType::Rage, &Make<RageBuff, false>},
        {BuffType::FastMove, &Make<FastMoveBuff, false>},
        {BuffType::QuickAttack, &Make<QuickAttackBuff, false>},
        {BuffType::Stealth, &Make<StealthBuff, false>},
        {BuffType::Purify, &Make<PurifyBuff, false>},
        {BuffType::Durance, &Make<DuranceBuff, false>},
        {BuffType::DifficultyUp, &Make<DifficultyUpBuff, false>},
        {BuffType::FrequencyUp, &Make<FrequencyUpBuff, false>},
        {BuffType::Recover, &Make<RecoverBuff, false>},
        {BuffType::Invulnerable, &Make<InvulnerableBuff, false>},
        {BuffType::Disturbed, &Make<DisturbedBuff, false>},
        {BuffType::Pestilence, &Make<PestilenceBuff, false>},
    };
}

} // namespace

Buffs::~Buffs() { ReleaseAll(); }

void Buffs::Add(BuffType kind, BuffPtr buff) {
    // The raw pointer is taken before the move empties buff. Hold runs after the base call, so a
    // throw for a held kind leaves the clocks and the count as they were.
    Buff* const held = buff.get();
    Base::Add(kind, std::move(buff));
    if (!Hold(held)) ++unclocked_;
}

bool Buffs::insert_or_assign(BuffType kind, BuffPtr buff) {
    if (const BuffPtr* old = TryGet(kind)) {
        // Setting the same buff again must not release and retake its clock.
        if (*old == buff) return false;
        // An entry without a clock was counted in unclocked_, so dropping it lowers the count.
        // Example: one buff under kinds A and B has one clock and a count of 1; replacing A leaves
        // the clock in place for B and brings the count to 0.
        if (!ReleaseUnlessHeldTwice(old->get())) --unclocked_;
    }
    Buff* const held = buff.get();
    const bool added = Base::insert_or_assign(kind, std::move(buff));
    if (!Hold(held)) ++unclocked_;
    return added;
}

bool Buffs::erase(BuffType kind) {
    const BuffPtr* held = TryGet(kind);
    if (!held) return false;
    // This has to come before the base erase: the release counts the entries that hold the buff,
    // and the entry may be what keeps the buff alive.
    if (!ReleaseUnlessHeldTwice(held->get())) --unclocked_;
    return Base::erase(kind);
}

void Buffs::clear() {
    // owners_ holds raw pointers, so the clocks are handed back while the entries still keep the
    // buffs alive.
    ReleaseAll();
    Base::clear();
}

bool Buffs::StepWhenNothingDue(float delta, bool forceMoving) {
    // A buff without a clock here (null, or held twice) leaves every step to the walk.
    if (unclocked_ != 0) return false;
    constexpr int32_t kStops = static_cast<int32_t>(Buff::RemoveType::StopForceMoving);
    constexpr int32_t kTimed = static_cast<int32_t>(Buff::RemoveType::Duration);
    // The walk's own expressions, so both agree to the last bit.
    for (const BuffClock& clock : clocks_) {
        // Remove types are tested as bits, so one buff can end in more than one way.
        const int32_t ends = static_cast<int32_t>(clock.removeType);
        if (clock.toRemove || ((ends & kStops) != 0 && !forceMoving)) return false;
        const float after = clock.elapsed + delta;
        // A tick is due when the step crosses a multiple of the interval. With interval 0.5,
        // elapsed 0.4 and delta 0.2, the quotients 0.8 and 1.2 floor to 0 and 1, so the walk must
        // handle it.
        if (clock.interval > 0.0f &&
            std::floor(after / clock.interval) != std::floor(clock.elapsed / clock.interval))
            return false;
        if ((ends & kTimed) != 0 && after >= clock.duration) return false;
    }
    // Time is added in a second pass, after all clocks have passed the checks, so that an early
    // false leaves no clock half stepped.
    for (BuffClock& clock : clocks_) clock.elapsed += delta;
    return true;
}

bool Buffs::Hold(Buff* buff) {
    // A buff another holder (or entry) has keeps its one clock there.
    if (!buff || buff->Clocked()) return false;
    if (clocks_.capacity() == 0) {
        clocks_.reserve(8);
        owners_.reserve(8);
    }
    // Growing a full vector moves its elements, and the buffs' pointers into clocks_ would dangle.
    // The vector carries the values over itself, so the earlier buffs need just their new
    // addresses.
    const bool moves = clocks_.size() == clocks_.capacity();
    clocks_.emplace_back();
    owners_.push_back(buff);
    if (moves)
        for (size_t i = 0; i + 1 < clocks_.size(); ++i) owners_[i]->RebindClock(&clocks_[i]);
    buff->MoveClockTo(&clocks_.back());
    return true;
}

bool Buffs::ReleaseUnlessHeldTwice(Buff* buff) {
    if (!buff) return false;
    int entries = 0;
    for (const auto& [kind, held] : *this)
        if (held.get() == buff) ++entries;
    // The clock stays while another entry still needs it; the caller then takes the dropped entry
    // off unclocked_.
    if (entries > 1) return false;
    const auto found = std::find(owners_.begin(), owners_.end(), buff);
    if (found == owners_.end()) return false;
    const size_t at = static_cast<size_t>(found - owners_.begin());
    buff->MoveClockTo(nullptr);
    // The gap is filled with the last clock instead of shifting the rest. Removing index 0 of
    // three puts clock 2 at index 0, and its owner must be pointed there before the tail is
    // popped.
    if (at + 1 != clocks_.size()) {
        clocks_[at] = clocks_.back();
        owners_[at] = owners_.back();
        owners_[at]->RebindClock(&clocks_[at]);
    }
    clocks_.pop_back();
    owners_.pop_back();
    return true;
}

void Buffs::ReleaseAll() {
    // No check for doubly held buffs is needed here, since all entries are going and owners_ lists
    // a buff once.
    for (Buff* const buff : owners_) buff->MoveClockTo(nullptr);
    clocks_.clear();
    owners_.clear();
    unclocked_ = 0;
}

const std::vector<BuffMap::Entry>& BuffMap::Entries() {
    static const std::vector<Entry> table = BuildTable();
    return table;
}

CreateBuff BuffMap::Find(BuffType kind) {
    // The kind must match exactly, so a value that combines several kinds finds nothing here.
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
    // Kinds are compared as bits against the expanded mask, so an expansion of zero gives an empty
    // list, and bits without a table row are ignored.
    for (const Entry& entry : Entries())
        if ((single & static_cast<int32_t>(entry.kind)) != 0) result.push_back(entry);
    return result;
}

} // namespace game
