// The room's monster queries, the path-search helpers and the neutral traders.
#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/TerrainCells.h"
#include "game/dungeon/Wall.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"

namespace game {

namespace {

using Stand = MonsterControllerTypes::Stand;

// The actor must not be null; callers check it first.
engine::Vector3 At(const MonsterController* actor) { return actor->transform()->position(); }

// A target for shots and skills: alive, opposite, visible, hittable.
bool ValidTarget(const MonsterController* target, MonsterController* actor, float distance) {
    if (!actor->Alive() || !target->IsOpposite(actor)) return false;
    // The limit is inclusive: an actor exactly at the given distance still counts.
    if (engine::Vector3::Distance(At(actor), At(target)) > distance) return false;
    Monster* m = actor->monster.get();
    // An actor without a Monster has no ignoreBullet or persist flag to consult, so only its
    // stealth can exclude it.
    return !actor->stealth.Attribute() && !(m && (m->ignoreBullet.Attribute() || m->persist.Attribute()));
}

} // namespace

// Results keep the order of mons and are not sorted by distance. A null target gives an empty
// list.
std::vector<MonsterController*> Room::GetValidTargetMonsters(const MonsterController* target, float distance) const {
    std::vector<MonsterController*> found;
    if (!target) return found;
    for (const engine::Ref<Monster>& ref : mons)
        if (MonsterController* actor = ActorOf(ref.get()); actor && ValidTarget(target, actor, distance))
            found.push_back(actor);
    return found;
}

MonsterController* Room::GetNearestValidTargetMonsters(const MonsterController* target, float distance) const {
    if (!target) return nullptr;
    // Candidates are ranked from the target's Monster when it has one, whereas ValidTarget
    // measures the distance limit from the controller's own position.
    const engine::Vector3 from = target->monster ? target->monster->transform()->position() : At(target);
    MonsterController* best = nullptr;
    float bestDistance = 0.0f;
    for (const engine::Ref<Monster>& ref : mons) {
        MonsterController* actor = ActorOf(ref.get());
        if (!actor || !ValidTarget(target, actor, distance)) continue;
        const float d = engine::Vector3::Distance(At(actor), from);
        // The first valid actor is taken whatever its distance, so the initial 0 is never
        // compared. On a tie the earlier one in mons stays.
        if (!best || d < bestDistance) {
            best = actor;
            bestDistance = d;
        }
    }
    return best;
}

// Matches one exact stand rather than asking who opposes whom, and leaves out dead and stealthed
// actors. With withRewards, matches from the rewards list follow those from mons.
std::vector<MonsterController*> Room::GetMonsters(Stand stand, bool withRewards) const {
    std::vector<MonsterController*> found;
    const auto add = [&](const std::vector<engine::Ref<Monster>>& list) {
        for (const engine::Ref<Monster>& m : list)
            if (MonsterController* actor = ActorOf(m.get());
                actor && actor->Alive() && actor->stand == stand && !actor->stealth.Attribute())
                found.push_back(actor);
    };
    add(mons);
    if (withRewards) add(rewards);
    return found;
}

// Takes both sides of a fight, since it does not test opposition. The source is excluded by
// pointer, so a null source excludes nobody.
std::vector<MonsterController*> Room::GetMonstersExceptSourceInRoom(const MonsterController* source) const {
    std::vector<MonsterController*> found;
    for (const engine::Ref<Monster>& m : mons)
        if (MonsterController* actor = ActorOf(m.get()); actor && actor->Alive() && actor->stand != Stand::Neutral &&
                                                         actor != source && !actor->stealth.Attribute())
            found.push_back(actor);
    return found;
}

std::vector<MonsterController*> Room::GetOppositeMonsters(const MonsterController* target, float distance,
                                                         bool includeStealthing) const {
    // Convenience form that allocates a new list on each call; the rules are those of the overload
    // it forwards to.
    std::vector<MonsterController*> found;
    GetOppositeMonsters(target, distance, includeStealthing, found);
    return found;
}

void Room::GetOppositeMonsters(const MonsterController* target, float distance, bool includeStealthing,
                               std::vector<MonsterController*>& found) const {
    // Cleared before the null check, so old results never survive a call. Clearing keeps the
    // vector's capacity, which lets a caller reuse one buffer across frequent queries.
    found.clear();
    if (!target) return;
    const engine::Vector3 from = At(target);
    for (const engine::Ref<Monster>& ref : mons) {
        MonsterController* actor = ActorOf(ref.get());
        // Unlike ValidTarget, this query does not look at ignoreBullet or persist, so monsters
        // that shots pass over still appear here.
        if (!actor || !actor->Alive() || actor->stand == Stand::Neutral) continue;
        if (!target->IsOpposite(actor) || (!includeStealthing && actor->stealth.Attribute())) continue;
        if (engine::Vector3::Distance(At(actor), from) > distance) continue;
        found.push_back(actor);
    }
}

// Lists the living actors on the target's side without the target itself. Neutral actors are left
// out, stealthed ones are kept, and there is no distance limit.
std::vector<MonsterController*> Room::GetNotOppositeMonsters(const MonsterController* target) const {
    std::vector<MonsterController*> found;
    if (!target) return found;
    for (const engine::Ref<Monster>& ref : mons)
        if (MonsterController* actor = ActorOf(ref.get()); actor && actor->Alive() && actor->stand != Stand::Neutral &&
                                                           actor != target && !target->IsOpposite(actor))
            found.push_back(actor);
    return found;
}

Monster* Room::GetNearestOppositeMonster(const Monster* target, float distance, bool includingInvisible) const {
    const MonsterController* self = target ? target->Controller() : nullptr;
    if (!self) return nullptr;
    // The search runs in the roster; the lambda only says who qualifies. It dereferences both
    // pointers without a check, so NearestFoe has to pass non-null ones. Here invisible is the
    // condition that hides an actor, and stealth is not consulted.
    return roster_.NearestFoe(mons, self, target->transform()->position(), distance, [&](Monster* mon, MonsterController* actor) {
        return actor->stand != Stand::Neutral && self->IsOpposite(actor) && !mon->ignoreBullet.Attribute() &&
               !mon->persist.Attribute() && (includingInvisible || !actor->invisible.Attribute());
    });
}

// Measures from the given position, not from the target, which only decides who is opposite. It
// differs from the other overload in its filter too: stealth excludes an actor, invisible does
// not, and neutral actors are not ruled out separately.
Monster* Room::GetNearestOppositeMonster(const engine::Vector3& position, const Monster* target,
                                         bool includeIgnoreBullet, float distance) const {
    const MonsterController* self = target ? target->Controller() : nullptr;
    if (!self) return nullptr;
    return roster_.NearestFoe(mons, self, position, distance, [&](Monster* mon, MonsterController* actor) {
        return self->IsOpposite(actor) && !actor->stealth.Attribute() && !mon->persist.Attribute() &&
               (includeIgnoreBullet || !mon->ignoreBullet.Attribute());
    });
}

std::vector<MonsterController*> Room::GetOppositeMonstersWithBuff(int32_t buffMask,
                                                                  const MonsterController* target) const {
    std::vector<MonsterController*> found;
    if (!target) return found;
    for (const engine::Ref<Monster>& ref : mons) {
        MonsterController* actor = ActorOf(ref.get());
        if (!actor || !actor->Alive() || !target->IsOpposite(actor)) continue;
        // One matching buff is enough. Stealth and distance play no part in this query.
        if (!actor->GetBuffs(static_cast<MonsterControllerTypes::BuffType>(buffMask)).empty()) found.push_back(actor);
    }
    return found;
}

engine::Vector3 Room::GetRandomValidPosition() const {
    // An empty list must be caught here, as there would be no index to draw. The caller gets a
    // default vector and no other sign that nothing was found.
    if (validPositions.empty()) return engine::Vector3();
    const engine::Vector2Int p =
        validPositions[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(validPositions.size())))];
    return PointToPosition(p.x, p.y, 0);
}

