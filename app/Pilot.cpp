#include "Pilot.h"
#include "PilotRewards.h"

#include <cmath>
#include <deque>
#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/player/PlayerController.h"
#include "game/settings/SkillSetting.h"
#include "game/projectiles/MainBullet.h"
#include "engine/render/ParticleSystem.h"
#include "game/run/GameManager.h"

namespace {

using Cell = std::tuple<int32_t, int32_t, int32_t>;
using game::GameManager;
using game::MonsterController;
using game::RoomEntrance;
using RoomType = GameManager::RoomType;

constexpr int32_t Sectors = 16;  // joystick directions, so the log stays short
constexpr float Pi = 3.14159265f;

engine::InputOp Op(engine::InputOp::Kind kind) {
    engine::InputOp op;
    op.kind = kind;
    return op;
}

engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.y}; }

// The floor cell the player stands in; none between floors.
const GameManager::RoomCell* Here(const GameManager& run) {
    if (run.curX < 0 || run.curY < 0 || static_cast<size_t>(run.curX) >= run.cells.size() ||
        static_cast<size_t>(run.curY) >= run.cells[static_cast<size_t>(run.curX)].size())
        return nullptr;
    return &run.cells[static_cast<size_t>(run.curX)][static_cast<size_t>(run.curY)];
}

// A side of a room by the step through it: 0 left, 1 right, 2 down, 3 top.
int32_t SideOf(const engine::Vector2Int& step) {
    if (step.x < 0) return 0;
    if (step.x > 0) return 1;
    return step.y < 0 ? 2 : 3;
}

// What an actor's offer costs in coins; none when it asks for something else
// (a share of maximum health or shield is not worth a lesson or a skill).
std::optional<int32_t> CoinCost(game::PlayerController& player, MonsterController& actor) {
    if (!actor.ProvideTalk().empty()) return 0;
    const game::SkillTypes::Info* info = actor.ProvideSkill(false);
    if (!info || info->priceType != game::Settings::SkillSettingTypes::PriceType::Coin) return std::nullopt;
    return player.CoinPrice(info->price, info->trade);
}

// The doors of a room a player sees, with the side each leads to.
std::vector<RoomEntrance*> Doors(game::Room& room) {
    std::vector<RoomEntrance*> doors;
    for (RoomEntrance* door : {room.leftEntrance.get(), room.rightEntrance.get(), room.downEntrance.get(),
                               room.topEntrance.get()})
        if (door && door->gameObject()->activeInHierarchy()) doors.push_back(door);
    return doors;
}

// The first step from the current cell toward the nearest cell the goal
// accepts, over the doors the floor map shows that `pass` lets through (from
// a cell, by the step); none when no way leads there.
template <class Accept, class Pass>
std::optional<engine::Vector2Int> FirstStep(const GameManager& run, Accept&& accept, Pass&& pass) {
    const int32_t w = static_cast<int32_t>(run.cells.size());
    if (w == 0) return std::nullopt;
    const int32_t h = static_cast<int32_t>(run.cells[0].size());
    const engine::Vector2Int start(run.curX, run.curY);
    std::vector<engine::Vector2Int> first(static_cast<size_t>(w * h), engine::Vector2Int(-9, -9));
    std::deque<engine::Vector2Int> open{start};
    first[static_cast<size_t>(start.x * h + start.y)] = start;
    while (!open.empty()) {
        const engine::Vector2Int at = open.front();
        open.pop_front();
        const GameManager::RoomCell& cell = run.cells[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)];
        if (at != start && accept(cell)) return first[static_cast<size_t>(at.x * h + at.y)];
        const std::pair<bool, engine::Vector2Int> ways[] = {
            {cell.toLeft, {-1, 0}}, {cell.toRight, {1, 0}}, {cell.toDown, {0, -1}}, {cell.toTop, {0, 1}}};
        for (const auto& [door, step] : ways) {
            const engine::Vector2Int next(at.x + step.x, at.y + step.y);
            if (!door || next.x < 0 || next.y < 0 || next.x >= w || next.y >= h || !pass(at, step)) continue;
            const GameManager::RoomCell& behind = run.cells[static_cast<size_t>(next.x)][static_cast<size_t>(next.y)];
            engine::Vector2Int& mark = first[static_cast<size_t>(next.x * h + next.y)];
            // The map shows only discovered rooms.
            if (!behind.room || !behind.discover || mark.x != -9) continue;
            mark = at == start ? step : first[static_cast<size_t>(at.x * h + at.y)];
            open.push_back(next);
        }
    }
    return std::nullopt;
}

