#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/LentList.h"
#include "engine/core/Time.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

namespace {

using BuffType = MonsterControllerTypes::BuffType;
using RemoveType = Buff::RemoveType;
using StackType = Buff::StackType;

constexpr int32_t Bits(BuffType type) { return static_cast<int32_t>(type); }
constexpr int32_t Bits(RemoveType type) { return static_cast<int32_t>(type); }

} // namespace

MonsterController::BuffType MonsterController::ParseBuffIntoSingle(BuffType mask) {
    return BuffMap::ParseBuffIntoSingle(mask);
}

std::vector<BuffMap::Entry> MonsterController::ParseBuffMask(int32_t buffMask) {
    return BuffMap::ParseBuffMask(buffMask);
}

std::vector<BuffPtr> MonsterController::InsertBuff(BuffType type, RemoveType removeType,
                                                   StackType stackType, float duration,
                                                   int32_t rooms, int32_t stack, bool absolute,
                                                   bool force, MonsterController* origin) {
    return InsertBuff(Bits(type), removeType, stackType, duration, rooms, stack, absolute, force,
                      origin);
}

std::vector<BuffPtr> MonsterController::InsertBuff(int32_t buffMask, RemoveType removeType,
                                                   StackType stackType, float duration,
                                                   int32_t rooms, int32_t stack, bool absolute,
                                                   bool force, MonsterController* origin) {
    std::vector<BuffPtr> result;
    if (!force && HP <= 0) return result;

    game::Monster* const mon = monster.get();
    bool immune = false;
    bool inserted = false;
    for (const BuffMap::Entry& entry : ParseBuffMask(buffMask)) {
        const BuffType kind = entry.kind;
        if (!BuffShouldInsert(kind)) continue;
        if (!force && (immueBuffMaskBit.Attribute() & Bits(kind)) != 0) {
            const ImmueBuffEventArgs args{kind, removeType, duration, rooms, stack};
            onImmueBuff.Invoke(mon, args);
            immune = true;
            continue;
        }

        // A Harm actor's rank stretches every kind but the two cold ones by its
        // per-mille protection, unless the duration is absolute.
        float scale = 1000.0f;
        if (Bits(kind) >= 4 && stand == Stand::Harm && !absolute) scale = contrlProtection + 1000.0f;
        const float effective = scale / 1000.0f * duration;

        if (Buff* const held = buffs.Find(kind)) {
            const BuffPtr keep = *buffs.TryGet(kind);
            if (held->OnStack(mon, removeType, stackType, effective, rooms, stack))
                result.push_back(keep);
            continue;
        }
        BuffPtr buff = entry.create(this, removeType, effective, rooms, stack, origin);
        buff->type = kind;
        buff->detonatable = !force;
        buffs.Add(kind, buff);
        buff->OnInsert(mon);
        result.push_back(std::move(buff));
        inserted = true;
    }

    // One effect however many kinds were refused.
    if (immune && mon) mon->PlayEffectOnRoot("ImmueBuff");
    if (inserted) OnBuffChanges();
    return result;
}

bool MonsterController::BuffShouldInsert(BuffType type) {
    switch (type) {
    case BuffType::Stealth:
        return !alwaysStealth.Attribute();
    case BuffType::Blow:
        return !InBuff(BuffType::Dizzy) && !InBuff(BuffType::Durance);
    default:
        return true;
    }
}

bool MonsterController::InBuff(BuffType type) {
    if (HP <= 0) return false;
    if ((Bits(type) & Bits(BuffType::Stealth)) != 0 && alwaysStealth.Attribute()) return true;
    for (const auto& [kind, buff] : buffs)
        if (!buff->ToRemove() && (Bits(kind) & Bits(type)) > 0) return true;
    return false;
}

Buff* MonsterController::GetBuff(BuffType type) {
    if (HP <= 0) return nullptr;
    for (const auto& [kind, buff] : buffs)
        if (!buff->ToRemove() && (Bits(kind) & Bits(type)) > 0) return buff.get();
    return nullptr;
}

