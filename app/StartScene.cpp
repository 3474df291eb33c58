#include "StartScene.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/render/Camera.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace {

using game::MonsterController;

// Builds an actor the way the run's monster builder will: the species
// template, its model, a controller bound to it, then rank and side.
MonsterController* StandActor(game::Room* room, int speciesId, MonsterController::Stand stand,
                              MonsterController::Type type, const engine::Vector3& position) {
    const auto species = game::GameSetting::instance()->GetMonsterTemplate(speciesId);
    if (!species) return nullptr;
    engine::GameObject* body = engine::Instantiate(*species, room->transform(), false);
    game::Monster* model = body->GetComponent<game::Monster>();
    if (!model) model = body->AddComponent<game::Monster>();
    MonsterController* actor = body->GetComponent<MonsterController>();
    if (!actor) actor = body->AddComponent<MonsterController>();
    body->transform()->SetPosition(position);
    actor->Monster(model);
    actor->SetType(type, true);
    actor->SetStand(stand, true);
    actor->OnReady();
    room->AddMonster(model);
    return actor;
}

} // namespace

void BuildStartScene(engine::Scene&) {
    engine::GameObject* runObject = engine::GameObject::Create("GameManager");
    auto* run = runObject->AddComponent<game::GameManager>();
    run->effect = engine::GameObject::Create("Effect", runObject->transform())->transform();

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera", runObject->transform());
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* cam = cameraObject->AddComponent<engine::Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(12.0f);
    cameraObject->AddComponent<engine::Animator>();
    run->camera = cameraObject->AddComponent<game::CameraController>();

    engine::GameObject* roomObject = engine::GameObject::Create("Room");
    auto* room = roomObject->AddComponent<game::Room>();
    room->effect = engine::GameObject::Create("Effect", roomObject->transform())->transform();
    run->map.assign(1, std::vector<game::GameManager::RoomCell>(1));
    run->map[0][0].room = room;
    run->current = engine::Vector2Int(0, 0);

    const auto setting = game::GameSetting::instance();
    const int species = static_cast<int>(setting->monsterMap.size());
    if (species == 0) return;
    StandActor(room, 1, MonsterController::Stand::Help, MonsterController::Type::Default, {-4, 0, 0});
    StandActor(room, species >= 2 ? 2 : 1, MonsterController::Stand::Harm, MonsterController::Type::Elite, {4, 0, 0});
}

StartSceneReport DescribeStartScene() {
    StartSceneReport report;
    MonsterController* help = nullptr;
    MonsterController* harm = nullptr;
    for (MonsterController* actor : engine::FindObjectsOfType<MonsterController>()) {
        ++report.actors;
        if (actor->stand == MonsterController::Stand::Help) help = actor;
        if (actor->stand == MonsterController::Stand::Harm) harm = actor;
    }
    if (help) {
        report.helpHP = help->HP;
        report.helpMaxHP = help->health.Attribute();
    }
    if (harm) {
        report.harmHP = harm->HP;
        report.harmMaxHP = harm->health.Attribute();
    }
    report.opposite = help && harm && help->IsOpposite(harm);
    return report;
}
