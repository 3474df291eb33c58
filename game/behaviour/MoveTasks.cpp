/*
 * Behaviour tree tasks that steer, turn and summon through a MonsterController. The one-tick
 * steering tasks write a direction to the shared moveDirection and pass it to the actor's Move,
 * while the Move task reads that variable and keeps walking along it. Move and Face fix their wait
 * in OnStart, measure it on a PausedClock and report Running until it is over.
 * MoveToNearestTargetOrEntrance falls back on MoveToward's update and Summon builds on Face's, so
 * a change in either base reaches both.
 */
#include "game/behaviour/MoveTasks.h"

#include <cmath>
#include <limits>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "engine/events/EventQueue.h"
#include "engine/physics/Collider.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/run/GameManager.h"
#include "game/settings/GameModel.h"

namespace game::tasks {

namespace {
constexpr float kDegrees = 3.14159265f / 180.0f;

// Measured from +x toward +y: 0 gives (1, 0, 0) and 90 gives about (0, 1, 0).
engine::Vector3 Direction(int degrees) {
    const float a = static_cast<float>(degrees) * kDegrees;
    return {std::cos(a), std::sin(a), 0.0f};
}

// The cell holding a world position (PositionToPoint maps cell centres, so half a cell is added).
engine::Vector2Int CellOf(const Room& room, const engine::Vector3& world) {
    const engine::Vector3 local = room.transform()->InverseTransformPoint(world);
    const engine::Vector3Int cell = room.PositionToPoint(local + engine::Vector3(5.0f, 5.0f, 0.0f));
    return engine::Vector2Int(cell.x, cell.y);
}
} // namespace

// --- Move ---

void Move::Steer() {
    // An empty source is skipped without a log, because OnStart and OnContact get here without the
    // check that OnUpdate makes.
    if (MonsterController* actor = source.value().get()) actor->Move(moveDirection.value() * moveSpeedMul.value());
}

void Move::OnStart() {
    clock.Start();
    // The bounce cooldown also counts from the start: with flipcd 0.5 and a start at 10.0,
    // contacts up to 10.5 are ignored.
    lastFlip = clock.startTime;
    waitDuration = randomWait.value() ? engine::Random::Range(randomWaitMin.value(), randomWaitMax.value())
                                      : waitTime.value();
    Steer();
    // A second registration would overwrite contact_ and leave the first handler with no id to
    // remove it by.
    if (!registered_) {
        contact_ = RegisterEvent("CollideWith", [this](engine::Collision& contact) { OnContact(contact); });
        registered_ = true;
    }
}

// Reached from both OnEnd and OnBehaviorComplete; the flag turns the second call into a no-op and
// lets the next OnStart register again.
void Move::Unregister() {
    if (registered_) UnregisterEvent(contact_);
    registered_ = false;
}

void Move::OnReset() {
    waitTime.SetValue(1.0f);
    randomWait.SetValue(false);
    randomWaitMin.SetValue(1.0f);
    randomWaitMax.SetValue(1.0f);
    lastFlip = Now();
}

TaskStatus Move::OnUpdate() {
    if (!Need(source, "source")) return TaskStatus::Failure;
    // A negative wait never runs out, so the task then walks on until its source is lost or the
    // tree ends it.
    if (waitDuration >= 0.0f && Now() > clock.startTime + waitDuration) return TaskStatus::Success;
    // Sent again each tick, so a moveDirection or moveSpeedMul changed elsewhere in the tree takes
    // effect at once.
    Steer();
    return TaskStatus::Running;
}

// Averages the contact points and mirrors the axis on which that mean lies farther from the task's
// own position. With own at (0, 0) and points (4, 1) and (4, 3) the mean is (4, 2), so x flips and
// (1, 0.5) becomes (-1, 0.5). A tie flips y.
void Move::OnContact(engine::Collision& contact) {
    const float now = Now();
    // The cooldown keeps a lasting touch from flipping the direction back and forth; the empty
    // test also keeps n below from being zero.
    if (!(now > lastFlip + flipcd.value()) || contact.contacts.empty()) return;
    float x = 0.0f, y = 0.0f;
    for (const auto& point : contact.contacts) {
        x += point.point.x;
        y += point.point.y;
    }
    const float n = static_cast<float>(contact.contacts.size());
    const engine::Vector3 own = OwnPosition(*this);
    engine::Vector3 dir = moveDirection.value();
    if (std::fabs(x / n - own.x) > std::fabs(y / n - own.y)) dir.x = -dir.x;
    else dir.y = -dir.y;
    dir.z = 0.0f;
    moveDirection.SetValue(dir);
    Steer();
    lastFlip = now;
}

// --- MoveToward ---

std::vector<engine::Vector2Int> MoveToward::FindPath(const Room& room, const engine::Vector2Int& start,
                                                     const engine::Vector2Int& goal, bool flyer) {
    // The lists are members, so the nodes of the last search stay alive until the next one clears
    // them.
    evaluationList.clear();
    closedPathList.clear();
    auto same = [](const Room::Path& a, int32_t x, int32_t y) { return a.x == x && a.y == y; };
    auto holds = [&](const std::vector<std::shared_ptr<Room::Path>>& list, int32_t x, int32_t y) {
        for (const auto& n : list)
            if (same(*n, x, y)) return true;
        return false;
    };
    auto first = std::make_shared<Room::Path>();
    first->x = start.x;
    first->y = start.y;
    evaluationList.push_back(first);
    while (!evaluationList.empty()) {
        // Lowest f; on a tie the earliest in the open list.
        size_t best = 0;
        for (size_t i = 1; i < evaluationList.size(); ++i)
            if (evaluationList[i]->f() < evaluationList[best]->f()) best = i;
        std::shared_ptr<Room::Path> cur = evaluationList[best];
        closedPathList.push_back(cur);
        evaluationList.erase(evaluationList.begin() + static_cast<std::ptrdiff_t>(best));
        // cur has just been closed, so the first time this holds, cur is the goal itself.
        if (holds(closedPathList, goal.x, goal.y)) {
            std::vector<engine::Vector2Int> path{{cur->x, cur->y}};
            // Follows the parents back and stops before the start, which has none: S, A, B, G
            // gives {A, B, G}. When start and goal are the same cell, the path is that one cell
            // and not empty.
            for (const Room::Path* p = cur->parent.get(); p && p->parent; p = p->parent.get())
                path.insert(path.begin(), engine::Vector2Int{p->x, p->y});
            return path;
        }
        for (auto& n : room.GetAdjacentSquares(cur, goal, flyer)) {
            // A cell enters the search at most once, which is what ends the loop when the goal
            // cannot be reached.
            if (holds(closedPathList, n->x, n->y) || holds(evaluationList, n->x, n->y)) continue;
            evaluationList.push_back(std::move(n));
        }
    }
    return {};
}

TaskStatus MoveToward::OnUpdate() {
    MonsterController* other = Need(target, "target");
    if (!other) return TaskStatus::Failure;
    MonsterController* actor = source.value().get();
    if (!actor) return Missing("source");
    const engine::Vector3 own = OwnPosition(*this);
    engine::Vector3 dir;
    // Without a current room, navigation falls back to the straight line.
    Room* room = navigation.value() ? CurrentRoom() : nullptr;
    if (room) {
        const bool flyer = actor->monster && actor->monster->ignoreWall.Attribute();
        // Searched anew each tick and only the first cell is used. Without a path, dir keeps its
        // default and is still stored and sent, while estimatedDuration keeps its old value.
        const auto path = FindPath(*room, CellOf(*room, own), CellOf(*room, other->transform()->position()), flyer);
        if (!path.empty()) {
            const engine::Vector3 p = room->PointToPosition(path.front().x, path.front().y, 0);
            engine::Vector3 o = room->transform()->InverseTransformPoint(own);
            o.z = 0.0f;
            dir = (p - o).normalized();
            const float speed = actor->GetMoveSpeed();
            // Time to the next cell, not to the target, and without the moveSpeed factor: 20 units
            // at speed 5 give 4. A speed of zero stores 0 instead of dividing by it.
            estimatedDuration.SetValue(speed > 0.0f ? (p - o).magnitude() / speed : 0.0f);
        }
    } else {
        dir = (other->transform()->position() - own).normalized();
    }
    moveDirection.SetValue(dir);
    actor->Move(dir * moveSpeed.value());
    return TaskStatus::Success;
}

// --- MoveToNearestTargetOrEntrance ---

MoveToNearestTargetOrEntrance::MoveToNearestTargetOrEntrance()
    : game(&engine::EventQueue::Instance().Model<GameModel>()) {}

void MoveToNearestTargetOrEntrance::OnAwake() { room = CurrentRoom(); }

TaskStatus MoveToNearestTargetOrEntrance::OnUpdate() {
    Room* at = room.get();
    if (!at) return TaskStatus::Failure;
    MonsterController* actor = source.value().get();
    if (!actor) return Missing("source");
    MonsterController* other = target.value().get();
    const engine::Vector3 own = actor->transform()->position();
    // Distances stay squared throughout, as does the game's limit. A target 30 away starts best at
    // 900, so a door 20 away (400) wins if the limit is above 400; with no target, the limit alone
    // decides.
    float best = other ? (other->transform()->position() - own).sqrMagnitude() : std::numeric_limits<float>::max();
    RoomEntrance* chosen = nullptr;
    for (RoomEntrance* door : {at->topEntrance.get(), at->rightEntrance.get(), at->downEntrance.get(),
                               at->leftEntrance.get()}) {
        // A closed door that a hit can open (a door without its own touch collider shows it by open()).
        const bool closed = door && (door->trigger ? !door->trigger->enabled() : !door->open());
        if (!closed || door->firm) continue;
        const float d = (door->transform()->position() - own).sqrMagnitude();
        // Strictly nearer, so a tie goes to the target, or to the door listed first.
        if (d < best && d < game->bombFindDoorSqrDis) {
            chosen = door;
            best = d;
        }
    }
    if (chosen) {
        const engine::Vector3 dir = (chosen->transform()->position() - own).normalized();
        moveDirection.SetValue(dir);
        actor->Move(dir * moveSpeed.value());
        return TaskStatus::Success;
    }
    // The base update reads the same source and target, but navigates in the current room and not
    // in the one kept by OnAwake.
    if (actor->IsValidTarget(other, true, false) && !(other->inStealthing.Attribute())) return MoveToward::OnUpdate();
    // Nothing to head for: a zero direction replaces the last one and the task still succeeds.
    moveDirection.SetValue(engine::Vector3());
    actor->Move(engine::Vector3());
    return TaskStatus::Success;
}

TaskStatus MoveBackward::OnUpdate() {
    MonsterController* other = Need(target, "target");
    MonsterController* actor = source.value().get();
    if (!other || !actor) return TaskStatus::Failure;
    // Points from the target to the task's own position, so the actor backs away.
    const engine::Vector3 dir = (OwnPosition(*this) - other->transform()->position()).normalized();
    moveDirection.SetValue(dir);
    actor->Move(dir * moveSpeed.value());
    return TaskStatus::Success;
}

TaskStatus MoveRandom::OnUpdate() {
    MonsterController* actor = source.value().get();
    if (!actor) return Missing("source");
    const engine::Vector3 dir = Direction(engine::Random::Range(0, 360));
    moveDirection.SetValue(dir);
    actor->Move(dir * moveSpeed.value());
    return TaskStatus::Success;
}

TaskStatus MoveStop::OnUpdate() {
    // Cleared before the source check, so the shared direction is zeroed even when the task then
    // fails.
    moveDirection.SetValue(engine::Vector3{});
    MonsterController* actor = source.value().get();
    if (!actor) return Missing("source");
    actor->Move(engine::Vector3{});
    return TaskStatus::Success;
}

// --- Face, Summon ---

void Face::OnStart() {
    clock.Start();
    waitDuration = randomWait.value() ? engine::Random::Range(randomWaitMin.value(), randomWaitMax.value())
                                      : waitTime.value();
}

void Face::OnReset() {
    waitTime.SetValue(1.0f);
    randomWait.SetValue(false);
    randomWaitMin.SetValue(1.0f);
    randomWaitMax.SetValue(1.0f);
}

// Takes the direction from the target, else from the direction variable, else at random when that
// is near zero and faceZero is off. This happens each tick, so random angles and deviations are
// drawn afresh until the wait ends.
TaskStatus Face::OnUpdate() {
    MonsterController* actor = Need(source, "source");
    if (!actor) return TaskStatus::Failure;
    engine::Vector2 d;
    bool deviate = true;
    if (const MonsterController* other = target.value().get()) {
        d = Flat(other->transform()->position() - OwnPosition(*this));
    } else {
        const engine::Vector2 v = direction.value();
        if (v.x * v.x + v.y * v.y < 1e-10f && !faceZero.value()) {
            d = Flat(Direction(engine::Random::Range(0, 360)));
            deviate = false;
        } else {
            d = v;
        }
    }
    if (deviate && !deviation.isNone()) {
        // Deviation is in degrees, rounded down to a whole one: with 30, a draw of 0.75 gives 15
        // and a draw of 0.25 gives -15.
        const float k = std::floor((2.0f * engine::Random::Range(0.0f, 1.0f) - 1.0f) * deviation.value()) * kDegrees;
        d = engine::Vector2{d.x * std::cos(k) - d.y * std::sin(k), d.x * std::sin(k) + d.y * std::cos(k)};
    }
    actor->Face(d, force.value(), instant.value());
    // Tested after the turn, so even a zero wait turns the actor once.
    return clock.startTime + waitDuration < Now() ? TaskStatus::Success : TaskStatus::Running;
}

void Summon::OnStart() {
    Face::OnStart();
    summoned_ = false;
}

TaskStatus Summon::OnUpdate() {
    const TaskStatus s = Face::OnUpdate();
    // With summonOnFailed the summon need not wait for the turn; if Face failed for want of a
    // living source, the Alive check below still stops it.
    if (s != TaskStatus::Success && !summonOnFailed.value()) return s;
    // One summon a run, not one a tick.
    if (summoned_) return s;
    MonsterController* actor = Alive(source);
    if (!actor) return s;
    if (!info.value()) return Missing("info");
    const auto made = actor->Summon(info.value(), OwnPosition(*this), -1);
    // Set even when nothing was made, so an empty result is not tried again in this run.
    summoned_ = true;
    // Only the first summoned monster is kept; an empty result clears what an earlier run stored.
    storeValue.SetValue(!made.empty() && made.front() ? engine::Ref<MonsterController>(made.front()->Controller())
                                                      : engine::Ref<MonsterController>());
    lastSummonTime.SetValue(Now());
    return s;
}

ENGINE_REGISTER_TASK(Move)
ENGINE_REGISTER_TASK(MoveToward)
ENGINE_REGISTER_TASK(MoveToNearestTargetOrEntrance)
ENGINE_REGISTER_TASK(MoveBackward)
ENGINE_REGISTER_TASK(MoveRandom)
ENGINE_REGISTER_TASK(MoveStop)
ENGINE_REGISTER_TASK(Face)
ENGINE_REGISTER_TASK(Summon)

} // namespace game::tasks