std::vector<Buff*> MonsterController::GetBuffs(BuffType type) {
    std::vector<Buff*> result;
    for (const BuffMap::Entry& entry : ParseBuffMask(Bits(type))) {
        Buff* const held = buffs.Find(entry.kind);
        if (held && !held->ToRemove()) result.push_back(held);
    }
    return result;
}

std::vector<BuffPtr> MonsterController::StashBuffs(BuffType type) {
    std::vector<BuffPtr> result;
    for (const BuffMap::Entry& entry : ParseBuffMask(Bits(type))) {
        const BuffPtr* held = buffs.TryGet(entry.kind);
        if (!held) continue;
        const BuffPtr buff = *held;
        if (RemoveBuff(buff.get())) result.push_back(buff);
    }
    return result;
}

void MonsterController::RestoreBuff(BuffType type, const BuffPtr& buff) {
    if (!buff || buff->ToRemove()) return;
    RemoveBuff(type);
    buff->type = type;
    buffs.insert_or_assign(type, buff);
    buff->OnInsert(monster.get());
    // The restored kinds count for inDebuff at once: a team member coming back
    // with its debuffs must read as debuffed to the abilities that test it.
    OnBuffChanges();
}

bool MonsterController::RemoveBuff(int32_t buffMask, bool requireDetonatable) {
    // The kinds of the mask in the table's order, read in place: a touch
    // that removes nothing builds no list.
    const int32_t single = Bits(BuffMap::ParseBuffIntoSingle(static_cast<BuffType>(buffMask)));
    // No held kind in the mask chooses nothing (a touch's sleep mostly): the
    // few held buffs answer that before the table's kinds are walked.
    if (std::none_of(buffs.begin(), buffs.end(), [single](const auto& held) { return (single & Bits(held.first)) != 0; }))
        return false;
    std::vector<BuffPtr> chosen;
    for (const BuffMap::Entry& entry : BuffMap::Entries()) {
        if ((single & Bits(entry.kind)) == 0) continue;
        const BuffPtr* held = buffs.TryGet(entry.kind);
        if (held && (!requireDetonatable || (*held)->detonatable)) chosen.push_back(*held);
    }
    return RemoveHeldBuffs(chosen);
}

bool MonsterController::RemoveBuff(BuffType type) { return RemoveBuff(Bits(type), false); }

bool MonsterController::RemoveBuff(Buff* buff) {
    if (!buff) return false;
    const BuffPtr* held = buffs.TryGet(buff->type);
    if (!held || held->get() != buff) return false;
    return RemoveHeldBuffs({*held});
}

bool MonsterController::RemoveHeldBuffs(const std::vector<BuffPtr>& chosen) {
    game::Monster* const mon = monster.get();
    bool removed = false;
    for (const BuffPtr& buff : chosen) {
        // An earlier removal may already have taken this one out (a kind's
        // removal ending another kind); only the very buff chosen is taken.
        const BuffPtr* held = buffs.TryGet(buff->type);
        if (!held || *held != buff) continue;
        buff->OnRemove(mon);
        held = buffs.TryGet(buff->type);
        if (held && *held == buff) buffs.erase(buff->type);
        removed = true;
    }
    if (!removed) return false;
    SendEventToBehavior("OnExitBuff");
    OnBuffChanges();
    return true;
}

bool MonsterController::RemoveAllDebuff() { return RemoveBuff(Bits(BuffType::Debuff), false); }

bool MonsterController::RemoveAllControl() { return RemoveBuff(Bits(BuffType::Contrl), false); }

