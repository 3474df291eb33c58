#include "Pilot.h"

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

// The doors of a room a player sees, with the side each leads to.
std::vector<RoomEntrance*> Doors(game::Room& room) {
    std::vector<RoomEntrance*> doors;
    for (RoomEntrance* door : {room.leftEntrance.get(), room.rightEntrance.get(), room.downEntrance.get(),
                               room.topEntrance.get()})
        if (door && door->gameObject()->activeInHierarchy()) doors.push_back(door);
    return doors;
}

// The first step from the current cell toward the nearest cell the goal
// accepts, over the doors the floor map shows; none when no way leads there.
template <class Accept>
std::optional<engine::Vector2Int> FirstStep(const GameManager& run, Accept&& accept) {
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
            if (!door || next.x < 0 || next.y < 0 || next.x >= w || next.y >= h) continue;
            const GameManager::RoomCell& behind = run.cells[static_cast<size_t>(next.x)][static_cast<size_t>(next.y)];
            engine::Vector2Int& mark = first[static_cast<size_t>(next.x * h + next.y)];
            if (!behind.room || mark.x != -9) continue;
            mark = at == start ? step : first[static_cast<size_t>(at.x * h + at.y)];
            open.push_back(next);
        }
    }
    return std::nullopt;
}

bool IsStairName(std::string_view name) { return name.find("Stair") != std::string_view::npos; }

engine::GameObject* FindStair(engine::Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeInHierarchy()) continue;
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
    // Rooms not yet entered come first, then the floor's way on.
    std::optional<engine::Vector2Int> step = FirstStep(run, [&](const GameManager::RoomCell& c) {
        return !visited_.contains({floor, c.x, c.y});
    });
    if (!step) {
        if (engine::GameObject* stair = Stair(room, cell)) return {true, stair->transform()->position()};
        step = FirstStep(run, [](const GameManager::RoomCell& c) {
            return c.type == RoomType::UpStair || c.type == RoomType::Boss;
        });
    }
    if (!step) return {};
    for (RoomEntrance* door : Doors(room))
        if (RoomEntrance::Step(door->dir()) == *step && door->open()) return {true, door->transform()->position()};
    return {};
}

engine::Vector2 Pilot::Fight(game::Room& room, const engine::Vector3& at, const engine::Vector3& hostile, float distance) {
    const engine::Vector2 toward = Flat(hostile - at).normalized();
    // Out of reach, or a wall in the line of fire: go round to it.
    if (distance > 35.0f || !walk_.ClearLine(room, at, hostile)) return walk_.Toward(room, at, hostile);
    if (distance < 15.0f) return toward * -1.0f;
    // In range: circle the hostile, turning about every two seconds.
    const bool clockwise = (frames_ / 120) % 2 == 0;
    return clockwise ? engine::Vector2(toward.y, -toward.x) : engine::Vector2(-toward.y, toward.x);
}

void Pilot::Shoot(bool on, std::vector<engine::InputOp>& ops) {
    if (on == shooting_) return;
    shooting_ = on;
    engine::InputOp op = Op(on ? engine::InputOp::Kind::PressButton : engine::InputOp::Kind::ReleaseButton);
    op.name = "Act1";
    ops.push_back(op);
}

void Pilot::Dodge(bool on, std::vector<engine::InputOp>& ops) {
    if (on == dodging_) return;
    dodging_ = on;
    engine::InputOp op = Op(on ? engine::InputOp::Kind::PressButton : engine::InputOp::Kind::ReleaseButton);
    op.name = "Act2";
    ops.push_back(op);
}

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
    ++frames_;
    GameManager* run = GameManager::instance();
    MonsterController* player = run ? run->player.get() : nullptr;
    game::Room* room = run ? run->CurrentRoom() : nullptr;
    game::Monster* body = player ? player->monster.get() : nullptr;
    if (!room || !body || !player->Alive() || !body->gameObject()->activeInHierarchy()) {
        Shoot(false, ops);
        Dodge(false, ops);
        if (touching_) Steer({}, ops);
        return;
    }
    const Cell cell{run->save ? run->save->totalFloor : 0, run->curX, run->curY};
    visited_.insert(cell);
    // Entering a room empties the controls: the finger is lifted and put down again.
    if (cell != lastCell_ && touching_) {
        engine::InputOp end = Op(engine::InputOp::Kind::TouchEnd);
        ops.push_back(end);
        touching_ = false;
        direction_ = -1;
    }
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
    engine::Vector2 direction;
    if (nearest) {
        // A press the game refused (the team was not ready yet) is let go and pressed again,
        // as a person taps again when nothing fires.
        quietShotFrames_ = shooting_ && !player->doingShot ? quietShotFrames_ + 1 : 0;
        if (quietShotFrames_ > 30) {
            Shoot(false, ops);
            quietShotFrames_ = 0;
        } else {
            Shoot(true, ops);
        }
        direction = Fight(*room, at, nearest->transform()->position(), nearestDistance);
    } else {
        // Only soft walls on the way: shoot through them, walking into them.
        bool breakWall = false;
        const Goal goal = Wayfind(*room, cell);
        if (goal.any) direction = walk_.Toward(*room, at, goal.position, &breakWall);
        Shoot(breakWall, ops);
    }
    // A shot coming: a tap of the dodge across its flight (the button is let go the next frame).
    if (dodging_) {
        Dodge(false, ops);
    } else if (const std::optional<engine::Vector2> side = IncomingShot(*room, player, at)) {
        direction = *side;
        Dodge(true, ops);
    }
    // Spikes and fire hurt: step off them first, and turn aside before walking onto them.
    if (walk_.Hurts(*room, at)) {
        if (const engine::Vector2 off = walk_.OffHurtingCells(*room, at); off.sqrMagnitude() > 0.0f) direction = off;
    } else {
        direction = walk_.AwayFromHurt(*room, at, direction);
    }
    // Pressed against something for a second: step aside for half a second.
    if (frames_ % 60 == 0) {
        if (direction.sqrMagnitude() > 0.0f && (at - lastAt_).magnitude() < 2.0f) sidestepUntil_ = frames_ + 30;
        lastAt_ = at;
    }
    if (frames_ < sidestepUntil_) direction = engine::Vector2(-direction.y, direction.x);
    Steer(direction, ops);
}
