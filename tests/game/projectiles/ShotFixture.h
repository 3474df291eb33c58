#pragma once
#include <vector>

#include "game/actors/Monster.h"
#include "game/support/ActorFixture.h"

namespace game {

class MainBullet;
class MonsterController;
class Voxel;

namespace testing {

// The actor scene with shots: sample species, aimed requests, walls.
class ShotFixture : public ActorFixture {
protected:
    static constexpr int kSlime = 1;

    // The actor's plain request, fired toward angle degrees.
    static Monster::ShotInfoPtr Aimed(MonsterController* actor, float angle);
    // The instances of the actor's main shot, oldest first.
    static std::vector<MainBullet*> Instances(MonsterController* actor);
    // A terrain cell standing as a wall block of side 2 at the position.
    Voxel* MakeWall(const engine::Vector3& position, const engine::Vector3& size = {2.0f, 2.0f, 2.0f});
};

} // namespace testing
} // namespace game
