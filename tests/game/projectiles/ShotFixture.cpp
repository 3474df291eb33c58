/*
 * Gives the projectile tests their requests, their view of the fired shots and their walls. A test
 * usually changes the request from Aimed, fires it through the actor, then inspects what Instances
 * returns.
 */
#include "game/projectiles/ShotFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"

namespace game::testing {

Monster::ShotInfoPtr ShotFixture::Aimed(MonsterController* actor, float angle) {
    auto info = actor->GetShotInfo();
    info->angle = angle;
    return info;
}

std::vector<MainBullet*> ShotFixture::Instances(MonsterController* actor) {
    std::vector<MainBullet*> out;
    Monster* const model = actor->Monster();
    const Monster::BulletList* list = model ? model->BulletsForTemplate(model->mainBullet()) : nullptr;
    if (!list) return out;
    // Entry 0 is passed over and empty slots are dropped, so a list with nothing beyond its first
    // entry gives an empty result, just as a missing model or list does.
    for (size_t i = 1; i < list->size(); ++i)
        if (MainBullet* b = (*list)[i].get()) out.push_back(b);
    return out;
}

Voxel* ShotFixture::MakeWall(const engine::Vector3& position, const engine::Vector3& size) {
    engine::GameObject* wall = engine::GameObject::Create("Wall", room->transform());
    // The layer is looked up by name, so "Wall" must exist among the engine's layers.
    wall->layer = engine::LayerMask::NameToLayer("Wall");
    wall->transform()->SetPosition(position);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    return wall->AddComponent<Voxel>();
}

} // namespace game::testing
