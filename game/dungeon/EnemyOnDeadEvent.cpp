/*
 * Handles what a hostile leaves behind when it falls. Execute first drops cases with no actor, no
 * model or a summoned body, then may change the ground cell under the body, and last rolls for a
 * ghost at the same spot.
 */
#include "game/dungeon/EnemyOnDeadEvent.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/GameModel.h"
#include "game/settings/SummonInfo.h"

namespace game {

void EnemyOnDeadEvent::Execute() {
    // The actor or its model may be gone by the tick after the death.
    MonsterController* dead = enemy.get();
    const game::Monster* m = dead ? dead->Monster() : nullptr;
    if (!dead || !m || dead->IsSummon()) return;
    const int32_t species = m->idx;
    if (species == speedUpSpecies || species == spikesSpecies) {
        GameManager* run = GameManager::instance();
        Room* room = run ? run->CurrentRoom() : nullptr;
        if (room) {
            const engine::Vector3 local = dead->transform()->localPosition();
            // Shifting by 5 turns the room-local position into cell coordinates: local (-2, 1)
            // looks up (3, 6).
            if (engine::GameObject* ground = room->GetVoxelAt(engine::Vector3(local.x + 5.0f, local.y + 5.0f, 0.0f))) {
                // Read before ChangeVoxel, so the effect's place does not depend on the old ground
                // object.
                const engine::Vector3 at = ground->transform()->position();
                room->ChangeVoxel(species == speedUpSpecies ? VoxelSetting::VoxelType::SpeedUp
                                                            : VoxelSetting::VoxelType::Spikes,
                                  ground, nullptr);
                run->PlayEffect("TerrianChange", at);
            }
        }
    }
    // Stops a fallen ghost from raising another.
    if (species == ghostSpecies) return;
    const auto& revive = engine::EventQueue::Instance().Model<GameModel>().ghostRevive;
    const int32_t draw = engine::Random::Range(0, 1000);
    // A probability of 50 passes draws 0 to 49; the number is drawn even when no revive is
    // configured.
    if (!revive || draw >= revive->probability || !revive->ghost) return;
    // A ghost rises where the enemy fell.
    dead->Summon(std::make_shared<SummonInfo>(revive->ghost), dead->transform()->position(), -1);
}

void EnemyOnDeadEvent::Reset() {
    enemy = nullptr;
}

} // namespace game
