/*
 * Behaviour-tree tasks that act on the room and the actors in it: hits and pushes, target search,
 * walls, bubbles and model effects. One-shot work is done in OnStart, while DamageWall and Find
 * work in OnUpdate and return the outcome. DestroyRoomWall and Bubble can stay Running, the first
 * while its source plays an attack, the second while its bubble's time lasts. Find and PlayEffect
 * hand their results to other tasks through shared variables.
 */
#include "game/behaviour/WorldTasks.h"

#include <cmath>
#include <limits>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/BossRoom.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Wall.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"

namespace game::tasks {

// --- Damage ---

void Damage::OnStart() {
    MonsterController* victim = target.value().get();
    if (!victim) return;
    MonsterController* dealer = source.value().get();
    // The hit and the push are decided separately, so a damage of 0 can still push. The product is
    // rounded down: 50 per cent of 15 gives 7.
    if (damage.value() > 0 && percent.value() > 0.0f) {
        MonsterController::DamageArgs hit(
            dealer, static_cast<int32_t>(std::floor(percent.value() * static_cast<float>(damage.value()) / 100.0f)));
        hit.dir = dir.value();
        hit.ignoreShield = ignoreShield.value();
        hit.indirect = indirect.value();
        victim->Damage(hit);
    }
    if (force.value() > 0.0f) {
        engine::Vector3 d = dir.value();
        // With no direction given, the push points from the dealer to the victim. Normalizing then
        // leaves the strength to force alone, whatever the distance between them.
        if (d == engine::Vector3{} && dealer) d = victim->transform()->position() - dealer->transform()->position();
        victim->ApplyForce(d.normalized() * force.value(), false, false, false);
    }
}

// --- DamageWall, Find ---

TaskStatus DamageWall::OnUpdate() {
    Wall* target = wall.value().get();
    if (!target) return TaskStatus::Failure;
    MonsterController* actor = source.value().get();
    // Only the wall is required; a null actor is passed on as it is.
    const bool ok = damage.value() <= 0.0f ? target->DamageStrong(actor) : target->DamageWeak(damage.value(), actor);
    return ok ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus Find::OnUpdate() {
    MonsterController* actor = source.value().get();
    MonsterController* current = target.value().get();
    const bool hasTarget = actor && current && actor->IsValidTarget(current, true, true);
    // Failure is tested first and wins when both flags are set. With neither set, a target that is
    // still valid does not stop a new search.
    if (failWhenHasTarget.value() && hasTarget) return TaskStatus::Failure;
    if (sucessWhenHasTarget.value() && hasTarget) return TaskStatus::Success;
    Room* room = CurrentRoom();
    if (!room) return TaskStatus::Failure;
    if (!findPlayer.value()) {
        // A distance of 0 or less means no limit.
        const float reach = maxDistance.value() > 0.0f ? maxDistance.value() : std::numeric_limits<float>::max();
        MonsterController* found = actor ? room->GetNearestValidTargetMonsters(actor, reach) : nullptr;
        // Leaves target as it was when nothing is found, or when there is no actor to search from.
        if (!found) return TaskStatus::Failure;
        target.SetValue(engine::Ref<MonsterController>(found));
        return TaskStatus::Success;
    }
    // The player's foes find the player; the rest find the boss of a boss room.
    MonsterController* found = nullptr;
    if (actor && actor->stand == MonsterControllerTypes::Stand::Harm) {
        if (GameManager* run = GameManager::instance()) found = run->player.get();
    } else if (auto* bossRoom = dynamic_cast<BossRoom*>(room)) {
        found = bossRoom->Boss();
    }
    // Unlike the monster search above, this writes whatever was found: a null clears target and
    // the status is still Success.
    target.SetValue(engine::Ref<MonsterController>(found));
    return TaskStatus::Success;
}

// --- walls ---

void CreateRoomWall::OnStart() {
    if (Room* room = CurrentRoom()) room->CreateRandomWalls(type.value(), count.value(), false);
}

void DestroyRoomWall::OnStart() {
    if (!CurrentRoom()) return;
    MonsterController* actor = source.value().get();
    // The callback keeps a bare this, so the task must outlive the shot. It reads random, count
    // and includeUndestroyable when it fires, not at start.
    if (actor && withAttackAnimation.value()) {
        // At the attack moment the edges are never taken.
        actor->Shoot([this] { Destroy(false); }, 1.0f);
        return;
    }
    Destroy(includeEdges.value());
}

void DestroyRoomWall::Destroy(bool edges) {
    // Looked up again because the callback can run after OnStart has returned.
    Room* room = CurrentRoom();
    if (!room) return;
    // The random branch uses neither edges nor the shake; both belong to breaking all walls.
    if (random.value()) {
        room->DestroyRandomWall(count.value(), includeUndestroyable.value());
        return;
    }
    room->DestroyAllWall(includeUndestroyable.value(), edges);
    ShakeSkill(1.0f);
}

TaskStatus DestroyRoomWall::OnUpdate() {
    const MonsterController* actor = source.value().get();
    // Asks the actor rather than withAttackAnimation, so an attack already playing for another
    // reason also keeps the task Running.
    return actor && actor->PlayingAttackShoot() ? TaskStatus::Running : TaskStatus::Success;
}

// --- Bubble ---

void Bubble::OnStart() {
    // Both fields are set again on each start, so a wait left from an earlier run cannot carry
    // over into an early return below.
    startTime = Now();
    waitDuration = 0.0f;
    MonsterController* actor = source.value().get();
    if (!actor || duration.value() <= 0.0f) return;
    if (breakStealth.value()) actor->UnStealth();
    // An emotion takes precedence over talk. The wait outlasts the bubble by 0.2: started at 10
    // with a duration of 2, the task runs until the clock passes 12.2.
    if (emotion.value() != 0) {
        actor->ShowEmoBubble(emotion.value(), duration.value(), false, {});
        waitDuration = duration.value() + 0.2f;
    } else if (!talk.value().empty()) {
        actor->ShowTalkBubble(talk.value(), duration.value(), false);
        waitDuration = duration.value() + 0.2f;
    }
}

TaskStatus Bubble::OnUpdate() {
    MonsterController* actor = source.value().get();
    // Turning wait off ends the task at once but does not take the bubble down. Losing the actor,
    // its battle or its life also ends the wait with Success.
    if (!wait.value() || duration.value() <= 0.0f || !actor || !actor->battle || !actor->Alive() ||
        startTime + waitDuration < Now())
        return TaskStatus::Success;
    if (const MonsterController* other = target.value().get())
        actor->Face(Flat(other->transform()->position() - actor->transform()->position()), false, false);
    actor->Move(engine::Vector3{});
    return TaskStatus::Running;
}

// --- PlayEffect ---

void PlayEffect::OnStart() {
    MonsterController* actor = source.value().get();
    game::Monster* model = actor ? actor->monster.get() : nullptr;
    if (!model) return;
    engine::GameObject* go = nullptr;
    // The template wins over the name. The cast gives null for an unset variable or another kind
    // of object, and both fall back to effectName.
    if (const auto* made = dynamic_cast<const engine::Template*>(effectTemplate.value().get()))
        go = model->PlayEffect(*made, mode);
    else
        go = model->PlayEffect(effectName.value(), mode);
    // Stored even when null, so readers never see the object of an earlier run after a failed
    // play.
    storeValue.SetValue(engine::Ref<engine::Object>(go));
    if (go && rotateTowardSourceFacing.value()) {
        engine::Transform* t = go->transform();
        // Pivoting on its own position turns the effect in place. A facing of 90 degrees turns it
        // by 180.
        t->RotateAround(t->position(), engine::Vector3(0.0f, 0.0f, 1.0f), model->ActualFaceDegree() + 90.0f);
    }
}

ENGINE_REGISTER_TASK(Damage)
ENGINE_REGISTER_TASK(DamageWall)
ENGINE_REGISTER_TASK(Find)
ENGINE_REGISTER_TASK(CreateRoomWall)
ENGINE_REGISTER_TASK(DestroyRoomWall)
ENGINE_REGISTER_TASK(Bubble)
ENGINE_REGISTER_TASK(PlayEffect)

} // namespace game::tasks
