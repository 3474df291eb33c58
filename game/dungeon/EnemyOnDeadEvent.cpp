#include "game/dungeon/EnemyOnDeadEvent.h"

#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/settings/GameModel.h"
#include "game/settings/SummonInfo.h"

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
    // A ghost rises where the enemy fell.
    dead->Summon(std::make_shared<SummonInfo>(revive->ghost), dead->transform()->position(), -1);
}

void EnemyOnDeadEvent::Reset() {
    enemy = nullptr;
}

} // namespace game
