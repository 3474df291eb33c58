#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Buff.h"
#include "game/actors/Buffs.h"
#include "game/actors/DefendTypes.h"
#include "game/actors/DynamicAttribute.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterControllerTypes.h"
#include "game/actors/Provider.h"
#include "game/projectiles/MainBulletTypes.h"

namespace engine {
class AudioSource;
class Sprite;
class CapsuleCollider;
class Rigidbody;
namespace bt {
class BehaviorTree;
} // namespace bt
} // namespace engine

namespace game {

class Room;
class Voxel;
class MainBullet;

// The one actor class: every monster, summon, trader and the player's
// monsters. It sits beside its species model (Monster) and holds the game
// state: side, rank, layered stats, health, ammunition, buffs, flags.
//
// One header, sources by concern: MonsterController.cpp (creation, binding,
// rank, health, side, permissions), MonsterControllerFrame.cpp (the frame
// step and its flags), MonsterControllerModifier.cpp (modifier bundles),
// MonsterControllerBuffs.cpp (the buff container). Damage, death, shooting,
// movement, the fight life cycle, summons, ability slots and the carried
// skill join in files of their own.
class MonsterController : public engine::Component, public MonsterControllerTypes, public Provider {
public:
    // --- nested types ---
    using Buffs = game::Buffs;
    using CreateBuff = game::CreateBuff;
    using BuffMap = game::BuffMap;
    using BulletEffect = MainBulletTypes::BulletParamTypes::BulletEffect;
    using BulletEffects = MainBulletTypes::BulletParamTypes::BulletEffects;
    using DefendKind = IDefendFactoryTypes::Type;

    // An event about this actor, carrying its model.
    class Event : public engine::Event<game::Monster*> {};

    // A buff the actor refused by immunity.
    struct ImmueBuffEventArgs {
        BuffType buff = BuffType::None;
        Buff::RemoveType removeType = Buff::RemoveType::Never;
        float duration = 0.0f;
        int32_t rooms = 0;
        int32_t stack = 0;
    };
    class ImmueBuffEvent : public engine::Event<game::Monster*, const ImmueBuffEventArgs&> {};

    // The argument of the message "OnMonHPChanges".
    struct HPChanges {
        int32_t now = 0;
        int32_t old = 0;
    };

    // The zones one source (an ability's strengthening, a growth property)
    // holds on one actor; rebinding withdraws all of them at once.
    class Modifier {
    public:
        explicit Modifier(MonsterController* monster);
        Modifier(const Modifier&) = delete;
        Modifier& operator=(const Modifier&) = delete;
        ~Modifier();

        MonsterController* Monster() const { return monster.get(); }
        // Clears every zone on the previous actor, then takes fresh ones on the new.
        void Monster(MonsterController* value);
        void Clear() { Monster(nullptr); }

        engine::Ref<MonsterController> monster;
        DynamicIntAttribute::ZonePtr health;
        DynamicIntAttribute::ZonePtr damage;
        DynamicIntAttribute::ZonePtr shield;
        DynamicIntAttribute::ZonePtr bullet;
        DynamicFloatAttribute::ZonePtr shieldRecover;
        DynamicFloatAttribute::ZonePtr bulletRecover;
        DynamicMultiplierAttribute::ZonePtr healthMultiplier;
        DynamicMultiplierAttribute::ZonePtr damageMultiplier;
        DynamicMultiplierAttribute::ZonePtr shieldMultiplier;
        DynamicMultiplierAttribute::ZonePtr bulletMultiplier;
        DynamicFloatAttribute::ZonePtr attackSpeedMultiplier;
        DynamicFloatAttribute::ZonePtr moveSpeedMultiplier;
        DynamicMultiplierAttribute::ZonePtr bodySizeMultiplier;

    private:
        void ClearZones();
    };
    using ModifierPtr = std::shared_ptr<Modifier>;

