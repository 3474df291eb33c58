/*
 * Tasks that place actors at once instead of walking them, and one that tests a target or ends a
 * summon bond. Transfer picks a destination by its kind and calls Goto in OnStart, and its
 * OnUpdate only reports the stored result. ExchangePosition also acts in OnStart, while ToSummon
 * works in OnUpdate.
 */
#include "game/behaviour/PlacementTasks.h"

#include <cmath>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"

namespace game::tasks {

// --- Transfer ---

float Transfer::RandomReach() const {
    const float spread = distanceRand.value();
    // The sign of distance only chooses a side elsewhere, so the length drops it: distance -40
    // with a spread of 10 gives 30 to 50.
    return std::abs(distance.value() + engine::Random::Range(-spread, spread));
}

engine::Vector3 Transfer::CastFrom(const engine::Vector3& from, const engine::Vector3& dir, float r) {
    const engine::Vector3 unit = dir.normalized();
    engine::RaycastHit hit;
    // A hit distance of 25 with r 40 ends the move 25 units out; without a hit the full r is used.
    const float reach =
        engine::Physics::SphereCast(from, 10.0f, unit, hit, r, engine::LayerMask::GetMask({"Wall"})) ? hit.distance : r;
    return from + unit * reach;
}

TaskStatus Transfer::Teleport() {
    MonsterController* actor = source.value().get();
    if (!actor) return Missing("source");
    const MonsterController* other = target.value().get();
    const Room* room = CurrentRoom();
    const engine::Vector3 roomPosition = room ? room->transform()->position() : engine::Vector3{};
    engine::Vector3 destination;
    switch (type.value()) {
    case Type::RandomValidPositionInRoom:
        if (!room) return TaskStatus::Failure;
        destination = roomPosition + room->GetRandomValidPosition();
        break;
    case Type::TargetDirection: {
        if (!other) return TaskStatus::Failure;
        engine::Vector3 facing = other->GetFaceDir();
        // A distance of zero or less means behind the target, otherwise in front of it.
        if (distance.value() <= 0.0f) facing = facing * -1.0f;
        destination = CastFrom(other->transform()->position(), facing, RandomReach());
        break;
    }
    case Type::SourceRandomNormal: {
        if (!other) return TaskStatus::Failure;
        const engine::Vector3 e = other->transform()->position() - actor->transform()->position();
        // Perpendicular to the line to the target: with e = (30, 0), n is (0, -1), so a distance
        // of 20 shifts the actor 20 down or up. Walls are not tested for this kind.
        const engine::Vector3 n = engine::Vector3(e.y, -e.x, 0.0f).normalized();
        const float side = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
        destination = actor->transform()->position() + n * (side * distance.value());
        break;
    }
    case Type::TargetSurround: {
        if (!other) return TaskStatus::Failure;
        const float a = engine::Random::Range(0.0f, 2.0f * 3.14159265f);
        destination = CastFrom(other->transform()->position(), {std::cos(a), std::sin(a), 0.0f}, RandomReach());
        break;
    }
    case Type::CenterInRoom:
        if (!room) return TaskStatus::Failure;
        destination = roomPosition;
        break;
    case Type::LeftCenterInRoom:
        if (!room) return TaskStatus::Failure;
        // The side places are fixed offsets from the room's position along the world x axis.
        destination = roomPosition + engine::Vector3(-50.0f, 0.0f, 0.0f);
        break;
    case Type::RightCenterInRoom:
        if (!room) return TaskStatus::Failure;
        destination = roomPosition + engine::Vector3(50.0f, 0.0f, 0.0f);
        break;
    // A value outside the enum fails without moving the actor.
    default:
        return TaskStatus::Failure;
    }
    // Whether the actor could go is not asked: one that cannot stays put.
    actor->Goto(destination, force.value(), false, waitTime.value());
    return TaskStatus::Success;
}

// --- ExchangePosition ---

void ExchangePosition::OnStart() {
    MonsterController* a = source.value().get();
    MonsterController* b = target.value().get();
    // Either both actors move or neither does; the task reports Success in both cases.
    if (!a || !b || !a->monster || !b->monster) return;
    // Both places are read before either moves.
    const engine::Vector3 there = b->monster->transform()->position();
    const engine::Vector3 here = a->monster->transform()->position();
    a->Goto(there, force, false, 1.0f);
    b->Goto(here, force, false, 1.0f);
}

// --- ToSummon ---

TaskStatus ToSummon::OnUpdate() {
    // Here only the target reference is tested, and the source is not read.
    if (!reverse) return target.value() ? TaskStatus::Success : TaskStatus::Failure;
    MonsterController* actor = source.value().get();
    MonsterController* master = actor ? actor->Summoner() : nullptr;
    if (!master) return TaskStatus::Failure;
    // The bond is ended from the summoner's side, so an actor without a summoner has already
    // failed above.
    master->RemoveSummon(actor->monster.get());
    return TaskStatus::Success;
}

ENGINE_REGISTER_TASK(Transfer)
ENGINE_REGISTER_TASK(ExchangePosition)
ENGINE_REGISTER_TASK(ToSummon)

} // namespace game::tasks