engine::Vector3 Room::GetRandomValidPositionInWorldSpace() const {
    // The drawn position is local to the room. With no valid positions, the default vector is
    // transformed just the same.
    return transform()->TransformPoint(GetRandomValidPosition());
}

// --- path search ---

std::vector<std::shared_ptr<Room::Path>> Room::GetAdjacentSquares(const std::shared_ptr<Path>& p,
                                                                  const engine::Vector2Int& tar, bool flyer) const {
    std::vector<std::shared_ptr<Path>> found;
    const engine::Vector2Int from(p->x, p->y);
    // Movement is four-way; diagonal steps are not offered.
    const engine::Vector2Int steps[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (const auto& step : steps) {
        const engine::Vector2Int next(p->x + step.x, p->y + step.y);
        // InGrid comes first, so cells outside the grid never reach the collision test.
        if (!InGrid(next.x, next.y) || CheckForCollision(from, next, flyer)) continue;
        // Each neighbour costs one more than p and receives p as its predecessor, along with the
        // estimate of the blocks left to tar.
        found.push_back(std::make_shared<Path>(p->g + 1, BlocksToTarget(next, tar), p, next.x, next.y));
    }
    return found;
}

int32_t Room::BlocksToTarget(const engine::Vector2Int& from, const engine::Vector2Int& to) {
    // Manhattan distance: from (1, 2) to (4, 0) it is 3 + 2 = 5. With four-way steps of cost one
    // it never overestimates the remaining path.
    return std::abs(from.x - to.x) + std::abs(from.y - to.y);
}

bool Room::CheckForCollision(const engine::Vector2Int&, const engine::Vector2Int& end, bool flyer) const {
    // The outer ring is closed to everyone, flyers included. In a room 10 wide, only x 1 to 8 can
    // be entered.
    if (end.x <= 0 || end.x >= Width() - 1 || end.y <= 0 || end.y >= Height() - 1) return true;
    if (flyer) return false;
    // Cells are stored row by row: (3, 2) in a room 10 wide is index 23. If walls or holes is
    // shorter than that, the cell counts as free of that obstacle.
    const auto index = static_cast<std::size_t>(end.x + end.y * Width());
    return (index < walls.size() && walls[index]) || (index < holes.size() && holes[index]);
}

// --- neutral traders ---

bool Room::RefreshCurrentRoomNeuturalMonsters(MonsterController* except) {
    // Candidates are gathered before anything changes, because the loop below adds to and removes
    // from the room's monsters. A lottery is required, since the replacement is drawn from it.
    const auto candidates = FindMonster([except](Monster* m) {
        const MonsterController* c = m->Controller();
        return c && c != except && c->stand == Stand::Neutral && m->lottery;
    });
    GameManager* run = GameManager::instance();
    for (Monster* candidate : candidates) {
        Monster* fresh = MonsterGenerator::GenerateMonster(candidate->lottery.shared(), run ? run->save->totalFloor : 0,
                                                           0, nullptr, false, true);
        // When nothing is generated, the old trader still leaves and its place stays empty.
        if (fresh) {
            fresh->transform()->SetPosition(candidate->transform()->position());
            AddMonster(fresh);
        }
        // Taken off the room's list before Disappear runs, and only after the replacement has
        // copied its position.
        RemoveMonster(candidate);
        if (MonsterController* c = candidate->Controller()) c->Disappear();
    }
    // Reports that there were traders to replace, not that each one got a replacement.
    return !candidates.empty();
}

bool Room::RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type type,
                                           int32_t keySkillEffectType) {
    const auto candidates = FindMonster([&](Monster* m) {
        MonsterController* c = m->Controller();
        // The test for a non-empty harm list also protects the clamp below, whose upper bound
        // would otherwise be -1, under its lower bound of 0.
        if (!c || c == except || c->stand != Stand::Neutral || m->monsterLotterys.harm.empty()) return false;
        // An effect type of 0 accepts every neutral monster that has a harm list; other values
        // must match the type of its key skill effect.
        if (keySkillEffectType == 0) return true;
        const Settings::SkillSetting::Effect* key = c->GetKeySkillEffect();
        return key && static_cast<int32_t>(key->type) == keySkillEffectType;
    });
    GameManager* run = GameManager::instance();
    for (Monster* candidate : candidates) {
        const auto& harm = candidate->monsterLotterys.harm;
        // A type beyond the list falls back to the last harm lottery: with two entries, type 5
        // uses index 1.
        const int32_t k = std::clamp(static_cast<int32_t>(type), 0, static_cast<int32_t>(harm.size()) - 1);
        Monster* fresh = MonsterGenerator::GenerateMonster(harm[static_cast<std::size_t>(k)].shared(),
                                                           run ? run->save->totalFloor : 0, 0, nullptr, false, true);
        if (fresh) {
            fresh->transform()->SetPosition(candidate->transform()->position());
            if (MonsterController* c = fresh->Controller())
                c->LearnSkill(GameSetting::instance()->specialSkills.join, nullptr, 0, false, false, false);
            AddMonster(fresh);
        }
        RemoveMonster(candidate);
        if (MonsterController* c = candidate->Controller()) c->Disappear();
    }
    return !candidates.empty();
}

