#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/abilities/Ability.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"

namespace game {

// A copy of the owner appears after some quiet seconds in battle (no hit
// taken, no attack started) and lasts a while; the ability rests meanwhile.
class ABMirror : public Ability {
public:
    static constexpr float DelayTime = 4.0f;
    static constexpr float MirrorTime = 6.0f;
    static constexpr float DamageFactor = 1.5f;

    std::vector<engine::Ref<game::Monster>> mirrors;
    float remainTime = 0.0f;

    float GetCooldown() override { return DelayTime; }
    void OnEnter() override;
    void OnExit() override;
    void OnAvailable() override;
    void Update() override;
    void CreateMirror(const engine::Vector3& position);
    // The last mirror's place, or the owner's when there was none.
    engine::Vector3 RemoveMirror();
    void OnDamagedMsg(MonsterController::OnDamagedMsgArgs& msg);
    void OnMonsterPlayShot();
    void OnPlayerExchange();
    ENGINE_DECLARE_MESSAGES()
};

// Grows with every ability learned beyond the initial set, up to a cap.
class ABGrowHealthily : public Ability {
public:
    static constexpr int32_t MaxGrowth = 15;
    static constexpr int32_t HealthPerGrowth = 8;
    static constexpr float BodySizePerGrowth = 0.02f;
    static constexpr const char* SaveKey = "ABGrowHealthily.Growth";

    int32_t growth = 0;
    DynamicIntAttribute::ZonePtr healthZone;
    DynamicFloatAttribute::ZonePtr bodySizeZone;

    void OnEnter() override;
    void OnExit() override;
    bool AutoEnable() override { return false; }
    std::string Des() override;
    void Save() override;
    void Load() override;
    void SetGrowth(int32_t value);
    void OnLearnAbility(MonsterController::OnLearnAbilityArgs& args);
    ENGINE_DECLARE_MESSAGES()
};

} // namespace game
