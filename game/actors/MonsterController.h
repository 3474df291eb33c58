#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/bt/BoxedValue.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Buff.h"
#include "game/actors/Buffs.h"
#include "game/settings/DefendTypes.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/Monster.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/actors/Interactor.h"
#include "game/actors/Provider.h"
#include "game/actors/defend/IDefend.h"
#include "game/projectiles/MainBulletTypes.h"
#include "game/settings/GameManagerTypes.h"
#include "game/settings/LotterySetting.h"
#include "game/ui/hud/HeadBarTypes.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterControllerModifier.h"
#include "game/settings/SkillInfo.h"
#include "game/settings/SkillSetting.h"
#include "game/settings/SummonInfo.h"

namespace engine {
struct Collision;
class Collider;
class AudioClip;
class AudioSource;
class Sprite;
class CapsuleCollider;
class Rigidbody;
namespace bt {
class BehaviorTree;
class BehaviorTreeAsset;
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
    ENGINE_DECLARE_MESSAGES()

private:
    // The instance ids of the colliders of `contacts`, in its order, in the
    // actor's first lines: a lasting contact (each step, each contact) finds
    // its entry without reading the list or any handle (ids are never
    // reused, so a freed collider's id names no live one).
    std::vector<int> contactIds_;

public:
    // --- nested types ---
    using Buffs = game::Buffs;
    using CreateBuff = game::CreateBuff;
    using BuffMap = game::BuffMap;
    using BulletEffect = MainBulletTypes::BulletParamTypes::BulletEffect;
    using BulletEffects = MainBulletTypes::BulletParamTypes::BulletEffects;
    using BulletEffectPtr = MainBulletTypes::BulletParamTypes::BulletEffectPtr;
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

    // Announces loaded bullets by their effects (none after a plain load).
    class BulletEvent : public engine::Event<const BulletEffects*> {};

    // How bullets leave the magazine; flags.
    enum class BulletDropRule : int32_t {
        Default = 0,
        KeepStrong = 1,       // a bullet holding a strong effect stays
        KeepAllEffects = 2,   // dropped effects move onto the front bullet left
        DisableTriggers = 4,  // no ability triggers
    };
    friend constexpr BulletDropRule operator|(BulletDropRule a, BulletDropRule b) {
        return static_cast<BulletDropRule>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
    }
    static constexpr bool Has(BulletDropRule rule, BulletDropRule flag) {
        return (static_cast<int32_t>(rule) & static_cast<int32_t>(flag)) != 0;
    }

    // The argument of the message "OnMonHPChanges".
    struct HPChanges {
        int32_t now = 0;
        int32_t old = 0;
    };

    using Modifier = MonsterControllerModifier;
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

    // --- what the frame step and the physics step read, side by side in the
    // actor's first lines (most of the actor is read only by events) ---
    engine::Ref<game::Monster> monster;
    engine::Ref<engine::Rigidbody> rigidBody;
    // A plain dodge tells the actor as it starts and stops, so the contacts
    // and the physics step read these, not the action (`defend`, below);
    // the other kinds are asked.
    bool defendTells_ = false;
    bool defending_ = false;
    // The party interacting with this actor (the player); the actor faces it
    // while it interacts. None once that party is gone.
    engine::Ref<Interactor> interactor;
    int32_t HP = -1;
    Stand stand = Stand::Undefined;
    float waitForGo = -1.0f;  // a pending teleport's wait; negative is none
    float duration = -1.0f;   // lifetime left; 0 or less is unlimited
    float _stealthDuration = -1.0f;  // 0 or less: no limit
    float lastActTime = 0.0f;
    float lastMovTime = 0.0f;
    float lastAtkTime = 0.0f;
    float lastAtkBeginTime = 0.0f;
    float lastBeAtkTime = 0.0f;
    int32_t exceedBullets = 0;
    int32_t storedBullets = 0;
    bool battle = false;
    bool stealthing = false;
    bool _stealth = false;  // the stealth state last announced
    bool doingShot = false;
    bool forceMoving = false;
    // The value, base and mark of the stats the frame, the physics step, the
    // contacts and the permission checks read every frame: each of those
    // stats keeps them here (the stat reads and writes through its cell), so
    // the actor reads them without touching the stat objects further down.
    struct HotStats {
        DynamicAttribute<bool>::Cell controlable;
        DynamicAttribute<bool>::Cell moveable;
        DynamicAttribute<bool>::Cell faceable;
        DynamicAttribute<bool>::Cell attackable;
        DynamicAttribute<bool>::Cell disturbed;
        DynamicAttribute<bool>::Cell stealth;
        DynamicAttribute<bool>::Cell inNoAct;
        DynamicAttribute<bool>::Cell inNoAtk;
        DynamicAttribute<bool>::Cell inNoAtkOrBeAtk;
        DynamicAttribute<bool>::Cell inNoMov;
        DynamicAttribute<bool>::Cell inCtAtk;
        DynamicAttribute<bool>::Cell inLuckBullet;
        DynamicAttribute<float>::Cell moveSpeed;
        DynamicAttribute<float>::Cell speedDec;
    };
    HotStats hotStats;
    engine::Vector3 moveDir;
    engine::Vector3 faceDir{0.0f, -1.0f, 0.0f};
    engine::Vector3 pendingForce;
    engine::Vector3 pendingImpulse;
    // Runs when the attack animation started with it reaches its shot; no
    // steering while set.
    std::function<void()> onAttack;
    struct AbilitySlot;
    std::vector<std::shared_ptr<AbilitySlot>> abilities;  // the visible ones, in display order
    Buffs buffs;

