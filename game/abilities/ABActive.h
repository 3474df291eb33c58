#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/abilities/Ability.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class SummonInfo;

// Reserve bullets pay for the active skill's cooldown as the player fires it.
class ABComprehend : public Ability {
public:
    static constexpr int32_t BulletsPerSecond = 1;
    static constexpr int32_t BulletsPerRoom = 40;
    void PlayerWillUseActiveSkill(engine::Ref<MonsterController>& skillSource);
    ENGINE_DECLARE_MESSAGES()
};

// In battle, a defence calls the idle team member in to fire one shot.
class ABCooperate : public Ability {
public:
    void Update() override;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
};

// Keeps its owner mostly invisible in battle: short visible phases between
// long hidden ones.
class ABDarkness : public Ability {
public:
    static constexpr float VisibleTime = 2.0f;
    static constexpr float HiddenTime = 5.0f;
    static constexpr float AppearInterval = 1.0f;
    engine::Ref<MonsterController> player;
    DynamicOrBoolAttribute::ZonePtr invisibleZone;
    DynamicOrBoolAttribute::ZonePtr stealthZone;
    bool hidden = true;
    float remain = 0.0f;       // of the current phase
    float lastAppear = -1.0f;  // game time the appear effect last played
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
    void OnCauseDamageMsg(MonsterController::OnCauseDamageMsgArgs& msg);
    void OnDamagedMsg(MonsterController::OnDamagedMsgArgs& msg);
    void OnMonsterAIAttack() { Appear(); }
    void OnMonsterAIDefend() { Appear(); }
    ENGINE_DECLARE_MESSAGES()

private:
    void SetPhase(bool hide, float time);
    void Appear();
};

// A doubleable skill used on the player takes effect twice.
class ABDoubleSkill : public Ability {
public:
    void OnBeTargetOfSkill(MonsterController::OnBeTargetOfSkillArgs& args);
    ENGINE_DECLARE_MESSAGES()
};

// The player's bombs set their targets on fire; its burns hurt.
class ABIncendiaryBomb : public Ability {
public:
    static constexpr float BurnTime = 5.0f;
    static constexpr int32_t BurnStack = 5;
    static constexpr float BurnDamage = 0.25f;
    void OnPlayerBombReadyMsg(PlayerController::OnBombReadyMsgArgs& args);
    void OnPlayerExplosionHitMsg(PlayerController::OnHitMsgArgs& args);
    void OnPlayerBurnHitMsg(PlayerController::OnHitMsgArgs& args);
    ENGINE_DECLARE_MESSAGES()
};

// Every few wasted bullets leak out of its surround shot.
class ABLeakage : public Ability {
public:
    static constexpr int32_t Every = 2;
    int32_t count = 0;
    engine::Ref<engine::ParticleSystem> emitter;
    void OnEnter() override;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
    void Leak();
    ENGINE_DECLARE_MESSAGES()
};

// Claws grow sharper with the damage the owner takes on a floor.
class ABSharpClaw : public Ability {
public:
    static constexpr std::array<float, 7> Rates = {0, 1, 1, 2, 2, 2, 3};
    int32_t level = 0;
    engine::Ref<engine::ParticleSystem> particles;
    void OnEnter() override;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
    void OnPlayerEnterNewFloor() { SetLevel(0); }
    void SetLevel(int32_t value);
    ENGINE_DECLARE_MESSAGES()
};

// A summon that copies, in turn, the owner's joint-attack summons (or the
// owner itself) each time the copy has attacked with its summoner.
class ABGeneClone : public Ability {
public:
    static constexpr float CostFactor = 2.0f;
    int32_t monidx = 0;  // place in the sequence, from 1
    std::shared_ptr<SummonInfo> next;  // the recipe the next summon takes
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void CreateSummons(int32_t idx) override;
    void OnMonsterStartFight() { TakeNext(); }
    void OnMonsterPauseFight() { ReSummons(); }
    void OnMonsterClearFight() { ReSummons(); }
    // Advances the sequence; the recipe of the one it lands on, none when it stays.
    std::shared_ptr<SummonInfo> Next();
    ENGINE_DECLARE_MESSAGES()

private:
    void TakeNext();
};

// A baby dragon that grows by absorbing green light from the room's plants.
class ABGreenDragonBaby : public Ability {
public:
    std::vector<AssetRef<Settings::SkillSetting>> greenSkills;
    bool grown = false;  // a mission was achieved: the adult takes this place
    void OnEnter() override;
    void Update() override;
    void TaskAchieved(const TaskSystem::Task& task, TaskSystem& system) override;
    // Neutral carriers of an unused free green skill fly into the first summon as health.
    void ObsorbGreenLightPower();
    ENGINE_DECLARE_MESSAGES()
};

} // namespace game