bool IsStairName(std::string_view name) { return name.find("Stair") != std::string_view::npos; }

// Hidden ones too (a boss room shows its stair once the boss is gone): the
// caller looks at whether it shows.
engine::GameObject* FindStair(engine::Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (IsStairName(child->name)) return child;
        if (engine::GameObject* deeper = FindStair(child->transform())) return deeper;
    }
    return nullptr;
}

// A hostile shot on screen that will pass within a body's reach: the side to
// step to, across its flight; none when nothing comes.
std::optional<engine::Vector2> IncomingShot(game::Room& room, const MonsterController* player, const engine::Vector3& at) {
    constexpr float Watch = 30.0f, Reach = 8.0f;
    for (const engine::Ref<game::Monster>& mon : room.Monsters()) {
        game::Monster* m = mon.get();
        const MonsterController* actor = m ? m->Controller() : nullptr;
        if (!actor || !actor->IsOpposite(player)) continue;
        const game::Monster::BulletList* shots = m->BulletsForTemplate(m->mainBullet());
        if (!shots) continue;
        for (size_t i = 1; i < shots->size(); ++i) {
            const game::MainBullet* shot = (*shots)[i].get();
            const engine::ParticleSystem* ps = shot ? shot->particles.get() : nullptr;
            if (!ps || ps->simulatesLocally()) continue;
            for (const engine::ParticleSystem::Particle& p : ps->particles()) {
                const engine::Vector2 to = Flat(at - p.position), v = Flat(p.velocity);
                if (to.sqrMagnitude() > Watch * Watch || v.sqrMagnitude() < 1.0f || engine::Vector2::Dot(to, v) <= 0.0f)
                    continue;
                const engine::Vector2 along = v.normalized();
                const engine::Vector2 across = to - along * engine::Vector2::Dot(to, along);
                if (across.sqrMagnitude() > Reach * Reach) continue;
                // Away from the line it flies on; either side when it comes straight on.
                const engine::Vector2 side(-along.y, along.x);
                return engine::Vector2::Dot(across, side) >= 0.0f ? side : side * -1.0f;
            }
        }
    }
    return std::nullopt;
}

} // namespace

engine::GameObject* Pilot::Stair(game::Room& room, const Cell& cell) {
    auto it = stairs_.find(cell);
    if (it == stairs_.end()) it = stairs_.emplace(cell, engine::Ref<engine::GameObject>(FindStair(room.transform()))).first;
    engine::GameObject* stair = it->second.get();
    return stair && stair->activeInHierarchy() ? stair : nullptr;
}

Pilot::Goal Pilot::Wayfind(game::Room& room, const Cell& cell) {
    const GameManager& run = *GameManager::instance();
    const int32_t floor = std::get<0>(cell);
    const auto pass = [&](const engine::Vector2Int& from, const engine::Vector2Int& step) {
        return !shut_.contains({floor, from.x, from.y, SideOf(step)});
    };
    const auto exit = [](RoomType type) {
        return type == RoomType::UpStair || type == RoomType::Meet || type == RoomType::Boss;
    };
    // Rooms not yet entered come first, then the floor's way on; the boss
    // once beaten, its stair at once.
    const GameManager::RoomCell* here = Here(run);
    engine::GameObject* stair = here && exit(here->type) ? Stair(room, cell) : nullptr;
    if (stair && here->type == RoomType::Boss) return {true, stair->transform()->position()};
    std::optional<engine::Vector2Int> step = FirstStep(
        run, [&](const GameManager::RoomCell& c) { return !visited_.contains({floor, c.x, c.y}); }, pass);
    // Holding a bomb, back to a cracked wall passed before.
    const auto* self = dynamic_cast<const game::PlayerController*>(run.player.get());
    if (!step && self && self->BombCount() > 0)
        step = FirstStep(
            run, [&](const GameManager::RoomCell& c) { return Cracked(floor, c.x, c.y) >= 0; }, pass);
    if (!step) {
        if (stair) return {true, stair->transform()->position()};
        step = FirstStep(run, [&](const GameManager::RoomCell& c) { return exit(c.type); }, pass);
    }
    if (!step) return {};
    for (RoomEntrance* door : Doors(room))
        if (RoomEntrance::Step(door->dir()) == *step && door->open()) return {true, door->transform()->position()};
    return {};
}