    // --- links and identity ---
    engine::Ref<Room> room;
    Type type = Type::Default;
    engine::Ref<MonsterController> summoner;
    engine::Ref<engine::bt::BehaviorTree> behavior;
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<engine::CapsuleCollider> colliderBody;
    DefendKind _defendType = DefendKind::None;
    std::unique_ptr<IDefend> defend;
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
    float PP = -1.0f;
    int32_t SD = 0;
    float dmgf = 0.0f;
    DropInfo drop;
    bool dropped = false;
    float appear = 1.0f;
    int32_t curDropThresholdCount = 0;
    int32_t powerDamageTokenTotal = 0;
    int32_t hpRealDamage50 = 0;
    int32_t hpRealDamage50ExcludeSuicide = 0;
    float contrlProtection = 0.0f;
    int32_t rooms = -1;
    bool killByBombOnly = false;
    bool actived = false;

    // --- lists and records ---
    std::vector<BulletEffects> bullets;  // the loaded ammunition

    // --- flags, timers and motion ---
    bool useShield = false;
    bool doingShield = false;
    engine::ForceMode moveForceMode = engine::ForceMode::VelocityChange;
    engine::Vector3 gotoPos;
    bool shooting = false;
    bool doingBullet = false;

    // --- events ---
    BulletEvent onShotBullet;
    BulletEvent onDropBullet;
    BulletEvent onLoadBullet;  // none after an ordinary load
    engine::Event<> onUpdateBullet;
    ImmueBuffEvent onImmueBuff;
    Event onDead;
    Event onSurrend;
    Event didDead;
    Event onDefendFailed;
    Event onTouchWall;

    // --- engine callbacks ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- display: to the model's head bar once it is shown ---
    virtual void ShowIconTrigger(const std::shared_ptr<engine::Sprite>& sprite);
    virtual void ShowTextTrigger(const std::string& text);

