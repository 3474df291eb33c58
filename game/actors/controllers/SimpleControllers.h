#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "game/actors/MonsterController.h"

namespace engine {
class ParticleSystem;
namespace bt {
class SharedVariable;
}
} // namespace engine

namespace game {

// The boss of stages: its tree's "Stage" sets the run's title.
class MNEnemy050 : public MonsterController {
public:
    engine::bt::SharedVariable* stageSharedValue = nullptr;
    int32_t prevBossStage = 0;

    void Start() override;
    void Update() override;
    void OnFinishFight() override;
    int32_t CurrentStage() const;
    bool Fighting() const { return battle; }

private:
    static void SetTitle(const std::string& text);
};

// Three bullets per shot.
class MNHelpAlpha : public MonsterController {
public:
    using MonsterController::GetShotInfo;
    game::Monster::ShotInfoPtr GetShotInfo(game::Monster* model) override;
};

// Shoots once, straight at the player.
class MNQueenOfFireMouth : public MonsterController {
public:
    using MonsterController::Shoot;
    bool Shoot(bool once, bool autoaim, float speed) override;
};

// Its claw shoots a particle each time a hit is absorbed.
class MONAttackClaw : public MonsterController {
public:
    engine::Ref<engine::ParticleSystem> shooter;

    void OnReady() override;
    void OnImmueDamage(MonsterController* source, const DamageResult& result, int32_t damage,
                       const DamageArgs& args) override;
};

// Fires with its summoner's damage whenever it has one.
class MONMagicStone : public MonsterController {
public:
    void Snapshot(MainBulletTypes::BulletParamTypes::AttributeSnapshot& snapshot) override;
};

// Healed to full health, it turns into its lottery's monsters.
class MONVitality : public MonsterController {
public:
    AssetRef<MonsterLotterySetting> lottery;

    template <class V>
    void Fields(V& v) {
        v("lottery", lottery);
    }

    void Update() override;
    void OnPauseFight() override;
    void OnClearFight() override;
    void OnHPChanges(int32_t now, int32_t old) override;
};

// A bomb that goes off at once and tells the player about it.
class InstantBombFireMouth : public MonsterController {
public:
    static constexpr float Fuse = 0.1f;

    void OnActive() override;
    float BodySizeScale() override;
    void OnExplosionHit(MonsterController* target) override;
    void OnReady() override;
};

} // namespace game