int32_t Pilot::Cracked(int32_t floor, int32_t x, int32_t y) const {
    for (int32_t side = 0; side < 4; ++side) {
        const std::tuple<int32_t, int32_t, int32_t, int32_t> key{floor, x, y, side};
        const auto tried = bombsAt_.find(key);
        if (cracked_.contains(key) && (tried == bombsAt_.end() || tried->second < MaxBombsAtAWall)) return side;
    }
    return -1;
}

Pilot::Goal Pilot::BombDoor(game::Room& room, game::PlayerController& player, const Cell& cell, const engine::Vector3& at,
                            std::vector<engine::InputOp>& ops) {
    const game::Monster* carried = player.bomb.get();
    MonsterController* carrier = carried ? carried->Controller() : nullptr;
    if (!carrier || player.BombCount() <= 0) return {};
    const int32_t side = Cracked(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell));
    if (side < 0) return {};
    for (RoomEntrance* door : Doors(room)) {
        if (door->open() || SideOf(RoomEntrance::Step(door->dir())) != side) continue;
        const engine::Vector3 there = door->transform()->position();
        // The blast reaches 20 units: next to the wall is near enough.
        if (Flat(there - at).magnitude() > 14.0f) return {true, there};
        if (frames_ >= nextBombTap_) {
            // A tap a second: the carrier onto the skill button, then the bomb.
            nextBombTap_ = frames_ + 60;
            if (player.GetActiveSkillSource() != carrier) {
                NextSkill(true, ops);
            } else {
                Skill(true, ops);
                ++bombsAt_[{std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), side}];
            }
        }
        return {true, at};
    }
    return {};
}

void Pilot::OwnSkill(game::PlayerController& player, std::vector<engine::InputOp>& ops) {
    if (player.skill.skill && player.GetActiveSkillSource() != &player && frames_ >= nextBombTap_) {
        nextBombTap_ = frames_ + 30;
        MainSkill(true, ops);
    }
}

MonsterController* Pilot::Offer(game::Room& room, game::PlayerController& player) {
    MonsterController* best = nullptr;
    float bestDistance = 0.0f;
    const engine::Vector3 at = player.monster ? player.monster->transform()->position() : engine::Vector3();
    for (const engine::Ref<game::Monster>& mon : room.Monsters()) {
        game::Monster* m = mon.get();
        MonsterController* actor = m ? m->Controller() : nullptr;
        if (!actor || actor == &player || actor->stand != MonsterController::Stand::Neutral ||
            !m->gameObject()->activeInHierarchy() || answered_.contains(actor->GetInstanceID()) || !actor->ShouldInteract())
            continue;
        const std::optional<int32_t> cost = CoinCost(player, *actor);
        if (!cost || *cost > player.coin) continue;
        // A new member only into a free slot: a person keeps the fighter it has.
        const game::Settings::SkillSetting::Effect* key = actor->GetKeySkillEffect();
        if (key && key->type == game::Settings::SkillSetting::Effect::Type::JoinTeam && player.GetEmptyMonsterIndex() < 0)
            continue;
        const float d = (m->transform()->position() - at).magnitude();
        if (!best || d < bestDistance) {
            best = actor;
            bestDistance = d;
        }
    }
    return best;
}

engine::Vector2 Pilot::TakeOffer(game::Room& room, game::PlayerController& player, MonsterController& offer,
                                 const engine::Vector3& at, std::vector<engine::InputOp>& ops) {
    if (offer.GetInstanceID() != offerId_) {
        offerId_ = offer.GetInstanceID();
        offerSince_ = frames_;
        taps_ = 0;
        interactionsBefore_ = player.interactions;
    }
    // One that cannot be reached within ten seconds is left alone.
    if (frames_ - offerSince_ > 600) answered_.insert(offerId_);
    if (player.InteractTarget() != &offer) {
        const game::Monster* body = offer.Monster();
        return body ? walk_.Toward(room, at, body->transform()->position()) : engine::Vector2();
    }
    // Standing at it: a tap of the skill button half a second apart, for
    // each line of a talk and then the purchase.
    if (frames_ >= nextTap_) {
        Skill(true, ops);
        ++taps_;
        nextTap_ = frames_ + 30;
    }
    // Answered once a tap brings nothing new (a talk line or a purchase).
    if (player.interactions != interactionsBefore_) {
        interactionsBefore_ = player.interactions;
        taps_ = 0;
    } else if (taps_ >= 2) {
        answered_.insert(offerId_);
    }
    return {};
}