    // Sound effect number idx of the audio manager on the actor's own source.
    void PlayEffect(int32_t idx, float volume);
    // The clip once on the actor's own source, placed as the audio manager says.
    void PlayAudio(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    // How far the actor sees, by rank.
    float VisionRange() const;
    bool Alive() const { return HP > 0; }
    // The shot pools the actor's models share; none: each model keeps its own.
    virtual game::Monster::BulletPool* MirrorBullets() { return nullptr; }
    // The player starts (true) or stops interacting with the actor.
    void OnInteract(bool interact);

    // --- identity ---
    virtual bool IsPlayer() const { return false; }
    virtual bool ShouldDropPowerWhenCauseRealDamage() const { return false; }
    // What the actor asks of the player's kinds, answered by the player's
    // actor: the actor whose skill its skill button fires (none here), and
    // taking the run's riddle at index from a ghost (refused here).
    virtual MonsterController* GetActiveSkillSource() { return nullptr; }
    virtual bool GetCiphertext(int32_t /*index*/) { return false; }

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

    // --- stealth ---
    virtual void OnEnterStealth();
    virtual void OnExitStealth();
    bool UnStealth();
    // False without a model, and when already stealthed (the time is added).
    bool Stealth(float duration);
    void SyncStealth() {}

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
    // Tag queries over the slots' abilities, only the enabled ones unless
    // withDisabled (MonsterControllerAbilities.cpp).
    virtual int32_t GetAbilityTagSum(const std::string& tag, bool withDisabled);
    // Whether a slot's ability carries the tag; the first carrier's value; every carrier's value.
    bool HasAbilityTag(const std::string& tag, bool withDisabled = false);
    int32_t GetAbilityTag(const std::string& tag, bool withDisabled = false);
    std::vector<int32_t> GetAbilityTags(const std::string& tag, bool withDisabled = false);
    // A skill select's weight bonus for its tags: -1 for "Map" once the
    // floor's map is known, 0 for "Plant", else the sum of the tags' values.
    int32_t GetSkillSelectBonus(const std::vector<std::string>& tags);
    void ChangeRandomMonster();
    void UnTransform() {}

    // --- links ---
    game::Monster* Monster() const { return monster.get(); }
    void Monster(game::Monster* value);
    MonsterController* Summoner() const { return summoner.get(); }
    void Summoner(MonsterController* value);
    bool IsSummon() const { return static_cast<bool>(summoner); }
    DefendKind defendType() const { return _defendType; }
    // A new kind disposes the old action and creates its own.
    void defendType(DefendKind value);
    ModifierPtr NewModifier();

    // --- side and targets ---
    void ClearTarget();
    bool IsOpposite(const MonsterController* other) const;
    // Counts side changes of every actor and models bound to another actor,
    // so a kept reading of who stands where can tell it is still true.
    static uint64_t StandChanges() { return standChanges_; }
    bool IsValidTarget(MonsterController* target, bool opposite, bool includeIgnoreBulletTarget);
    bool Challenge();
    bool Surrend();

    // --- behaviour ---
    // Nothing without a behaviour tree.
    void SendEventToBehavior(const std::string& name);
    void SendEventToBehavior(const std::string& name, const engine::Vector3& arg);
    void SendEventToBehavior(const std::string& name, engine::Object* arg);
    // Typed: heard only by handlers that take a contact record ("CollideWith").
    void SendEventToBehavior(const std::string& name, engine::Collision& contact);

    // --- damage (MonsterControllerDamage.cpp) ---
    // One hit, copied into every step of the pipeline.
    struct DamageArgs {
        enum class Type : int32_t { Common = 0, Touch = 1, Terrain = 2, Suicide = 3, Explosion = 4 };

        engine::Ref<MonsterController> source;  // who deals the hit; may be none
        Type type = Type::Common;
        int32_t value = 0;      // before the target's resistances
        float factor = 1.0f;    // strength of the hit
        float softss = 0.0f;    // the target's own hit-stop
        float hardss = 0.0f;    // the global hit-stop
        float bonus = 100.0f;   // percentage shown with the number
        engine::Vector3 dir;
        bool ignoreShield = false;
        bool ignoreDefend = false;  // hits even while the body lets shots pass
        bool trueDamage = false;    // no resistances, immunity or protection
        bool indirect = false;      // reflected or secondary: no attacker callbacks, no body hit
        bool disableRoar = false;
        bool dropPower = false;

        DamageArgs() = default;
        DamageArgs(MonsterController* source, int32_t value);
        DamageArgs(MonsterController* source, int32_t value, float factor, float softss, float hardss,
                   const engine::Vector3& dir, float bonus, bool trueDamage, bool indirect, bool ignoreShield,
                   bool ignoreDefend, bool dropPower);
    };
    using DamageType = DamageArgs::Type;

    // What a hit did: `origin` after resistances, `actual` the health lost.
    struct DamageResult {
        engine::Ref<MonsterController> source;
        int32_t origin = 0;
        int32_t actual = 0;
        float bonus = 100.0f;

        DamageResult() = default;
        DamageResult(int32_t origin, int32_t actual, float bonus) : origin(origin), actual(actual), bonus(bonus) {}
    };
    // (attacker's model or none, target's model, result)
    class DamageEvent : public engine::Event<game::Monster*, game::Monster*, const DamageResult&> {};

    // Arguments of the messages "OnCauseDamageMsg", "OnDamagedMsg", "OnResistDamage", "OnMonHPChanges".
    struct OnCauseDamageMsgArgs {
        engine::Ref<MonsterController> target;
        DamageResult result;
        DamageArgs args;
    };
    struct OnDamagedMsgArgs {
        DamageResult result;
        DamageArgs args;
    };
    // Arguments of the player's "OnPlayerInsertMonster" and "OnPlayerDeleteMonster".
    struct OnPlayerInsertMonsterArgs {
        engine::Ref<game::Monster> monster;
    };
    struct OnPlayerDeleteMonsterArgs {
        engine::Ref<game::Monster> monster;
    };
    struct OnResistDamageArgs {
        int32_t dmgProtectedByShield = 0;
        engine::Ref<MonsterController> source;
    };
    using OnHPChangesArgs = HPChanges;

    DamageEvent onCauseDamage;
    DamageEvent onImmueDamage;
    DamageEvent onDamaged;
    DamageEvent onRealDamaged;
    // Every result, direct or not (terrain, spread hits), as it is dealt: the
    // run's record of what happened; onDamaged hears the direct hits only.
    DamageEvent onDamageResult;

    // A shot's hit: a = floor((per + 100) x damage / 100 + fix), scaled by
    // factor; the number shows a as a percentage of `origin`.
    DamageResult DamageHit(MonsterController* source, int32_t damage, int32_t fix, int32_t per, float factor,
                           float softss, float hardss, int32_t origin, const engine::Vector3& dir,
                           bool ignoreShield, bool ignoreDefend, bool trueDamage, bool indirect,
                           DamageType type, bool dropPower);
    DamageResult DamageHit(MonsterController* source, int32_t damage, int32_t fix, int32_t per, float factor,
                           float softss, float hardss, int32_t origin, const engine::Vector3& dir,
                           bool trueDamage, bool indirect, DamageType type, bool dropPower);
    // Resistances, immunity, the number on screen, protection, health; the
    // death sequence at 0 HP.
    virtual DamageResult Damage(DamageArgs args);
    // Per mille taken off by the hit's kind (terrain, touch).
    float CalDamageTypeResist(DamageType type);
    // How much of `damage` summons and the shield absorb.
    virtual int32_t TryProtect(MonsterController* source, int32_t damage, const DamageArgs& args);
    // Takes health off; a Neutral actor keeps 1. The health lost.
    int32_t DamageTrue(int32_t damage, const DamageArgs& args);
    // Shield points lost (MonsterControllerShield.cpp).
    int32_t DecShield(int32_t value, MonsterController* source);
    void OnShieldProtect(int32_t shieldedDamage, const DamageArgs& args);
    // On the attacker, then up its chain of summoners.
    void OnCauseDamage(MonsterController* target, const DamageResult& result, const DamageArgs& args);
    virtual void OnBodyHit(const DamageResult& result, const DamageArgs& args);
    virtual void OnDamaged(const DamageResult& result, const DamageArgs& args);
    virtual void OnRealDamage(const DamageResult& result, const DamageArgs& args);
    virtual void OnImmueDamage(MonsterController* source, const DamageResult& result, int32_t damage,
                               const DamageArgs& args);
    // The restraint bonus of source's abilities against the buffs this actor holds.
    int32_t CalBaseBonus(MonsterController* source);
    // --- end of damage members ---

    // --- health and death (MonsterControllerDeath.cpp) ---
    // One death: how the actor goes and who gets the credit.
    struct DeadArgs {
        bool indirect = false;  // no blow: no push, no wait for the body
        bool effected = true;   // the "Dead" effect when the body goes
        bool trigger = true;    // the OnDead / OnKillEnemy triggers fire
        bool surrend = true;    // a carrier of a skill or talk skill surrenders instead
        engine::Vector3 dir;    // the blow's direction; zero pushes at random
        engine::Ref<MonsterController> source;  // the killer, may be none
    };
    // Heals by health x healthRate; the health gained (0 for a dead actor).
    virtual int32_t Health(int32_t health, bool effected, bool byPlant);
    int32_t HealthFull(bool effected, bool byPlant);
    // Back to life with max(hp, 1); false while alive. Cancels a dying actor's death.
    bool Revive(int32_t hp, float invulnerableTime);
    bool ReviveFull(float invulnerableTime);
    // Ends the actor with no hit: nothing when already at 0 HP.
    void Kill(MonsterController* source);
    // Goes without a body or triggers: at once when the object is inactive.
    void Disappear();
    // Power points live on the root summoner; the gain.
    float IncPP(float val, bool force);
    // On this very actor; the loss.
    float DecPP(float val);
    // The death sequence: dying (waits for the tree to stop and the close
    // talk), dead (drops, credits, body), removed. WillDead and DidDead run
    // over later frames.
    virtual void WillDead(const DeadArgs& args);
    virtual void OnDead(const DeadArgs& args);
    virtual void DidDead(float delay, const DeadArgs& args);
    // A boss's last scene: its camera cut-scene, then the removal.
    void BossDead(const DeadArgs& args);
    // No coins, no bullet drops, no drop skills, no carried skill.
    void ClearAllDrops();
    // The player takes all drop coins unless immueSteal holds.
    virtual bool StealCoin(int32_t count);
    bool HasTalkSkill() const { return static_cast<bool>(talkSkill); }
    // This actor's explosion hit a Neutral target: the target's anger skills answer.
    virtual void OnExplosionHit(MonsterController* target);
    virtual void OnBurnHit(MonsterController* /*target*/) {}
    // Hooks for skills and terrain.
    int32_t GetDropsCount(const std::string& /*name*/) const { return 0; }
    void CountDrops(const std::string& /*name*/) {}
    // --- end of death members ---

    // --- shield points and their recovery (MonsterControllerShield.cpp) ---
    bool UseShield() const { return useShield; }
    bool DoingShield() const { return doingShield; }
    bool FullShield();
    // Turns the shield on; `recover` fills it at once.
    void Shield(bool recover);
    void Unshield();
    // Starts the recovery after its delay; `force` restarts a running one.
    void TryDoShield(bool force);
    // Starts the recovery without the delay.
    void TryDoShieldImmediately();
    // The points gained; `effected` plays the recovery effect.
    int32_t IncShield(int32_t value, bool effected);
    // The factor of both recovery waits: larger recovers more slowly.
    virtual float ShieldRecoverSpeed() { return shieldRecover.Attribute(); }

    // --- movement and facing (MonsterControllerMovement.cpp) ---
    // The physics step: teleport, pushes, steering, facing.
    void FixedUpdate() override;
    float GetMoveSpeed();
    float AttackMoveSpeed();
    virtual void ApplyMove();
    // Turns the model's facing toward faceDir by the fraction t.
    virtual void ApplyFace(float t);
    void Face(const engine::Vector2& direction, bool force, bool instant);
    bool FaceNearestTarget(bool reverse);
    engine::Vector3 GetMoveDir() const { return moveDir; }
    engine::Vector3 GetFaceDir() const { return faceDir; }
    // Collected and handed to the body at the next physics step; false when
    // refused (defending, shooting or ignoring pushes, unless forced).
    bool ApplyForce(const engine::Vector3& value, bool force, bool interrupt, bool impulse);
    void SetVelocity(const engine::Vector2& velocity);
    // A place in the current room, at the next physics step or, with wait
    // above 0, as a teleport that shows a warning at the destination first.
    bool Goto(const engine::Vector3& position, bool force, bool battleOnly, float wait);
    // Completes an arriving teleport, or with interrupt any pending one.
    void CancelGoto(bool interrupt);
    // A waiting teleport arrives at the next physics step.
    bool ConfirmGoto();
    // Contacts of the body: walls report a touch, other actors trade touch
    // triggers; every contact tells the tree.
    void OnContactBegin(engine::Collision& collision);
    void OnContactStay(engine::Collision& collision);
    void OnContactEnd(engine::Collision& collision);
    // handler on each live contact until it answers true.
    void QueryContacts(const GameManagerTypes::QueryHandler& result);
    void QuerySurround(float radius, const GameManagerTypes::QueryHandler& result);
    // Changed by the contact handlers only (they keep contactIds_ beside it).
    std::vector<engine::Ref<engine::Collider>> contacts;

    // --- defend (MonsterControllerDefend.cpp) ---
    virtual DefendKind DefendType() { return DefendKind::Dodge; }
    // The defend actions of the player's team, which their own actor makes;
    // none for any other actor.
    virtual std::unique_ptr<IDefend> CreateOwnDefend(DefendKind /*type*/) { return nullptr; }
    // Presses and releases the action; false (and onDefendFailed) when it
    // could not start.
    virtual bool Defend(const engine::Vector2& direction, float distance, float speed);
    virtual bool CanDefend(int32_t cost);
    bool Defensing() { return defendTells_ ? defending_ : defend && defend->Doing(); }
    // Whether the defend action lets the actor steer now.
    bool DefendLetsMove() { return defendTells_ ? !defending_ : !defend || defend->CanMove(); }
    // Told by a plain dodge as it starts and stops.
    void Dodging(bool value) { defending_ = value; }
    virtual bool Defended(bool force, bool sucess);
    float GetDefendDuration(float speed);
    float GetDefendDistance(float distance);
    int32_t GetDefendConsume();
    float GetDefendInputInterval();
    // Skills that take the place of the dash: the abilities' configured
    // skills, from the last slot to the first.
    std::vector<std::shared_ptr<Settings::SkillSetting>> DefendReplaceSkills();

    // --- fight life cycle and behaviour (MonsterControllerFight.cpp) ---
    // The room drives these: entering, the fight's start, pause and clear,
    // leaving. Each runs at most once per change of `battle`.
    virtual void OnActive();
    virtual void OnAppear();
    virtual void OnStartFight();
    virtual void OnPauseFight();
    virtual void OnClearFight();
    virtual void OnFinishFight();
    // The fight's start, pause or clear switches and cools the visible abilities.
    enum class FightChange { Start, Pause, Clear };
    void SwitchAbilities(FightChange change);
    virtual void OnDisactive();
    bool InBattle() const { return battle; }
    // The runner, created on demand with the actor's tree.
    engine::bt::BehaviorTree* Behavior(const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree = nullptr);
    // `select` hands the recipe's behaviour timings to the tree.
    engine::bt::BehaviorTree* SetBehavior(const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree,
                                          const MonsterLotterySetting::Select* select = nullptr);
    void InitBehavior(const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree,
                      const MonsterLotterySetting::Select* select);
    // Written only when the tree declares the variable and it is bound.
    void SetVariableToBehavior(const std::string& name, const engine::bt::BoxedValue& value);
    // Bubbles on the model's head bar; nothing while it has none.
    virtual void ShowEmoBubble(int32_t id, float duration, bool focus, HeadBarTypes::HideCallback onHide);
    virtual void ShowBubble(HeadBarTypes::Bubble bubble);
    virtual void ShowSkillBubble(float duration, bool force);
    virtual void ShowTalkBubble(const std::string& text, float duration, bool reset);
    // Targets: only a valid opposite actor with a model; spreads to the summons.
    void SetTarget(MonsterController* target, bool ignoreIfTargetExist);
    void SetSummonsTarget(MonsterController* target, bool ignoreIfTargetExist);
    MonsterController* GetTarget() const;
    bool GetAttacking() const;
    // Every opposite monster of the room turns on this actor.
    bool Taunt();
    // Talk: n lines take n + 1 talks, the last one (on ".") finishes it.
    std::string ProvideTalk() override { return GetTalk(); }
    void Talk() override;
    // Alive and offering a skill not used up or a talk line.
    bool ShouldInteract();
    // A delayed action holds `pending` until it runs.
    void DelayDoThing(float delay, std::function<void()> thing);
    engine::Routine DelayDo(float delay, std::function<void()> thing);
    engine::Routine DelayRoar(float delay);
    // Kills the actor after delay seconds, credited to source.
    engine::Routine DelayKill(float delay, MonsterController* source);
    // Acting starts: the tree runs.
    void Auto();
    // Acting stops: the tree pauses and the actor stands.
    void Wait();
    // The move direction; false when unchanged.
    virtual bool Move(const engine::Vector3& direction);
    // The model's "moving" animator flag.
    void SetMoving(bool moving);

    // --- built from a recipe: talk, trade, carried skill, abilities, ammunition ---
    // Talk (MonsterControllerTalk.cpp). `talking` runs from 0 to the line
    // count ("." is the last prompt) and one past it once the talk is done.
    std::string openTalk;  // said once when the actor starts acting
    std::string closeTalk;
    std::vector<std::string> talks;
    int32_t talking = 0;
    AssetRef<Settings::SkillSetting> talkSkill;  // applied after the last line
    // False for no lines: the old talk stays.
    bool SetTalk(const std::vector<std::string>& lines, const AssetRef<Settings::SkillSetting>& skill);
    std::string GetTalk() const;
    bool HasOpenTalk() const { return !openTalk.empty(); }

    // Carried skill and trade (MonsterControllerSkill.cpp).
    SkillTypes::Info skill;
    bool IsTrader() const { return skill.trade > 0; }
    void SetTrade(int32_t trade);
    // A skill, or a lottery to draw it from when first needed; false for neither.
    virtual bool LearnSkill(const AssetRef<Settings::SkillSetting>& setting,
                            const AssetRef<SkillLotterySetting>& lottery, int32_t rooms, bool audio,
                            bool cooldown, bool disappear);

    // The skill a master offers back in place of its key effect's: the shared
    // skill asset is never written, so each master keeps its own offer.
    std::shared_ptr<SkillTypes::Info> offeredSkill;
    engine::Event<> onSkillUsed;
    engine::Event<> onPriceChanges;
    // A pending lottery skill is drawn first.
    bool HasSkill();
    // A new draw from the carried lottery; false without one.
    bool LotterySkill();
    // The room cooldown, the time cooldown or the uses left keep it from use
    // now; false without a skill.
    bool SkillUsed();
    void ForgetSkill();
    // Rooms charged off the room cooldown.
    int32_t ChargeSkill(int32_t rooms, bool includeUnchargeable);
    // Runs the room counter up towards a full cooldown; the granted ability goes there.
    int32_t ConsumeSkill(int32_t rooms);
    // Uses left, clamped to 0..99; the change.
    int32_t AddSkillTimes(int32_t times);
    int32_t DelSkillTimes(int32_t times);
    // The room and time cooldowns a use starts, with r points of reduction.
    static void SkillCooldown(const Settings::SkillSetting& s, int32_t r, int32_t& room, float& time);
    void SkillCooldown(int32_t& room, float& time);
    // The player's reduction, for the player and its summons; 0 for others.
    int32_t SkillCooldownReduce() override;
    // Once per cleared fight: charge the skill, or consume it while it grants an ability.
    void ChargeOrConsumeSkill();
    // Grants or removes the ability that comes with the carried skill.
    bool SetSkillConsume(bool flag, bool triggerOnLearn);
    // Free sales left (never below 0); the price follows.
    void SetFrees(int32_t times);
    // The effect that decides the price and the rarity base; none without a
    // skill or while it is used.
    const Settings::SkillSetting::Effect* GetKeySkillEffect();
    // The price of the carried skill: its type, free sales, the key effect,
    // the level's trade bonus; onPriceChanges when it changed.
    void ConfigSkillPrice();
    // What this actor offers: none for a Harm actor, without a skill, or used
    // (unless includeUsed); the decoys of an unread ciphertext are prepared.
    SkillTypes::Info* ProvideSkill(bool includeUsed) override;
    // The message "OnBeTargetOfSkill": an actor used its carried skill on the receiver.
    struct OnBeTargetOfSkillArgs {
        std::shared_ptr<Settings::SkillSetting> skill;
        engine::Ref<MonsterController> source;
        engine::Ref<MonsterController> target;
        engine::Vector3 center;
    };
    // Fires the carried skill at target (its effects only when apply).
    bool UseSkill(MonsterController* target, bool apply) override;
    // The step on one record: cooldowns, uses, frees, price, disappearing.
    virtual bool UseSkill(SkillTypes::Info& info, MonsterController* target, bool apply);
    // The current talk line is not empty.
    bool HasTalk() const;
    // The rarity base shows under a Neutral carrier of an available skill without talk.
    bool MonBaseShouldShow();
    // 0 white, 1 blue, 2 purple.
    int32_t MonBaseRarity();
    void UpdateMonBase();
    // Binds the skill to the run's ciphertext entry; false without a skill or
    // for an index the run does not hold.
    bool BindSkillWithCiphertext(int32_t ciphertext);
    void OnCiphertextInterpreted();

    // Ability slots (MonsterControllerAbilities.cpp).
    struct AbilitySlot {
        bool init = false;  // of the actor's initial set
        engine::Ref<Ability> ability;
    };
    using AbilitySlotPtr = std::shared_ptr<AbilitySlot>;
    // The argument of the message "OnLearnAbility".
    struct OnLearnAbilityArgs {
        engine::Ref<Ability> ability;
    };
    // pos at or past the end appends (the largest int is the usual append); a
    // negative pos learns into hidden slot ~pos. A given record bag goes to the ability.
    virtual bool LearnCertainAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                     int32_t pos, bool notify, LearnTrigger trigger,
                                     std::shared_ptr<TaskData> save = nullptr);
    // The learning step common to the three lists.
    virtual bool LearnCertainAbilityInternal(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                             bool force, int32_t pos, std::vector<AbilitySlotPtr>* slots,
                                             bool notify, LearnTrigger trigger, std::shared_ptr<TaskData> save);
    std::vector<AbilitySlotPtr> hiddenAbilities;  // learned at negative positions, ~pos
    std::vector<AbilitySlotPtr> clonedAbilities;  // copies of another actor's abilities
    AbilitySlotPtr skillAbility;                  // the carried skill's ability
    // Every ability component on the actor's object, in the order they came:
    // tag sums walk this list instead of searching by type.
    std::vector<engine::Ref<Ability>> abilityComponents;
    void AttachAbility(Ability* ability);
    void DetachAbility(Ability* ability);
    // Every slot (visible, cloned, hidden, the carried skill's), only those
    // with enabled abilities unless withDisabled.
    std::vector<AbilitySlotPtr> GetAbilitySlots(bool withDisabled);
    // The slots the predicate accepts, in slot order; none without a predicate.
    std::vector<AbilitySlotPtr> GetAbilitySlots(const std::function<bool(const AbilitySlot&)>& predicate);
    // The live abilities of every slot, enabled or not, in slot order.
    void CollectAbilities(std::vector<engine::Ref<Ability>>& out) const;
    // The defend ends, the shield restarts, what depends on abilities is refreshed.
    virtual void OnAbilityChanges();
    // A negative index forgets hidden slot ~index; a visible slot's clone goes first.
    virtual bool ForgetAbility(int32_t index, bool recycle);
    // Forgets exactly this ability, from whichever list holds it; false when none does.
    virtual bool ForgetAbility(Ability* ability);
    // Every visible slot but the first; every hidden slot; the last visible slot.
    virtual void ForgetAllAbilities();
    virtual void ForgetAllHiddenAbilities();
    bool ForgetLatestAbility();
    // The visible list holds the settings' maximum.
    bool IsAbilityFull() const;
    bool ForgetAbilityInternal(int32_t index, std::vector<AbilitySlotPtr>& list, bool recycle);
    // The masters' "clone" records follow their clones' places after a clone goes.
    void RenumberClones();
    bool ResetAbilityCooldowns();
    // Re-learns the slot's setting in place (fresh, at Bad): up refuses above
    // Good, down refuses at Bad.
    bool LevelUp(int32_t index);
    bool LevelDown(int32_t index);
    bool Evolution();
    bool ReplaceAbility(Ability* ability, const std::shared_ptr<Settings::AbilitySetting>& setting);
    // A slot's cooldown ended: the ability becomes available again.
    virtual void OnAbilitySlotAvailable(const AbilitySlotPtr& slot, int32_t index);
    // Some slot holds a live ability of that setting, enabled or not.
    bool HasAbility(const Settings::AbilitySetting* setting) const;
    // A master (visible) ability and its clone share one record bag; the
    // master's record "clone" keeps the clone's place in the clone list.
    bool CloneAbility(int32_t idx);
    bool UncloneAbility(int32_t idx);
    std::vector<int32_t> GetMasterAbilities();
    bool SetMasterAbilities(const std::vector<int32_t>& abs);
    // The clone-list position of visible slot idx's clone; -1 for none.
    int32_t CloneOf(int32_t idx);
    // One of an ability's mission tasks was achieved.
    virtual void OnAchieveAbilityTask(Ability* ability);