void MonsterController::RemoveAllBuffs() {
    game::Monster* const mon = monster.get();
    // A removal may hand the actor a new buff (a thawing freeze leaves a cold);
    // those go too, a bounded number of rounds.
    for (int round = 0; round < 4 && !buffs.empty(); ++round) {
        std::vector<BuffPtr> held;
        held.reserve(buffs.size());
        for (const auto& [kind, buff] : buffs) held.push_back(buff);
        for (const BuffPtr& buff : held) {
            const BuffPtr* still = buffs.TryGet(buff->type);
            if (!still || *still != buff) continue;
            buff->OnRemove(mon);
            still = buffs.TryGet(buff->type);
            if (still && *still == buff) buffs.erase(buff->type);
        }
    }
    OnBuffChanges();
}

void MonsterController::UpdateBuffs(RemoveType type) {
    // Most frames nothing is due: the clocks alone take the step (none held, none due).
    if (type == RemoveType::Duration &&
        buffs.StepWhenNothingDue(engine::Time::deltaTime(), forceMoving))
        return;
    if (buffs.empty()) return;
    // The walk holds the buffs to the end, as a local list would, from the
    // first call out of a buff on: until then nothing can change the
    // container, so its buffs are read in place (most frames call out none).
    // The model too is read there, as it was before any call out, and the
    // kept list is lent only then (no call out, no nested step before it).
    game::Monster* mon = nullptr;
    std::optional<engine::LentList<std::vector<BuffPtr>>> lend;
    std::vector<BuffPtr>* held = nullptr;
    bool holding = false;
    const size_t count = buffs.size();
    auto next = buffs.begin();
    const auto hold = [&] {
        if (holding) return;
        mon = monster.get();
        held = &lend.emplace(heldBuffs_).list();
        held->reserve(buffs.size());
        for (const auto& [kind, buff] : buffs) held->push_back(buff);
        holding = true;
    };

    std::vector<BuffPtr> ended;
    const float delta = engine::Time::deltaTime();
    for (size_t i = 0; i < count; ++i) {
        const BuffPtr* buff = holding ? &(*held)[i] : &(next++)->second;
        if ((*buff)->ToRemove() ||
            ((Bits((*buff)->removeType) & Bits(RemoveType::StopForceMoving)) != 0 && !forceMoving)) {
            ended.push_back(*buff);
            continue;
        }
        if (type == RemoveType::Duration) {
            // Ticks run for every held buff, whatever ends it.
            const float interval = (*buff)->interval;
            const float before = interval > 0.0f ? std::floor((*buff)->elapsed / interval) : 0.0f;
            (*buff)->elapsed += delta;
            const float after = interval > 0.0f ? std::floor((*buff)->elapsed / interval) : 0.0f;
            if (interval > 0.0f && after != before) {
                hold();
                buff = &(*held)[i];
                (*buff)->OnUpdate(mon);
            }
        }
        if ((Bits(type) & Bits((*buff)->removeType)) == 0) continue;
        switch (type) {
        case RemoveType::Duration:
            if ((*buff)->elapsed >= (*buff)->duration) ended.push_back(*buff);
            break;
        case RemoveType::Rooms:
            hold();
            buff = &(*held)[i];
            --(*buff)->rooms;
            (*buff)->OnUpdate(mon);
            if ((*buff)->rooms <= 0) ended.push_back(*buff);
            break;
        default:
            ended.push_back(*buff);
            break;
        }
    }
    // The ended buffs go by their own kinds: a mask of them read as a group
    // value would also take buffs that have not ended.
    if (ended.empty()) return;
    hold();
    std::vector<BuffPtr> ordered;
    for (const BuffMap::Entry& entry : BuffMap::Entries())
        for (const BuffPtr& buff : ended)
            if (buff->type == entry.kind) ordered.push_back(buff);
    RemoveHeldBuffs(ordered);
}

void MonsterController::OnBuffChanges() {
    int32_t kinds = 0;
    for (const auto& [kind, buff] : buffs) kinds |= Bits(kind);
    kinds &= ~Bits(BuffType::Frozen);
    inDebuff.Attribute(kinds > 0);
}

} // namespace game
