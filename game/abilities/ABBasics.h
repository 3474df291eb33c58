#pragma once
#include <cstdint>
#include <string>

#include "game/abilities/Ability.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"

namespace game {

// Pure data: no behaviour of its own.
class ABLegendaryFather : public Ability {};

// A shop title over the slot.
class ABBusinessman : public Ability {
public:
    std::string Title() override;
};

class ABGVAR005 : public Ability {
public:
    std::string Title() override;
};

// On exactly while the owner fights with a full shield.
class ABIcyAirflow : public Ability {
public:
    void Update() override;
};

// Heals a share of the damage the owner deals.
class ABLifeSteal : public Ability {
public:
    static constexpr float Share = 0.01f;
    void OnCauseDamageMsg(MonsterController::OnCauseDamageMsgArgs& msg);
    ENGINE_DECLARE_MESSAGES()
};

// Damage grows with the player's coins.
class ABGreedy : public Ability {
public:
    static constexpr float PerCoin = 0.1f;
    void OnEnter() override;
    void OnExit() override;
    void OnPlayerCoinChanges(int32_t& coins);
    DynamicIntAttribute::ZonePtr zone;
    ENGINE_DECLARE_MESSAGES()
};

// A few shadows a fight, one per sacrifice.
class ABBlackShadow : public Ability {
public:
    static constexpr int32_t MaxShadows = 3;
    int32_t count = 0;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
    void OnMonsterStartFight() { count = 0; }
    ENGINE_DECLARE_MESSAGES()
};

// A sacrifice may call fired bombs onto the target; a burning one twice as likely.
class ABFuelOnFire : public Ability {
public:
    static constexpr int32_t Chance = 150;  // per mille
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
};

// Every so many wasted bullets, its first summon attacks.
class ABEnergyCrystal : public Ability {
public:
    static constexpr int32_t Every = 20;
    int32_t count = 0;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
};

// A helper tree grows where the owner defends in battle.
class ABTreantHelp : public Ability {
public:
    static constexpr int32_t MaxSummons = 1;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
};

// A dying plain monster comes back as a third-health copy that recovers.
class ABVitality : public Ability {
public:
    static constexpr int32_t RecoverStack = 3;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
};

// Pestilence returns to the owner every few seconds it goes without.
class ABGVAR006 : public Ability {
public:
    static constexpr float Cooldown = 4.0f;
    float GetCooldown() override { return Cooldown; }
    bool AutoEnable() override { return false; }
    void Update() override;
    void OnAvailable() override;
};

class ABUndead : public ABGVAR006 {};

// An attack from stealth, or just after it, strikes with a skill.
class ABShadowStrike : public Ability {
public:
    static constexpr float Window = 0.1f;
    float remain = 0.0f;
    void Update() override;
    void OnMonsterPlayShot();
    void OnMonsterExitStealth() { remain = Window; }
    ENGINE_DECLARE_MESSAGES()
};

// Some quiet seconds in battle out of stealth give the owner its skill.
class ABShadowTail : public Ability {
public:
    static constexpr float Cooldown = 3.0f;
    void OnEnter() override;
    float GetCooldown() override { return Cooldown; }
    void Update() override;
    void OnAvailable() override;
    bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                   const engine::Vector3& pos) override;
    void OnDamagedMsg(MonsterController::OnDamagedMsgArgs& msg);
    void OnMonsterPlayShot();
    void OnMonsterEnterStealth();
    ENGINE_DECLARE_MESSAGES()
};

} // namespace game