    // Ammunition (MonsterControllerShooting.cpp).
    // A new bullet carrying the effects the enabled abilities compose into it.
    BulletEffects BuildBullet(int32_t bonus);
    using BulletSettings = std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>;
    // The bullet effects the enabled abilities configure, in holder order.
    BulletSettings ConfiguredBulletEffects();
    // Each configured effect joins the bullet at most once per id, by its
    // per-mille chance scaled by (1000 + "ComposeBulletBonus" + bonus) / 1000.
    void ComposeBullet(BulletEffects& bullet,
                       const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>& effects,
                       int32_t bonus);
    // count > 0: all or none; count <= 0: one at a time while room remains.
    bool LoadBullet(int32_t count);
    // How many were loaded.
    int32_t LoadAllBullet();
    // --- end of recipe members ---

    // --- shots and their payment (MonsterControllerShooting.cpp) ---
    // The request of a plain attack with `model`'s attack action.
    virtual game::Monster::ShotInfoPtr GetShotInfo(game::Monster* model);
    game::Monster::ShotInfoPtr GetShotInfo() { return GetShotInfo(monster.get()); }
    // The moment a shot leaves: pay, fire, announce; the stored bullets used.
    virtual int32_t ShotBullet(const game::Monster::ShotInfoPtr& info);
    // Instances per shot this actor's summons fire.
    virtual int32_t SummonBasicShoots() { return 1; }
    // Drops up to count loaded bullets from the front into `effects`; the
    // shortfall. A monster's magazine is full again afterwards.
    int32_t DropBullet(int32_t count, BulletEffects& effects, BulletDropRule dropRule);
    bool DropBullet(int32_t count, BulletDropRule dropRule);
    // Random effects take a drawn shared record.
    virtual BulletEffects& DropBulletEffects(BulletEffects& effects);
    void IncStoredBullet(int32_t count);
    void SetStoredBullet(int32_t count);
    // Starts the reload routine unless it runs.
    void TryDoingBullet();
    // Empties the magazine and builds it anew (keepCount: as many as before, all or none).
    void ReloadAllBullet(bool keepCount);
    // Appends each effect of other whose id the bullet does not hold yet (the same objects).
    static void ComposeBullet(BulletEffects& bullet, const BulletEffects& other);
    // count fresh bullets' effects appended to effs.
    void GenBulletEffect(int32_t count, BulletEffects& effs, int32_t bonus);
    // The abilities' configured effects composed into every loaded bullet.
    void GenBulletEffects();
    // A bullet of exactly these effects in front (the last one leaves a full magazine).
    void PushBullet(const BulletSettings& effects);
    void PushBulletEffect(const BulletSettings& effects);
    // Into the front bullet, or kept for the next bullet built.
    void PushBulletEffectSingle(const BulletSettings& effects);
    bool DropAllBullets();
    // The stored bullets taken.
    int32_t DecStoreBullet(int32_t count, bool withEffect);
    int32_t GetStoredBullet() const { return storedBullets; }
    int32_t GetDefaultStoredBullet() const { return storedBullets; }
    void ClearStoreBullet();
    void RestoreStoredBullet();
    // Stored bullets loaded while there is room; a stored bullet is taken
    // only for a load that succeeds. Whether any was taken.
    bool ConvertStoredToBullet();
    void IncExceedBullet(int32_t count);
    // The debt paid off.
    int32_t DecExceedBullet(int32_t count);
    // Takes stored bullets from this actor (the victim).
    bool StealBullet(int32_t count, bool requireEnough);
    BulletEffects pendingBulletEffects;  // waiting for the next bullet built