bool Room::RandomGoodsFreeInCurrentRoom() {
    std::vector<MonsterController*> goods;
    for (const engine::Ref<Monster>& m : mons) {
        MonsterController* actor = ActorOf(m.get());
        // Only goods with a positive price and trade qualify, and those whose frees or rooms is
        // already set are passed over.
        if (actor && actor->stand == Stand::Neutral && actor->skill.skill && actor->skill.price > 0 &&
            actor->skill.trade > 0 && actor->skill.frees == 0 && actor->skill.rooms == 0)
            goods.push_back(actor);
    }
    // Must come before the draw, since an empty list has no valid index.
    if (goods.empty()) return false;
    goods[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(goods.size())))]->SetFrees(1);
    return true;
}

int32_t Room::TakeInCount() const {
    int32_t count = 0;
    for (const engine::Ref<Monster>& m : mons) {
        MonsterController* actor = ActorOf(m.get());
        if (!actor || actor->stand != Stand::Neutral || !actor->HasSkill() || actor->SkillUsed()) continue;
        // Counts unused skills with a trade of exactly 0, so nothing counted here can also be
        // picked by RandomGoodsFreeInCurrentRoom, which needs a trade above 0. Skills marked
        // hideInGameMap are left out.
        if (actor->skill.skill && !actor->skill.skill->hideInGameMap && actor->skill.trade == 0) ++count;
    }
    return count;
}

} // namespace game