    // --- constants ---
    static constexpr int32_t LowHealthPercentage = 40;
    static constexpr float shieldUpdateInterval = 0.5f;
    static constexpr float shieldDelayDuration = 1.0f;
    static constexpr const char* SaveKeyCloneAbility = "clone";
    static constexpr const char* talksDoneChar = ".";
    // A hit that breaks anything: the game's 2^31 does not fit an int, so
    // the largest int stands for it.
    static constexpr int32_t MaxHit = std::numeric_limits<int32_t>::max();
    // Rigid-body constraint bits: rotation and z always frozen; x or y as well.
    static constexpr int32_t FreeConstraints = 120;
    static constexpr int32_t HorizontalConstraints = 122;
    static constexpr int32_t VerticalConstraints = 124;

    MonsterController();
    ~MonsterController() override;

    // --- links and identity ---
    engine::Ref<game::Monster> monster;
    engine::Ref<Room> room;
    Type type = Type::Default;
    Stand stand = Stand::Undefined;
    engine::Ref<MonsterController> summoner;
    engine::Ref<engine::bt::BehaviorTree> behavior;
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::CapsuleCollider> colliderBody;
    DefendKind _defendType = DefendKind::None;
    engine::Ref<engine::GameObject> appearWarnning;
    engine::Ref<MainBullet> chargingBullet;

    // --- attributes ---
    DynamicIntMultiplierAttribute health;
    DynamicIntMultiplierAttribute damage;
    DynamicIntMultiplierAttribute shield;
    DynamicIntMultiplierAttribute bullet;
    DynamicSpeedAttribute attackSpeed;
    DynamicSpeedAttribute moveSpeed;
    DynamicFloatMultiplierAttribute bodySize;
    DynamicFloatAttribute shieldRecover;
    DynamicFloatAttribute bulletRecover;
    DynamicIntMultiplierAttribute bulletNumber;
    DynamicIntAttribute defendBullet;
    DynamicAndBoolAttribute moveable;
    DynamicAndBoolAttribute faceable;
    DynamicAndBoolAttribute attackable;
    DynamicAndBoolAttribute controlable;
    DynamicOrBoolAttribute invisible;
    DynamicFloatMultiplierAttribute damageRate;
    DynamicFloatMultiplierAttribute damageResist;
    DynamicFloatAttribute healthRate;
    DynamicAndBoolAttribute shieldAutoRecover;
    DynamicOrBoolAttribute forceDestroyWall;
    DynamicOrBoolAttribute bulletIgnoreWall;
    DynamicAndBoolAttribute bulletReloadable;
    DynamicOrBoolAttribute ignoreForce;
    DynamicOrBoolAttribute ignoreDamage;
    DynamicOrBoolAttribute ignoreInterrupt;
    DynamicFloatAttribute difficultyUp;
    DynamicFloatAttribute frequencyUp;
    DynamicFloatAttribute speedDec;
    DynamicFloatAttribute attackMoveSpeedInc;
    DynamicMultiplierAttribute globalMoveSpeed;
    DynamicOrBoolAttribute disturbed;
    DynamicOrBoolAttribute disableShoot;
    DynamicOrBoolAttribute alwaysStealth;
    DynamicIntAttribute basicShootCount;
    DynamicMultiplierAttribute dropBulletBonus;
    DynamicMaskBitAttribute immueBuffMaskBit;
    DynamicOrBoolAttribute immueSteal;
    DynamicOrBoolAttribute stealth;
    DynamicOrBoolAttribute pending;

    // --- status flags (listeners run inside the write) ---
    DynamicStatusAttribute inPowerUp;
    DynamicStatusAttribute inFullHealth;
    DynamicStatusAttribute inLowHealth;
    DynamicStatusAttribute inLuckBullet;
    DynamicStatusAttribute inShieldBreak;
    DynamicStatusAttribute inNoAct;
    DynamicStatusAttribute inNoMov;
    DynamicStatusAttribute inNoAtk;
    DynamicStatusAttribute inNoAtkOrBeAtk;
    DynamicStatusAttribute inCtAtk;
    DynamicStatusAttribute inStealthing;
    DynamicStatusAttribute inDebuff;