    // --- the shot loop (MonsterControllerShooting.cpp) ---
    Event onShootFailed;       // a start of shooting was refused
    engine::Event<> onPlayShoot;    // an attack animation started
    engine::Event<> onShootMissed;  // a main shot ended without damage
    DamageEvent onShootSucess;      // a main shot hit a monster
    std::vector<BuffPtr> onAttackClaimBuffs;  // the Rage a scripted attack holds
    // A scripted attack whose Attack event has not come within its clip's
    // length (and this grace) is dropped with its Rage.
    static constexpr float ScriptedAttackGrace = 0.5f;
    // Attack speeds at or below zero play as this many attacks a second.
    static constexpr float MinAttackSpeed = 0.05f;
    // One attack (once) or continuous shooting; true when a loop started.
    virtual bool Shoot(bool once, bool autoaim, float speed);
    // A scripted attack: the animation's Attack event runs onAttack instead of a shot.
    void Shoot(std::function<void()> onAttack, float speed);
    bool PlayingAttackShoot() const { return static_cast<bool>(onAttack); }
    void Interrupt(bool force, bool active);
    bool StopShoot();
    bool Shooting() const { return shooting; }
    bool DoingShot() const { return doingShot; }
    // Starts one attack animation and prepares its shot; its duration.
    virtual float PlayShot(bool autoaim, float speed);
    int32_t ShotMainBullet() { return ShotBullet(GetShotInfo()); }
    float GetAttackSpeed(float multiplier);
    float GetAttackDuration(float speed) { return 1.0f / GetAttackSpeed(speed); }
    virtual void Snapshot(MainBulletTypes::BulletParamTypes::AttributeSnapshot& snapshot);
    // A ring of shots from pos at once, paid with debt.
    bool InstantAttack(int32_t bullet, const engine::Vector3& pos);
    void SummonsShoot();
    bool HasAttackedWithSummoner() const { return lastAttackWithSummonerTime >= 0.0f; }
    bool CanAttackWithSummoner();