void Pilot::SeeDoors(game::Room& room, const Cell& cell) {
    const GameManager& run = *GameManager::instance();
    const GameManager::RoomCell* here = Here(run);
    if (!here) return;
    const struct {
        bool door;
        RoomEntrance* entrance;
        int32_t side;
    } sides[] = {{here->toLeft, room.leftEntrance.get(), 0},
                 {here->toRight, room.rightEntrance.get(), 1},
                 {here->toDown, room.downEntrance.get(), 2},
                 {here->toTop, room.topEntrance.get(), 3}};
    for (const auto& s : sides) {
        if (!s.door) continue;
        const std::tuple<int32_t, int32_t, int32_t, int32_t> key{std::get<0>(cell), here->x, here->y, s.side};
        if (s.entrance && s.entrance->open()) {
            shut_.erase(key);
            cracked_.erase(key);
        } else {
            shut_.insert(key);
            if (dynamic_cast<const game::EntranceHidden*>(s.entrance)) cracked_.insert(key);
        }
    }
}

Pilot::FightMove Pilot::Fight(game::Room& room, const engine::Vector3& at, const engine::Vector3& hostile, float distance,
                               int64_t hostileHealth) {
    constexpr float ShotBreadth = 3.5f;  // a shot's radius and a margin
    constexpr long long Burst = 150, Pause = 20;  // frames of firing, then of walking
    constexpr float Reach = 70.0f, Near = 20.0f;   // shots fly about 95 units
    if (hostileHealth < hostileHealth_ || hostileHealth_ == 0) lastHurt_ = frames_;
    hostileHealth_ = hostileHealth;
    // Four seconds of fire that hurt nobody: the shots meet something; walk
    // somewhere else for a second and a half.
    if (frames_ - lastHurt_ > 240) {
        walkUntil_ = frames_ + 90;
        lastHurt_ = frames_;
        flank_ = !flank_;
    }
    const engine::Vector2 toward = Flat(hostile - at).normalized();
    const engine::Vector2 around = flank_ ? engine::Vector2(toward.y, -toward.x) : engine::Vector2(-toward.y, toward.x);
    if (frames_ < walkUntil_) {
        const engine::Vector2 in = walk_.Toward(room, at, hostile);
        return {(in + around).normalized(), false};
    }
    // Out of reach, or a wall in the line of fire: go round to it; when no
    // way round leads on, fire anyway (shots break soft walls).
    if (distance > Reach || !walk_.ClearLine(room, at, hostile, ShotBreadth))
        return {walk_.Toward(room, at, hostile), stuckSeconds_ >= 2};
    const bool fire = frames_ % (Burst + Pause) < Burst;
    if (distance < Near) return {toward * -1.0f, fire};
    // In range: circle the hostile between bursts, turning about every two seconds.
    const bool clockwise = (frames_ / 120) % 2 == 0;
    return {clockwise ? engine::Vector2(toward.y, -toward.x) : engine::Vector2(-toward.y, toward.x), fire};
}

void Pilot::Button(const char* name, bool on, bool& held, std::vector<engine::InputOp>& ops) {
    if (on == held) return;
    held = on;
    engine::InputOp op = Op(on ? engine::InputOp::Kind::PressButton : engine::InputOp::Kind::ReleaseButton);
    op.name = name;
    ops.push_back(op);
}

void Pilot::Shoot(bool on, std::vector<engine::InputOp>& ops) { Button("Act1", on, shooting_, ops); }

void Pilot::Dodge(bool on, std::vector<engine::InputOp>& ops) { Button("Act2", on, dodging_, ops); }

void Pilot::Skill(bool on, std::vector<engine::InputOp>& ops) { Button("Act4", on, skilling_, ops); }

void Pilot::NextSkill(bool on, std::vector<engine::InputOp>& ops) { Button("Act6", on, nexting_, ops); }

void Pilot::MainSkill(bool on, std::vector<engine::InputOp>& ops) { Button("Act7", on, maining_, ops); }