    // --- zones the actor holds on its own attributes ---
    DynamicMultiplierAttribute::ZonePtr healthMultiplier;
    DynamicMultiplierAttribute::ZonePtr damageMultiplier;
    DynamicMultiplierAttribute::ZonePtr attackSpeedMultiplier;
    DynamicMultiplierAttribute::ZonePtr moveSpeedMultiplier;
    DynamicMultiplierAttribute::ZonePtr dropBulletDec;
    DynamicOrBoolAttribute::ZonePtr _stealthInvisible;
    DynamicFloatAttribute::ZonePtr summonDamageRateMod;
    DynamicFloatAttribute::ZonePtr summonDamageResistMod;
    DynamicFloatAttribute::ZonePtr summonHealthRateMod;

    // --- counters and resources ---
    int32_t LV = 0;
    int32_t HP = -1;
    float PP = -1.0f;
    int32_t SD = 0;
    float dmgf = 0.0f;
    int32_t exceedBullets = 0;
    int32_t storedBullets = 0;
    DropInfo drop;
    bool dropped = false;
    float appear = 1.0f;
    int32_t curDropThresholdCount = 0;
    int32_t powerDamageTokenTotal = 0;
    int32_t hpRealDamage50 = 0;
    int32_t hpRealDamage50ExcludeSuicide = 0;
    bool battle = false;
    float contrlProtection = 0.0f;
    float duration = -1.0f;  // lifetime left; 0 or less is unlimited
    int32_t rooms = -1;
    bool killByBombOnly = false;
    bool actived = false;

    // --- lists and records ---
    std::vector<BulletEffects> bullets;  // the loaded ammunition
    Buffs buffs;

    // --- flags, timers and motion ---
    bool useShield = false;
    bool doingShield = false;
    bool stealthing = false;
    float _stealthDuration = -1.0f;  // 0 or less: no limit
    bool _stealth = false;           // the stealth state last announced
    engine::ForceMode moveForceMode = engine::ForceMode::VelocityChange;
    engine::Vector3 moveDir;
    engine::Vector3 faceDir{0.0f, -1.0f, 0.0f};
    engine::Vector3 gotoPos;
    bool shooting = false;
    bool doingShot = false;
    bool doingBullet = false;
    bool forceMoving = false;
    float lastActTime = 0.0f;
    float lastMovTime = 0.0f;
    float lastAtkTime = 0.0f;
    float lastAtkBeginTime = 0.0f;
    float lastBeAtkTime = 0.0f;
    engine::Vector3 pendingForce;
    engine::Vector3 pendingImpulse;
    float waitForGo = -1.0f;  // a pending teleport's wait; negative is none

    // --- events ---
    ImmueBuffEvent onImmueBuff;
    Event onDead;
    Event onSurrend;
    Event didDead;

    // --- engine callbacks ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- display: to the model's head bar once it is shown ---
    virtual void ShowIconTrigger(const std::shared_ptr<engine::Sprite>& sprite);
    virtual void ShowTextTrigger(const std::string& text);

    // --- identity ---
    virtual bool IsPlayer() const { return false; }
    virtual bool ShouldDropPowerWhenCauseRealDamage() const { return false; }

    // --- permissions ---
    // info none: the own model's shot request.
    virtual bool CanAttack(const game::Monster::ShotInfo* info);
    bool CanAct();
    bool CanMove();
    bool BulletEnough(const game::Monster::ShotInfo* info);
    bool FullBullet();

    // --- rank and side ---
    virtual void SetStand(Stand value, bool force);
    virtual void SetType(Type value, bool force);
    virtual void OnReady() {}
    void ApplyAttribute();

    // --- health ---
    // Clamps into 0 .. max(health, 1); the change of HP it caused.
    int32_t SetHP(int32_t hp);
    virtual void OnHPChanges(int32_t now, int32_t old);
    // Ends the actor with no hit: nothing when already at 0 HP.
    void Kill(MonsterController* source);

    // --- stealth ---
    virtual void OnEnterStealth();
    virtual void OnExitStealth();
    bool UnStealth();