    // --- summons (MonsterControllerSummons.cpp) ---
    using SummonInfo = game::SummonInfo;
    using SummonInfoPtr = std::shared_ptr<SummonInfo>;
    // Queued and dependent recipes stop adding once the list holds this many.
    static constexpr int32_t MaxSummons = 50;
    std::vector<engine::Ref<game::Monster>> summons;       // queued followers and dependants, in order
    std::vector<engine::Ref<game::Monster>> summonsQueue;  // the queued followers, in chain order
    SummonInfoPtr summonInfo;                              // the recipe that made this summon
    float lastAttackWithSummonerTime = -1.0f;              // -1: joins the next joint attack at once
    engine::Event<game::Monster*>::Id summonerDeadListener = 0;  // the summoner's hold on this didDead
    // Brings in the recipe's monsters around pos; queued and dependent ones
    // go into the lists at index (below 0 or past the end appends).
    virtual std::vector<game::Monster*> Summon(const SummonInfoPtr& info, const engine::Vector3& pos, int32_t index);
    // The model mirror recipes copy: the actor's own.
    virtual game::Monster* MirrorMonsterModel(bool mirUseIdleMonster);
    // The whole summon tree, depth first.
    std::vector<MonsterController*> GetChildSummons();
    // The tree's recipes summoned again here with new lifetimes.
    std::vector<game::Monster*> CopySummons(float duration, int32_t rooms);
    // Re-chains the queue: each follows the one before, the first the summoner.
    virtual void OnSummonQueueChanges();
    void RemoveSummon(game::Monster* mon) { RemoveSummon(mon, true, true); }
    virtual void RemoveSummon(game::Monster* mon, bool trigger, bool kill);
    // Heals every summon by percent of its maximum; whether any healed.
    bool HealthSummons(int32_t percent);
    void KillAllSummons();
    // Lets the summons go (tied-down ones die); the list as it was.
    std::vector<game::Monster*> DetachAllSummons();
    // Two levels of summons on a ring around pos.
    void Aggregate(const engine::Vector3& pos);
    void ResetSummonAttackCooldown() { lastAttackWithSummonerTime = -1.0f; }
    void ResetAllQueueSummonsAttackCooldown();
    // --- end of summon members ---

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

protected:
    // Where a side is set (and a model bound to another actor).
    static void NoteStandChange() { ++standChanges_; }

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
    engine::Routine DoShield(bool immediate);
    void StopShieldRecovery();

    bool HasContact(const engine::Collider* collider) const;
    // Takes the ended or gone contacts off both lists.
    void DropContact(const engine::Collider* collider);
    void Touch(engine::Collision& collision, bool begins);
    void TouchActor(MonsterController* other, bool pushOffPlayer);
    engine::RoutineHandle shieldRoutine_;
    engine::Routine DoBullet();
    engine::RoutineHandle bulletRoutine_;
    engine::Routine DoShot(bool autoaim, float speed);
    engine::RoutineHandle shotRoutine_;
    // Drops a pending scripted attack and the Rage it claimed.
    void CancelScriptedAttack();
    engine::Routine ExpireScriptedAttack(float seconds, game::Monster* model);
    int32_t scriptedAttack_ = 0;  // counts scripted attacks, so a watch ends only its own
    // The buffs a frame's buff step walks, kept between frames so the step
    // allocates nothing; a nested step finds it taken and makes its own.
    std::vector<BuffPtr> heldBuffs_;
    // The models whose Controller() is this one (its own, the player's team),
    // cleared when it goes so none reads a freed actor.
    friend class game::Monster;
    std::vector<game::Monster*> boundModels_;
    static inline uint64_t standChanges_ = 0;
};

} // namespace game
