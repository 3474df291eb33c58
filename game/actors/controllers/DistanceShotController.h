#pragma once
#include <optional>

#include "engine/math/Vector3.h"
#include "game/actors/MonsterController.h"

namespace game {

// Fires its main bullet once every BulletDistance units it moves; the shots
// are forced, so they leave even when it may not attack.
class MNMoveWithMainShoot : public MonsterController {
public:
    static constexpr float BulletDistance = 30.0f;

    float movedDistance = 0.0f;
    std::optional<engine::Vector3> lastPosition;

    void Update() override;
    using MonsterController::GetShotInfo;
    game::Monster::ShotInfoPtr GetShotInfo(game::Monster* model) override;
};

// The same rule on another species.
class MNThornSnailVar6 : public MNMoveWithMainShoot {};

} // namespace game
