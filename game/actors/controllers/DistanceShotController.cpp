/*
 * Adds up the path covered between updates, turns along the way included, and spends it on main
 * shots.
 */
#include "game/actors/controllers/DistanceShotController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace game {

void MNMoveWithMainShoot::Update() {
    MonsterController::Update();
    const engine::Vector3 now = transform()->position();
    if (lastPosition) movedDistance += (now - *lastPosition).magnitude();
    // A loop, because one update can cover several intervals: 70 units fire two shots and carry 10
    // over to the next update.
    while (movedDistance >= BulletDistance) {
        ShotMainBullet();
        movedDistance -= BulletDistance;
    }
    lastPosition = now;
}

game::Monster::ShotInfoPtr MNMoveWithMainShoot::GetShotInfo(game::Monster* model) {
    auto info = MonsterController::GetShotInfo(model);
    info->force = true;
    return info;
}

ENGINE_REGISTER_COMPONENT(MNMoveWithMainShoot)
ENGINE_REGISTER_COMPONENT(MNThornSnailVar6)

} // namespace game
