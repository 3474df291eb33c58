#include "game/dungeon/EnemyOnDeadEvent.h"

#include "engine/core/Random.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/settings/GameModel.h"

namespace game {

void EnemyOnDeadEvent::Execute() {
    MonsterController* dead = enemy.get();
    if (!dead || dead->IsSummon()) return;
    const game::Monster* m = dead->Monster();
    const int32_t species = m ? m->idx : 0;
    // The ground cells (SpeedUp under species 6, Spikes under 17, with the
    // "TerrianChange" effect) join once the room keeps its terrain grid.
    if (species == ghostSpecies) return;
    const auto& revive = engine::EventQueue::Instance().Model<GameModel>().ghostRevive;
    const int32_t draw = engine::Random::Range(0, 1000);
    if (!revive || draw >= revive->probability || !revive->ghost) return;
    // A ghost: the dead actor summons one of revive->ghost at its place once
    // summoning exists.
}

void EnemyOnDeadEvent::Reset() {
    enemy = nullptr;
}

} // namespace game
