#include "game/behaviour/WorldTasks.h"

#include <cmath>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"

namespace game::tasks {

// --- Damage ---

void Damage::OnStart() {
    MonsterController* victim = target.value().get();
    if (!victim) return;
    MonsterController* dealer = source.value().get();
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
        if (d == engine::Vector3{} && dealer) d = victim->transform()->position() - dealer->transform()->position();
        victim->ApplyForce(d.normalized() * force.value(), false, false, false);
    }
}

// --- walls ---

void CreateRoomWall::OnStart() {
    if (Room* room = CurrentRoom()) room->CreateRandomWalls(type.value(), count.value(), false);
}

void DestroyRoomWall::OnStart() {
    if (!CurrentRoom()) return;
    MonsterController* actor = source.value().get();
    if (actor && withAttackAnimation.value()) {
        // At the attack moment the edges are never taken.
        actor->Shoot([this] { Destroy(false); }, 1.0f);
        return;
    }
    Destroy(includeEdges.value());
}

void DestroyRoomWall::Destroy(bool edges) {
    Room* room = CurrentRoom();
    if (!room) return;
    if (random.value()) {
        room->DestroyRandomWall(count.value(), includeUndestroyable.value());
        return;
    }
    room->DestroyAllWall(includeUndestroyable.value(), edges);
    GameManager* run = GameManager::instance();
    if (run && run->camera && run->camera->shake) run->camera->shake->ShakeSkill(1.0f);
}

TaskStatus DestroyRoomWall::OnUpdate() {
    const MonsterController* actor = source.value().get();
    return actor && actor->PlayingAttackShoot() ? TaskStatus::Running : TaskStatus::Success;
}

// --- Bubble ---

void Bubble::OnStart() {
    startTime = Now();
    waitDuration = 0.0f;
    MonsterController* actor = source.value().get();
    if (!actor || duration.value() <= 0.0f) return;
    if (breakStealth.value()) actor->UnStealth();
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
    if (const auto* made = dynamic_cast<const engine::Template*>(effectTemplate.value().get()))
        go = model->PlayEffect(*made, mode);
    else
        go = model->PlayEffect(effectName.value(), mode);
    storeValue.SetValue(engine::Ref<engine::Object>(go));
    if (go && rotateTowardSourceFacing.value()) {
        engine::Transform* t = go->transform();
        t->RotateAround(t->position(), engine::Vector3(0.0f, 0.0f, 1.0f), model->ActualFaceDegree() + 90.0f);
    }
}

ENGINE_REGISTER_TASK(Damage)
ENGINE_REGISTER_TASK(CreateRoomWall)
ENGINE_REGISTER_TASK(DestroyRoomWall)
ENGINE_REGISTER_TASK(Bubble)
ENGINE_REGISTER_TASK(PlayEffect)

} // namespace game::tasks