void Pilot::Steer(engine::Vector2 direction, std::vector<engine::InputOp>& ops) {
    int32_t sector = -1;
    if (direction.sqrMagnitude() > 0.01f) {
        const float angle = std::atan2(direction.y, direction.x);
        sector = static_cast<int32_t>(std::lround(angle / (2.0f * Pi) * Sectors) + Sectors) % Sectors;
    }
    if (!touching_) {
        engine::InputOp begin = Op(engine::InputOp::Kind::TouchBegin);
        begin.position = {StickX, StickY};
        ops.push_back(begin);
        touching_ = true;
        return;  // the stick centres where the finger lands; it moves from the next frame
    }
    if (sector == direction_) return;
    direction_ = sector;
    engine::InputOp move = Op(engine::InputOp::Kind::TouchMove);
    move.position = {StickX, StickY};
    if (sector >= 0) {
        const float angle = 2.0f * Pi * static_cast<float>(sector) / Sectors;
        move.position = {StickX + std::cos(angle) * StickReach, StickY + std::sin(angle) * StickReach};
    }
    ops.push_back(move);
}

void Pilot::Step(std::vector<engine::InputOp>& ops) {
    if (PilotRewards::Step(ops)) return;  // a reward card holds the screen
    ++frames_;
    GameManager* run = GameManager::instance();
    MonsterController* player = run ? run->player.get() : nullptr;
    game::Room* room = run ? run->CurrentRoom() : nullptr;
    game::Monster* body = player ? player->monster.get() : nullptr;
    // Taps: let go the frame after.
    if (skilling_) Skill(false, ops);
    if (nexting_) NextSkill(false, ops);
    if (maining_) MainSkill(false, ops);
    if (!room || !body || !player->Alive() || !body->gameObject()->activeInHierarchy()) {
        Shoot(false, ops);
        Dodge(false, ops);
        if (touching_) Steer({}, ops);
        return;
    }
    const Cell cell{run->save ? run->save->totalFloor : 0, run->curX, run->curY};
    visited_.insert(cell);
    // Entering a room empties the controls, and so does a new fighter: the
    // finger is lifted and put down again.
    const bool newBody = body != lastBody_.get();
    lastBody_ = body;
    if ((cell != lastCell_ || newBody) && touching_) {
        engine::InputOp end = Op(engine::InputOp::Kind::TouchEnd);
        ops.push_back(end);
        touching_ = false;
        direction_ = -1;
    }
    if (cell != lastCell_) roomSince_ = frames_;
    lastCell_ = cell;
    const engine::Vector3 at = body->transform()->position();

    // The nearest hostile standing in the room.
    const game::Monster* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const engine::Ref<game::Monster>& mon : room->Monsters()) {
        const game::Monster* m = mon.get();
        const MonsterController* actor = m ? m->Controller() : nullptr;
        if (!actor || !actor->Alive() || !m->gameObject()->activeInHierarchy() || !actor->IsOpposite(player)) continue;
        const float d = (m->transform()->position() - at).magnitude();
        if (!nearest || d < nearestDistance) {
            nearest = m;
            nearestDistance = d;
        }
    }
    // Actors that are no target stand in the way.
    std::vector<engine::Vector3> bodies;
    for (const engine::Ref<game::Monster>& mon : room->Monsters()) {
        const game::Monster* m = mon.get();
        const MonsterController* actor = m ? m->Controller() : nullptr;
        if (actor && actor != player && actor->Alive() && m->gameObject()->activeInHierarchy() && !actor->IsOpposite(player) &&
            m != body)
            bodies.push_back(m->transform()->position());
    }
    walk_.Avoid(*room, bodies);
    auto* self = dynamic_cast<game::PlayerController*>(player);
    engine::Vector2 direction;
    if (nearest) {
        int64_t health = 0;
        for (const engine::Ref<game::Monster>& mon : room->Monsters()) {
            const game::Monster* m = mon.get();
            const MonsterController* actor = m ? m->Controller() : nullptr;
            if (actor && actor->Alive() && actor->IsOpposite(player)) health += actor->HP;
        }
        const FightMove move = Fight(*room, at, nearest->transform()->position(), nearestDistance, health);
        // A press the game refused (the team was not ready yet) is let go and pressed again,
        // as a person taps again when nothing fires.
        quietShotFrames_ = shooting_ && !player->doingShot ? quietShotFrames_ + 1 : 0;
        if (quietShotFrames_ > 30 || !move.fire) {
            Shoot(false, ops);
            quietShotFrames_ = 0;
        } else {
            Shoot(true, ops);
        }
        direction = move.direction;
        // A carried skill is for the fight: a tap every two seconds, a heal
        // only once the fighter is hurt.
        if (self) OwnSkill(*self, ops);
        if (self && self->skill.skill && self->GetActiveSkillSource() == self && !self->InteractTarget() &&
            frames_ % 120 == 0) {
            const game::Settings::SkillSetting::Effect* key = self->GetKeySkillEffect();
            const bool heals = key && key->type == game::Settings::SkillSetting::Effect::Type::Health;
            if (!heals || self->HP * 10 < self->health.Attribute() * 6) Skill(true, ops);
        }
    } else {
        // A room calm for a second shows which of its doors stay shut.
        if (frames_ - roomSince_ > 60) SeeDoors(*room, cell);
        // What the room offers comes first (one new member a room: the one
        // it replaces would be offered back).
        MonsterController* offer = self && !joined_.contains(cell) ? Offer(*room, *self) : nullptr;
        if (offer) {
            const game::Settings::SkillSetting::Effect* key = offer->GetKeySkillEffect();
            const bool joins = key && key->type == game::Settings::SkillSetting::Effect::Type::JoinTeam;
            const int32_t before = self->interactions;
            direction = TakeOffer(*room, *self, *offer, at, ops);
            if (joins && self->interactions > before) joined_.insert(cell);
            Shoot(false, ops);
        } else if (const Goal bombing = self ? BombDoor(*room, *self, cell, at, ops) : Goal{}; bombing.any) {
            direction = walk_.Toward(*room, at, bombing.position);
            Shoot(false, ops);
        } else {
            if (self) OwnSkill(*self, ops);
            // Only soft walls on the way: shoot through them, walking into them.
            bool breakWall = false;
            const Goal goal = Wayfind(*room, cell);
            if (goal.any) direction = walk_.Toward(*room, at, goal.position, &breakWall);
            // Standing on a stair that showed under it takes nothing: a step
            // off and back on, as a person does.
            const bool onGoal = goal.any && (Flat(goal.position - at)).magnitude() < 4.0f;
            onGoalFrames_ = onGoal ? onGoalFrames_ + 1 : 0;
            if (onGoalFrames_ > 60) {
                onGoalFrames_ = 0;
                stepOffUntil_ = frames_ + 30;
            }
            if (frames_ < stepOffUntil_) direction = engine::Vector2(0.0f, -1.0f);
            Shoot(breakWall, ops);
        }
    }
    // A shot coming: a tap of the dodge across its flight (the button is let go the next frame).
    if (dodging_) {
        Dodge(false, ops);
    } else if (const std::optional<engine::Vector2> side = IncomingShot(*room, player, at)) {
        direction = *side;
        Dodge(true, ops);
    }
    // Spikes and fire hurt: step off them first, and turn aside before walking onto them,
    // unless the only way on crosses them.
    if (!walk_.ThroughHurt()) {
        if (!walk_.Hurts(*room, at)) direction = walk_.AwayFromHurt(*room, at, direction);
        else if (const engine::Vector2 off = walk_.OffHurtingCells(*room, at); off.sqrMagnitude() > 0.0f) direction = off;
    }
    // Pressed against something for a second: step aside for half a second,
    // to the other side each time; held for three seconds, a dash on.
    if (frames_ % 60 == 0) {
        const bool stuck = direction.sqrMagnitude() > 0.0f && (at - lastAt_).magnitude() < 2.0f;
        stuckSeconds_ = stuck ? stuckSeconds_ + 1 : 0;
        if (stuck) {
            sidestepUntil_ = frames_ + 30;
            sidestepLeft_ = !sidestepLeft_;
        }
        if (stuckSeconds_ >= 3 && !dodging_) {
            stuckSeconds_ = 0;
            sidestepUntil_ = 0;
            Dodge(true, ops);
        }
        lastAt_ = at;
    }
    if (frames_ < sidestepUntil_)
        direction = sidestepLeft_ ? engine::Vector2(-direction.y, direction.x) : engine::Vector2(direction.y, -direction.x);
    Steer(direction, ops);
}
