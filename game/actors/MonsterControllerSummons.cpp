/*
 * Creates, tracks and releases the monsters that an actor summons. Summon gathers monsters from a
 * SummonInfo recipe, places them in the current room and, when the recipe links them to this
 * actor, records them in summons, with queued ones in summonsQueue as well. The didDead listener
 * of a linked monster leads back to RemoveSummon, which takes it out of both lists and rebuilds
 * the follow chain. The other methods copy, heal, gather, kill or detach what the lists hold.
 * Several loops walk a copy of a list, because a death during the loop can edit the original.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BoxedValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/skills/Skill.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"

namespace game {

namespace {

using ModelList = std::vector<engine::Ref<game::Monster>>;

// Boxes the actor as its base object type, so behavior variables hold one pointer type. A null
// actor gives a box around a null pointer, which DetachAllSummons uses to clear FollowMonster.
engine::bt::BoxedValue ActorValue(MonsterController* actor) {
    return engine::bt::BoxedValue(static_cast<engine::Object*>(actor));
}

// An empty reference and a monster without an actor both come back as null, so callers need a
// single check.
MonsterController* ActorOf(const engine::Ref<game::Monster>& mon) {
    return mon ? mon->Controller() : nullptr;
}

int32_t TotalFloor() {
    const GameManager* run = GameManager::instance();
    return run && run->save ? run->save->totalFloor : 0;
}

// Null when there is no run or no room; Summon then skips both the clamping and AddMonster.
Room* CurrentRoom() {
    const GameManager* run = GameManager::instance();
    return run ? run->CurrentRoom() : nullptr;
}

constexpr float DegToRad = 3.14159265358979f / 180.0f;

// A point on the ring at a whole number of degrees.
engine::Vector3 OnRing(const engine::Vector3& centre, float radius, int32_t degrees) {
    // Degrees past a full turn need no wrapping, since sine and cosine repeat: 530 lands where 170
    // does.
    const float t = static_cast<float>(degrees) * DegToRad;
    return engine::Vector3(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t), 0.0f);
}

// The room's walkable box: ten world units a cell, a wall's width kept free.
struct RoomBounds {
    float minX, maxX, minY, maxY;
};

// Needs a non-null room and an existing GameSetting. A room 20 cells wide has a half width of 100,
// so x runs from 90 left of the centre to 90 right of it. A room under 2 cells wide gives a
// minimum above its maximum, which callers must handle.
RoomBounds BoundsOf(const Room* room) {
    const engine::Vector3 at = room->transform()->position();
    const auto setting = GameSetting::instance();
    const float halfW = static_cast<float>(setting->roomWidth * 5);
    const float halfH = static_cast<float>(setting->roomHeight * 5);
    return {at.x - halfW + 10.0f, at.x + halfW - 10.0f, at.y - halfH + 10.0f, at.y + halfH - 10.0f};
}

// Inserts the block at index, or appends it when the index is outside the list.
void InsertBlock(ModelList& list, const std::vector<game::Monster*>& block, int32_t index) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. The block keeps its own order either way.
    const auto at = (index < 0 || static_cast<size_t>(index) >= list.size()) ? list.end() : list.begin() + index;
    list.insert(at, block.begin(), block.end());
}

} // namespace

// This implementation ignores the flag and offers the actor's own monster as the model to mirror.
game::Monster* MonsterController::MirrorMonsterModel(bool) { return monster.get(); }

// Works in fixed stages: collect monsters, link them, place them, apply the recipe's extras,
// record them, then run the enter skill. The recipe's sources are tried in order and the first one
// present wins: listed monsters, lottery, monLottery, then mirroring. Returns the monsters that
// were summoned, or an empty list for a null recipe or when nothing could be made.
std::vector<game::Monster*> MonsterController::Summon(const SummonInfoPtr& info, const engine::Vector3& pos,
                                                      int32_t index) {
    std::vector<game::Monster*> mons;
    if (!info) return mons;
    const bool linked = info->queue || info->depand;
    // Linked monsters take up places in summons, so only the free ones may be filled: if
    // MaxSummons were 10 with 8 present, cap would be 2. Unlinked monsters are not recorded there
    // and have no limit.
    const int32_t cap = linked ? MaxSummons - static_cast<int32_t>(summons.size())
                               : std::numeric_limits<int32_t>::max();
    const auto fits = [&]() { return static_cast<int32_t>(mons.size()) < cap; };

    if (!info->monsters.empty()) {
        for (const engine::Ref<game::Monster>& m : info->monsters) {
            if (!fits()) break;
            if (m) mons.push_back(m.get());
        }
    } else if (info->lottery) {
        if (cap > 0)
            for (game::Monster* m : MonsterGenerator::GenerateSummonMonsters(*info, this, cap, TotalFloor())) {
                // The generator is given the cap too, but the count is checked again here so that
                // summons cannot outgrow it.
                if (!fits()) break;
                if (m) mons.push_back(m);
            }
    } else if (info->monLottery) {
        if (cap > 0)
            if (game::Monster* m = MonsterGenerator::GenerateSummonMonster(*info, this, TotalFloor())) mons.push_back(m);
    } else {
        game::Monster* model = info->mirror ? info->mirror.get() : MirrorMonsterModel(info->mirUseIdleMonster);
        if (model)
            for (const Type rank : info->types) {
                // Checked before generating, so no mirror is built only to be thrown away. Three
                // ranks with a cap of 2 build the first two.
                if (!fits()) break;
                if (game::Monster* m = MonsterGenerator::GenerateMirrorMonster(
                        model, rank, stand, info->inheritCurrentHealth, info->ignoreBullets, info->persist,
                        info->health, info->damage, info->attackSpeed, info->moveSpeed, info->duration,
                        info->rooms, info->behavior))
                    mons.push_back(m);
            }
    }
    // Monsters without an actor cannot be summons.
    std::erase_if(mons, [](game::Monster* m) { return m->Controller() == nullptr; });
    // From here on mons has at least one entry, which the division by n below relies on.
    if (mons.empty()) return mons;

    // The whole batch shares one recipe object. CopySummons compares these pointers to recognise
    // monsters that came from the same call.
    for (game::Monster* m : mons) m->Controller()->summonInfo = info;

    MonsterController* const target = GetTarget();
    engine::Vector3 centre = pos;
    // Without a target the given position stays the centre.
    if (info->summonAtTarget && target) {
        const engine::Vector3 at = target->transform()->position();
        centre.x = at.x;
        centre.y = at.y;
    }

    if (linked) {
        const engine::Ref<MonsterController> self(this);
        for (game::Monster* m : mons) {
            MonsterController* c = m->Controller();
            c->SetStand(stand, false);
            // A listed monster may still carry a listener from an earlier summoner. Left in place,
            // its death would also be reported there, and the handle needed to remove that
            // listener would be overwritten below.
            if (c->summonerDeadListener) c->didDead.Remove(c->summonerDeadListener);
            c->summonerDeadListener = c->didDead.Add([self](game::Monster* dead) {
                if (MonsterController* owner = self.get()) owner->RemoveSummon(dead);
            });
            c->Summoner(this);
            if (info->behavior) c->SetBehavior(info->behavior.shared(), nullptr);
            c->SetVariableToBehavior("FollowMonster", ActorValue(this));
            c->SetVariableToBehavior("TargetMonster", ActorValue(target));
        }
    }

    // Placement in the current room; adding a summon brings its own summons along.
    Room* const current = CurrentRoom();
    const int32_t n = static_cast<int32_t>(mons.size());
    // The sign of distance picks the placement: positive puts the monsters on a ring, zero puts
    // them all on the centre, and negative scatters them over the room. In each case the position
    // is set before the monster joins the room and before Auto runs.
    if (info->distance > 0.0f) {
        const int32_t start = engine::Random::Range(0, 360);
        for (int32_t i = 0; i < n; ++i) {
            // Multiplying before dividing spreads the rounding loss: 7 monsters stand at offsets
            // 0, 51, 102, 154 and so on, while a fixed step of 360 / 7 = 51 would leave a wider
            // gap at the end.
            engine::Vector3 at = OnRing(centre, info->distance, start + (i * 360) / n);
            if (current) {
                const RoomBounds b = BoundsOf(current);
                // std::clamp requires its low bound not to exceed its high one. For a room too
                // small for the wall margin, std::max collapses the range to minX.
                at.x = std::clamp(at.x, b.minX, std::max(b.minX, b.maxX));
                at.y = std::clamp(at.y, b.minY, std::max(b.minY, b.maxY));
            }
            mons[i]->transform()->SetPosition(at);
            if (current) current->AddMonster(mons[i]);
            mons[i]->Controller()->Auto();
        }
    } else if (info->distance == 0.0f) {
        for (game::Monster* m : mons) {
            m->transform()->SetPosition(engine::Vector3(centre.x, centre.y, 0.0f));
            if (current) current->AddMonster(m);
            m->Controller()->Auto();
        }
    } else {
        for (game::Monster* m : mons) {
            engine::Vector3 at(centre.x, centre.y, 0.0f);
            // With no current room there is no box to draw from, so the monster stays at the
            // centre.
            if (current) {
                // Anywhere inside the room's walkable box.
                const RoomBounds b = BoundsOf(current);
                at.x = engine::Random::Range(b.minX, std::max(b.minX, b.maxX));
                at.y = engine::Random::Range(b.minY, std::max(b.minY, b.maxY));
            }
            m->transform()->SetPosition(at);
            if (current) current->AddMonster(m);
            m->Controller()->Auto();
        }
    }

    if (info->ability)
        for (game::Monster* m : mons)
            m->Controller()->LearnCertainAbility(info->ability.shared(), false, std::numeric_limits<int32_t>::max(),
                                                 true, LearnTrigger::All);
    for (game::Monster* m : mons) m->Controller()->SetTarget(target, false);
    if (info->dmgfOffset != 0.0f)
        for (game::Monster* m : mons) m->Controller()->dmgf += info->dmgfOffset;
    if (info->disappearAfterSkillUsed)
        for (game::Monster* m : mons) m->Controller()->skill.disappear = true;
    if (info->clearAllDrops)
        for (game::Monster* m : mons) m->Controller()->ClearAllDrops();

    if (linked) {
        // The same index is applied to each list by its own length. Index 3 inserts in the middle
        // of 5 summons but appends to a queue of 2.
        InsertBlock(summons, mons, index);
        if (info->queue) {
            InsertBlock(summonsQueue, mons, index);
            OnSummonQueueChanges();
        }
    }
    // Runs last, so the skill meets monsters that are already placed, targeted and recorded.
    if (info->onEnterSkill)
        for (game::Monster* m : mons)
            Skill::ApplySkill(info->onEnterSkill, m->Controller(), this, m->transform()->position());
    return mons;
}

// Rebuilds the follow chain from the front: in a queue of A, B, C, A follows this actor, B follows
// A and C follows B. Once B is gone, C follows A. Entries without an actor are skipped, so the
// next one follows the last real actor. Call it after every change to summonsQueue.
void MonsterController::OnSummonQueueChanges() {
    MonsterController* ahead = this;
    for (const engine::Ref<game::Monster>& m : ModelList(summonsQueue)) {
        MonsterController* c = ActorOf(m);
        if (!c) continue;
        c->SetVariableToBehavior("FollowMonster", ActorValue(ahead));
        ahead = c;
    }
}

// Releases one summon and undoes the links that Summon made. A null monster or one not in summons
// is ignored, so a repeated call for the same monster does nothing.
void MonsterController::RemoveSummon(game::Monster* mon, bool trigger, bool kill) {
    const auto found = std::find_if(summons.begin(), summons.end(),
                                    [mon](const engine::Ref<game::Monster>& m) { return m && m.get() == mon; });
    if (!mon || found == summons.end()) return;
    // Erased before any skill, ability or event runs, so a nested call for the same monster stops
    // at the check above.
    summons.erase(found);
    MonsterController* const c = mon->Controller();
    // The exit skill is read from the recipe, so it has to run before summonInfo is reset below.
    if (c && c->summonInfo && c->summonInfo->onExitSkill)
        Skill::ApplySkill(c->summonInfo->onExitSkill, c, this, mon->transform()->position());
    if (trigger) Ability::ApplyPassiveAbilities(this, c, Ability::When::OnSummonsExit);
    SendEventToBehavior("OnSummonDead", static_cast<engine::Object*>(mon));
    if (c) {
        // The listener goes before Kill, so a death caused here does not report back to this
        // actor.
        if (c->summonerDeadListener) c->didDead.Remove(c->summonerDeadListener);
        c->summonerDeadListener = 0;
        c->Summoner(nullptr);
        c->summonInfo.reset();
        if (kill) c->Kill(nullptr);
    }
    // Searched only now, because the skill and event above may have changed the queue and an
    // earlier iterator could be stale.
    const auto queued = std::find_if(summonsQueue.begin(), summonsQueue.end(),
                                     [mon](const engine::Ref<game::Monster>& m) { return m && m.get() == mon; });
    if (queued != summonsQueue.end()) {
        summonsQueue.erase(queued);
        OnSummonQueueChanges();
    }
}

// Lists summons of all depths, each parent before its own: if A has A1 and A2 and B has none, the
// result is A, A1, A2, B. The recursion ends only if no actor is among its own descendants.
std::vector<MonsterController*> MonsterController::GetChildSummons() {
    std::vector<MonsterController*> all;
    for (const engine::Ref<game::Monster>& m : ModelList(summons)) {
        MonsterController* c = ActorOf(m);
        if (!c) continue;
        all.push_back(c);
        const std::vector<MonsterController*> below = c->GetChildSummons();
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// Repeats the recipes behind all current summons with a new duration and room count. The recipes
// are collected before the first Summon call, so the new monsters are not copied in turn.
// Everything is summoned by this actor, including copies of its summons' summons.
std::vector<game::Monster*> MonsterController::CopySummons(float newDuration, int32_t newRooms) {
    std::vector<SummonInfoPtr> recipes;
    for (MonsterController* c : GetChildSummons()) {
        const SummonInfoPtr& info = c->summonInfo;
        if (!info || info->copyType == SummonInfo::CopyType::Disable) continue;
        // Under Enable a shared recipe counts once, so three monsters from one call give one new
        // call. Any other type that is not Disable adds the recipe once per monster, giving three.
        if (info->copyType == SummonInfo::CopyType::Enable &&
            std::find(recipes.begin(), recipes.end(), info) != recipes.end())
            continue;
        recipes.push_back(info);
    }
    std::vector<game::Monster*> all;
    for (const SummonInfoPtr& info : recipes) {
        // The existing summons still hold the original recipe, so the new values go into a clone.
        SummonInfoPtr copy = info->Clone();
        copy->duration = newDuration;
        copy->rooms = newRooms;
        const std::vector<game::Monster*> made = Summon(copy, transform()->position(), -1);
        all.insert(all.end(), made.begin(), made.end());
    }
    return all;
}

// Reaches direct summons only. Returns true if at least one Health call reports a positive result.
bool MonsterController::HealthSummons(int32_t percent) {
    bool healed = false;
    for (const engine::Ref<game::Monster>& m : ModelList(summons)) {
        MonsterController* c = ActorOf(m);
        if (!c) continue;
        const int64_t scaled = static_cast<int64_t>(percent) * c->health.Attribute();
        // Rounds down for both signs, where plain integer division would round toward zero. With
        // an attribute of 30, 5 percent scales to 150 and gives 1, while -5 percent scales to -150
        // and gives -(249 / 100) = -2. The 64-bit product keeps large values from overflowing.
        const int64_t amount = scaled >= 0 ? scaled / 100 : -((-scaled + 99) / 100);
        if (c->Health(static_cast<int32_t>(amount), true, false) > 0) healed = true;
    }
    return healed;
}

void MonsterController::KillAllSummons() {
    // Kill can lead through didDead to RemoveSummon, which erases from summons, so the loop needs
    // its own copy.
    const ModelList all(summons);
    for (const engine::Ref<game::Monster>& m : all)
        if (MonsterController* c = ActorOf(m)) c->Kill(this);
    // Their later deaths find nothing to remove, and the queue holds no one gone.
    summons.clear();
    summonsQueue.clear();
}

// Lets go of all summons, killing those that depend on this actor. The result holds both kinds, so
// callers can also meet monsters that were just killed.
std::vector<game::Monster*> MonsterController::DetachAllSummons() {
    const ModelList all(summons);
    std::vector<game::Monster*> result;
    for (const engine::Ref<game::Monster>& m : all) {
        if (!m) continue;
        result.push_back(m.get());
        MonsterController* c = m->Controller();
        if (!c) continue;
        const SummonInfo* info = c->summonInfo.get();
        if (info && (info->queue || info->ignoreBullets || info->persist)) {
            // Followers, bodies shots pass and persistent ones cannot live on alone.
            c->Kill(this);
            continue;
        }
        // Without its listener, the monster's later death no longer reaches this actor. Its
        // summonInfo is kept, unlike in RemoveSummon.
        if (c->summonerDeadListener) c->didDead.Remove(c->summonerDeadListener);
        c->summonerDeadListener = 0;
        c->SetVariableToBehavior("FollowMonster", ActorValue(nullptr));
        c->Summoner(nullptr);
    }
    summons.clear();
    summonsQueue.clear();
    return result;
}

// Gathers the summons and their direct summons on a ring of radius 10 around pos, but goes no
// deeper. Positions are not clamped to the room as they are in Summon.
void MonsterController::Aggregate(const engine::Vector3& pos) {
    ModelList all(summons);
    for (const engine::Ref<game::Monster>& m : ModelList(summons))
        if (MonsterController* c = ActorOf(m)) all.insert(all.end(), c->summons.begin(), c->summons.end());
    // Empty references go before counting, so they leave no gaps in the ring and every entry can
    // be dereferenced below.
    std::erase_if(all, [](const engine::Ref<game::Monster>& m) { return !m; });
    const int32_t n = static_cast<int32_t>(all.size());
    if (n == 0) return;
    const int32_t start = engine::Random::Range(0, 360);
    for (int32_t j = 0; j < n; ++j) {
        const engine::Vector3 ring = OnRing(engine::Vector3(), 10.0f, start + (j * 360) / n);
        all[j]->transform()->SetPosition(engine::Vector3(pos.x + ring.x, pos.y + ring.y, pos.z));
        all[j]->PlayEffectOnWorld("Appear");
    }
}

// Walks the queue itself, not a copy, so ResetSummonAttackCooldown must not change summonsQueue.
void MonsterController::ResetAllQueueSummonsAttackCooldown() {
    for (const engine::Ref<game::Monster>& m : summonsQueue)
        if (MonsterController* c = ActorOf(m)) c->ResetSummonAttackCooldown();
}

} // namespace game