    // --- body ---
    virtual void OnBodySizeChanges(float to, float from);
    virtual float BodySizeScale();
    void SetFixed(bool flag);
    bool GetFixed() const;
    void ClearConstraints();
    void SetHorientalConstraints();
    void SetVerticalConstraints();
    bool HasConstraints() const;
    void ClearForce();

    // --- frame step ---
    void Update() override;
    void Act();
    void Mov();
    void AtkBegin();
    void Atk();
    void BeAtk();
    virtual void OnNoAtkOrBeAtkChanges(bool to, bool from);

    // --- reactions ---
    virtual void OnAbilityTagChanges();
    virtual const game::Monster::Start* GetConfig() const;
    virtual void OnDestroyVoxel(Voxel* voxel);
    virtual int32_t GetAbilityTagSum(const std::string& tag, bool includeHidden);
    void ChangeRandomMonster();
    void UnTransform() {}

    // --- links ---
    game::Monster* Monster() const { return monster.get(); }
    void Monster(game::Monster* value);
    MonsterController* Summoner() const { return summoner.get(); }
    void Summoner(MonsterController* value);
    bool IsSummon() const { return static_cast<bool>(summoner); }
    DefendKind defendType() const { return _defendType; }
    ModifierPtr NewModifier();

    // --- side and targets ---
    void ClearTarget();
    bool IsOpposite(const MonsterController* other) const;
    bool IsValidTarget(MonsterController* target, bool opposite, bool includeIgnoreBulletTarget);
    bool Challenge();
    bool Surrend();

    // --- behaviour ---
    // Nothing without a behaviour tree.
    void SendEventToBehavior(const std::string& name);
    void SendEventToBehavior(const std::string& name, const engine::Vector3& arg);

    // --- buffs (MonsterControllerBuffs.cpp) ---
    static BuffType ParseBuffIntoSingle(BuffType mask);  // (HC needs this)
    static std::vector<BuffMap::Entry> ParseBuffMask(int32_t buffMask);  // (HC needs this)
    std::vector<BuffPtr> InsertBuff(int32_t buffMask, Buff::RemoveType removeType,
                                    Buff::StackType stackType, float duration, int32_t rooms,
                                    int32_t stack, bool absolute = false, bool force = false,
                                    MonsterController* origin = nullptr);
    std::vector<BuffPtr> InsertBuff(BuffType type, Buff::RemoveType removeType,
                                    Buff::StackType stackType, float duration, int32_t rooms,
                                    int32_t stack, bool absolute = false, bool force = false,
                                    MonsterController* origin = nullptr);
    bool BuffShouldInsert(BuffType type);
    bool InBuff(BuffType type);
    Buff* GetBuff(BuffType type);
    std::vector<Buff*> GetBuffs(BuffType type);
    std::vector<BuffPtr> StashBuffs(BuffType type);
    void RestoreBuff(BuffType type, const BuffPtr& buff);
    bool RemoveBuff(int32_t buffMask, bool requireDetonatable);
    bool RemoveBuff(BuffType type);
    bool RemoveBuff(Buff* buff);
    bool RemoveAllDebuff();
    bool RemoveAllControl();  // (HC needs this)
    void RemoveAllBuffs();
    void UpdateBuffs(Buff::RemoveType type);
    void OnBuffChanges();

private:
    bool RemoveHeldBuffs(const std::vector<BuffPtr>& chosen);  // (HC needs this)
    void OnHealthChanges(int32_t to, int32_t from);
    void OnShieldChanges(int32_t to, int32_t from);
    void OnInvisibleChanges(bool to, bool from);
    void OnShieldAutoRecoverChanges(bool to, bool from);
    void OnBulletChanges(int32_t to, int32_t from);
    void OnBulletNumberChanges(int32_t to, int32_t from);
    void OnNoActChanges(bool to, bool from);
    void OnNoAtkChanges(bool to, bool from);
    void OnNoMovChanges(bool to, bool from);
    void OnCtAtkChanges(bool to, bool from);
    void FirePassive(int32_t when);
    void StepStealth(float dt);
};

} // namespace game
