#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <array>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/actors/MonsterController.h"
#include "game/actors/MonsterControllerModifier.h"
#include "game/data/MonsterData.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameSetting.h"
#include "game/settings/RoomSetting.h"
#include "game/data/GameData.h"
#include "game/dungeon/Wall.h"
#include "game/settings/PlayerControllerTypes.h"

namespace engine {
class Camera;
class Collider;
class Light;
class ParticleSystem;
} // namespace engine

namespace game {

class GameInput;
class GameManager;
class GameUI;
class InstantBombFireMouth;
class MonsterLotterySetting;
class MonsterSlot;
class PlayerPowerUp;

// The player's actor. It owns no body: it drives the model of whichever
// team slot fights (the controller's model), on an object of its own.
// Sources by concern: PlayerController.cpp (creation, coins, bombs, panels),
// PlayerControllerControl.cpp (input queue, movement, shot gate),
// PlayerControllerTeam.cpp (team slots), PlayerControllerDamage.cpp (injury
// protection, real hits, healing, death), PlayerControllerGrow.cpp (property
// points), PlayerControllerSave.cpp (the run save), PlayerControllerInteract.cpp
// (providers, the skill button and its sources), PlayerControllerBombs.cpp
// (the bomb summon and the riddle ghost).
class PlayerController : public MonsterController, public PlayerControllerTypes, public Interactor {
    ENGINE_DECLARE_MESSAGES()

public:
    // The modes of the in-run player panel.
    enum class InfoMode : int32_t { Info = 0, Recycle = 1, SelectMaster = 2 };
    using SlotPredicate = std::function<bool(const MonsterSlot&)>;

    // --- class constants ---
    static const SlotPredicate All;
    static const SlotPredicate NotEmpty;
    static const SlotPredicate NotFight;
    static const SlotPredicate NotEmptyAndNotFight;
    static const SlotPredicate NotEmptyAndNotFullHealth;
    static const SlotPredicate NotEmptyAndSkillUsed;
    static const SlotPredicate NotEmptyAndNotAlive;
    static const SlotPredicate NotEmptyAndAlive;
    static const SlotPredicate NotEmptyAndNotFullAbility;
    static const SlotPredicate NotEmptyAndNotHasSkill;
    static constexpr int32_t MaxCoinCount = 999;
    // The companion ghost's farewell lines (localization keys).
    static constexpr std::array<std::string_view, 3> GhostTalks{"100436", "100437", "100438"};

    // The arguments of the messages the player sends its abilities.
    struct OnHitMsgArgs {
        engine::Ref<MonsterController> target;
    };
    struct OnBombReadyMsgArgs {
        engine::Ref<InstantBombFireMouth> bomb;
    };
    static constexpr float ControlDelay = 0.3f;

    // The most of the maximum health lost within one short window.
    struct InjuryProtection {
        float injuryDuration = 1.0f;
        float healthPercent = 20.0f;
        float protectTime = 1.0f;
        float slowdownSpeed = 0.5f;
        int32_t injuryDamage = 0;
        engine::RoutineHandle window;  // none: no window is open
    };
    // Grow totals: what the property points give, summed over the four properties.
    struct GrowInfo {
        int32_t health = 0;
        int32_t damage = 0;
        int32_t shield = 0;
        int32_t bullet = 0;
        int32_t attackSpeed = 0;
        int32_t moveSpeed = 0;
    };
    using GrowConfig = Settings::AbilitySetting::Effect::Grow;
    // What the i-th drop caused by touch damage may bring: a roll as walls make it.
    using Drop = Wall::Drop;

    // --- run record ---
    int32_t coin = 0;
    int32_t level = 0;

    // --- stats driven by ability tags ---
    DynamicIntAttribute shopDiscount;
    DynamicIntAttribute cooldownReduce;
    DynamicIntAttribute bulletCostReduce;
    DynamicIntAttribute extraBulletEffects;
    DynamicIntAttribute summonExtraBasicShoots;
    DynamicFloatAttribute healthRecoverDec;
    DynamicFloatAttribute shieldRecoverDec;
    DynamicFloatAttribute dodgeCooldownInc;

    // --- movement physics ---
    DynamicFloatAttribute moveAcc;
    DynamicFloatAttribute moveBra;
    DynamicFloatAttribute mass;
    DynamicFloatAttribute drag;
    DynamicOrBoolAttribute nightVisionRange;  // the player sees farther in the dark

    // --- property points ---
    DynamicIntAttribute phealth, pattack, pspeed, ptrade;
    DynamicIntAttribute chealth, cattack, cspeed, ctrade;
    DynamicMultiplierAttribute::ZonePtr pollutedHealthMultiplier;
    DynamicMultiplierAttribute::ZonePtr pollutedShieldMultiplier;
    // The leading species' record: its start points and points per bonus.
    const game::Monster::Start* leader = nullptr;
    // The lead species' record as its template holds it, for a team without
    // a member of the lead species.
    game::Monster::Start leadSpecies;
    // The player's own record of the run save: extra points and points per bonus.
    std::shared_ptr<MonsterData::Monster> data;
    // Raised after every change of the ability lists.
    engine::Event<> onPlayerAbilitiesChanges;
    // One bundle of stat zones per property, bound to the player.
    std::map<PropertyType, std::unique_ptr<MonsterControllerModifier>> growModifiers;

    // --- tutorial guide targets: the monsters a step points at, marked ---
    std::vector<engine::Ref<game::Monster>> guideTargets;
    void ClearGuideTargets();
    void InsertGuideTarget(game::Monster* target);

    // --- scene references ---
    engine::Ref<GameInput> gameInput;
    engine::Ref<GameUI> gameUI;  // none: the run's interface
    engine::Ref<engine::Collider> interact;  // the interaction trigger on the player's object
    engine::Ref<engine::Light> playerLight;
    engine::Ref<engine::ParticleSystem> powerLostEmitter;  // shows the stored bullets terrain takes
    std::vector<engine::Ref<MonsterSlot>> monsters;  // the two team slots
    InjuryProtection injuryProtection;
    std::vector<Drop> touchDrops;

    // --- items ---
    // The bomb summon: its carried skill's uses left are the player's bombs.
    engine::Ref<game::Monster> bomb;
    int32_t ciphertext = -1;  // the riddle held, -1 none
    engine::Ref<MonsterController> ghost;  // the companion that carries the held riddle
    int32_t bombsUsed = 0;  // fired bombs summoned this run
    int32_t coinsGained = 0;  // coins that reached the purse this run

    // --- team state ---
    int32_t fighting = -1;
    bool inSwitch = false;
    // One portrait stage per team slot: the monster's copy is lit and filmed on its own layer.
    struct ShowRoom {
        engine::Ref<engine::GameObject> pos;
        engine::Ref<engine::Camera> camera;
        engine::Ref<engine::Light> light;
        engine::Ref<engine::GameObject> head;  // the current portrait copy
    };
    std::vector<ShowRoom> showRoom;
    // Rides on the fighting model, or on the player's object when none fights.
    engine::Ref<engine::GameObject> blocker;
    // The shot pool every team monster shares.
    game::Monster::BulletPool mirrorBullets;

    // --- frame state ---
    float movedDistance = 0.0f;
    engine::Vector3 lastPosition;
    bool autoBattle = false;
    bool displayPlayerHealthBar = true;  // drawn once a floor by EnterNewFloor
    bool defendCooldownNotify = false;
    bool disableInjuryProtection = false;
    engine::Vector3 direction;

    // --- links ---
    engine::Ref<PlayerPowerUp> powerUp;
    engine::Event<>::Id ghostListener = 0;
    engine::Event<>::Id bombListener = 0;  // the carrier's skill use, heard to see it used up
    engine::Ref<engine::GameObject> stealthingEff;  // made on the first stealth, then switched
    int32_t interactions = 0;   // provider talks and purchases
    int32_t exchanges = 0;      // successful exchanges and joins
    int32_t guideTriggers = 0;  // guide triggers raised
    using GuideTrigger = RoomSetting::Guide::Transition::Trigger;
    // Counts the trigger and hands it to the current room's tutorial step.
    void InvokeGuideTrigger(GuideTrigger trigger);

    // --- engine callbacks ---
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // --- identity ---
    bool IsPlayer() const override { return true; }
    bool ShouldDropPowerWhenCauseRealDamage() const override;
    // The interface the player writes to: its own, else the run's.
    GameUI* UI() const;
    bool DisplayPlayerHealthBar() const { return displayPlayerHealthBar; }

    // --- interaction (PlayerControllerInteract.cpp) ---
    Provider* provider() const { return _provider.get(); }
    void provider(Provider* value);
    void StopInteract() override { SetInteractTarget(nullptr); }
    bool Interacting() override { return static_cast<bool>(interactTarget); }
    engine::Vector3 Position() override;
    MonsterController* InteractTarget() const { return interactTarget.get(); }
    void Interact() { InteractWithProvider(true); }
    // The interact button: the provider talks, or sells its skill for coins
    // or a share of maximum health or shield.
    bool InteractWithProvider(bool apply);
    // The skill button: the interaction when the interact button is hidden,
    // else the active skill source's carried skill.
    void UsePlayerSkill(bool apply);
    // The player panel bought the ability on offer: coins, then the skill's use without its effects.
    bool RecycleLearnAbilitySkill(PropertyType property);
    void ShowPlayerInfo() { ShowPlayerInfo(nullptr, 0, InfoMode::Info); }
    SkillTypes::Info* ProvideSkill(bool includeUsed) override;
    MonsterController* GetActiveSkillSource() override;
    std::vector<MonsterController*> GetAvailableSkillSources();
    void SetActiveSkillSource(MonsterController* source);
    std::vector<game::Monster*> Summon(const SummonInfoPtr& info, const engine::Vector3& pos, int32_t index) override;
    using MonsterController::Summon;
    void RemoveSummon(game::Monster* mon, bool trigger, bool kill) override;
    using MonsterController::RemoveSummon;
    // The interaction trigger's contacts.
    void OnTriggerEnter(engine::Collider* other);
    void OnTriggerStay(engine::Collider* other);
    void OnTriggerExit(engine::Collider* other);
    void OnDestroyVoxel(Voxel* voxel) override;
    // Every ability of the player's list records the value.
    void RecordTaskData(const std::string& name, int32_t value, DataManagerTypes::RecordMergeType merge, int32_t pos);
    // The run controller's save test.
    void DebugAction();
    void Theme() {}

    // --- control (PlayerControllerControl.cpp) ---
    bool Move(const engine::Vector3& direction) override;
    void ApplyMove() override;
    void ApplyFace(float t) override;
    DefendKind DefendType() override;
    std::unique_ptr<IDefend> CreateOwnDefend(DefendKind type) override;
    game::Monster::ShotInfoPtr GetShotInfo(game::Monster* model) override;
    using MonsterController::GetShotInfo;
    bool CanPlayShot();
    bool Shoot(bool once, bool autoaim, float speed) override;
    using MonsterController::Shoot;
    float PlayShot(bool autoaim, float speed) override;
    int32_t ShotBullet(const game::Monster::ShotInfoPtr& info) override;
    void OnActive() override;
    void OnStartFight() override;
    void OnPauseFight() override;
    void OnClearFight() override;
    void InjuryProtectionFinish();
    engine::Routine DelayControl();
    // The queued commands worked once.
    void WorkInputCommands();

    // --- team slots (PlayerControllerTeam.cpp) ---
    int32_t GetTeamMemCount() const;
    int32_t GetEmptyMonsterIndex() const;
    int32_t GetMonsterIndex(const game::Monster* mon) const;
    int32_t GetFightingMonsterIndex() const { return fighting; }
    int32_t GetIdleMonsterIndex() const;
    std::vector<game::Monster*> GetMonsters() const;
    // Whether the fighting model or a team member is of that species.
    bool HasMonster(int32_t id) const;
    std::vector<MonsterSlot*> GetSlots(const SlotPredicate& predicate) const;
    bool HasAliveFightingMonster() const { return monster && HP > 0; }
    bool CanSwitch();
    game::Monster* SwitchFightingMonster(int32_t index, bool keepPos);
    void SwitchMonster(MonsterSlot* from, MonsterSlot* to, bool keepPos);
    bool Exchange();
    void ExchangeSucess(game::Monster* mon);
    bool JoinTeam(MonsterController* actor);
    bool InsertMonster(game::Monster* mon, bool force, bool keepPos, bool deleteOld);
    bool InsertMonsterTo(int32_t index, game::Monster* mon, bool force, bool keepPos, bool deleteOld);
    bool ReplaceFightingMonster(game::Monster* mon, bool force, bool keepPos, bool deleteOld);
    bool DeleteMonster(int32_t index);
    game::Monster* DeleteMonster(int32_t index, const engine::Vector3& position, Stand stand, Type type);
    game::Monster* MirrorMonsterModel(bool mirUseIdleMonster) override;
    // Another held monster fights, chosen at random; without one the run is lost.
    game::Monster* SwitchRandomValidFightingMonster();
    // The monster of the interact target joins (the index is not used).
    void JoinInteractTarget(int32_t index);
    void SetStand(Stand value, bool force) override;
    void SetType(Type value, bool force) override;
    void OnBodySizeChanges(float to, float from) override;
    game::Monster::BulletPool* MirrorBullets() override { return &mirrorBullets; }
    // Shots that live for ever follow the monster that now owns them.
    void RebindSurroundBullets(game::Monster* mon);
    // Every held monster's shots (on entering a room).
    void RemoveBullets();
    // Team records after a member joined.
    void OnMonsterChanges();
    // The current member leads; false when it already does.
    bool ChangeLeader();

    // --- economy (PlayerController.cpp) ---
    bool IncCoin(int32_t count);
    // Takes coins; fails when the player has fewer unless forced (then down to 0).
    bool DecCoin(int32_t count, bool force);
    bool StealCoin(int32_t count) override;
    // A coin price after the trade factor and the shop discount.
    int32_t CoinPrice(int32_t price, int32_t trade);
    // Bombs are the uses left of the bomb summon's carried skill (PlayerControllerBombs.cpp).
    int32_t AddBomb(int32_t count);
    int32_t DelBomb(int32_t count);
    int32_t BombCount() const;
    // Summons a fired bomb there (at the player without a position).
    bool UseBomb(std::optional<engine::Vector3> position);
    bool UseBomb() { return UseBomb(std::nullopt); }
    // The bomb carrier disappears and the player has no bombs.
    void LetCarrierGo();
    // Pays whole percentage points of the maximum health (shield); false when fewer remain.
    bool PolluteHealth(int32_t points);
    bool PolluteShield(int32_t points);
    void ShowPlayerInfo(const AbilityTypes::Info* offered, int32_t price, InfoMode mode);
    void ResetDefenseCooldown();
    // Empties the run's fired resonances; how many it held.
    int32_t ClearResonances();
    // Ability cooldowns fast-forwarded by duration seconds.
    void TimeElapse(float duration);
    int32_t ChargeActiveSkill(int32_t rooms);
    // Takes the run's riddle at index: the companion ghost carries its skill;
    // a riddle already held goes back into the room on a riddle ghost.
    bool GetCiphertext(int32_t index) override;
    // The companion's riddle skill was used: the riddle is read.
    void OnCiphertextUsed();
    // The floor's per-floor set-up of the player, called by the run as it
    // enters the first room of a floor: fog and head-bar draws, auto battle,
    // OnPlayerEnterFloor for the player and each summon, "OnPlayerEnterNewFloor".
    void EnterNewFloor();
    // The player's part of a revive: full health with 6 s of protection,
    // OnRevived, a full magazine and shield.
    void OnRevive();
    // The messages of pickups and the bomb summon.
    void OnIncCoinMsg(int& count);
    void OnBombReady(InstantBombFireMouth* bomb);
    void OnBombHit(MonsterController* target);
    void OnBombReadyMsg(engine::Object*& bomb);
    void OnBombHitMsg(engine::Object*& target);
    void OnBurnHit(MonsterController* target) override;
    // The companion leaves: released, a farewell line for duration seconds,
    // then gone. Runs on the run controller, so it outlives the player's routines.
    static engine::Routine ShowGhostTalkAndDisappear(engine::Ref<MonsterController> ghost, float duration);

    // --- hooks (PlayerControllerHooks.cpp) ---
    // After the base's update: property points and the run's ability records.
    void OnAbilityChanges() override;
    // The four grow bundles again from the current points.
    void UpdateGrow();
    // Fires each team resonance whose count the learned abilities meet, once a run.
    void CheckResonances();
    engine::Routine OnResonance(std::shared_ptr<GameSetting::MonResonanceSetting::Resonance> resonance);
    // How many learned abilities carry the resonance name.
    int32_t GetResonanceCurrent(const std::string& name);
    // A boss-entry cut-scene begins; the player's actor has nothing to do then.
    void EnterBossRoom() {}
    bool LearnCertainAbilityInternal(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init, bool force,
                                     int32_t pos, std::vector<AbilitySlotPtr>* slots, bool notify,
                                     LearnTrigger trigger, std::shared_ptr<TaskData> save) override;
    bool ForgetAbility(int32_t index, bool recycle) override;
    using MonsterController::ForgetAbility;
    // The property is not used: forgetting gives nothing back.
    bool ForgetAbilityAndReturnProperty(int32_t idx, PropertyType property);
    bool ForgetAbilityAndReturnValidProperty(int32_t idx);
    // The stats the ability tags drive.
    void OnAbilityTagChanges() override;
    void OnAbilitySlotAvailable(const AbilitySlotPtr& slot, int32_t index) override;
    void OnAchieveAbilityTask(Ability* ability) override;
    bool Defend(const engine::Vector2& direction, float distance, float speed) override;
    void OnEnterStealth() override;
    void OnExitStealth() override;
    void OnSummonQueueChanges() override;
    int32_t SummonBasicShoots() override;
    BulletEffects& DropBulletEffects(BulletEffects& effects) override;
    void OnNoAtkOrBeAtkChanges(bool to, bool from) override;
    float ShieldRecoverSpeed() override;
    // OR of the category masks of the learned abilities.
    int32_t GetCategoryMask();
    // Seconds, from the tag "SwitchCooldown".
    float SwitchCooldown();
    int32_t GetCustomAp(int32_t level);
    // A summon that attacks with the player, picked at random; none without one.
    game::Monster* RandomAttackableSummon();
    void OnMassChanges(float to, float from);
    void OnDragChanges(float to, float from);
    void OnNightVisionRangeChanges(bool to, bool from);
    // The run's named effect on the player's transform.
    engine::GameObject* PlayEffect(const std::string& name, float randomOffset, bool randomRotation, float randomScale);
    using MonsterController::PlayEffect;
    // Shakes the head bar's stored-bullet indicator.
    void ShakeStoredBulletIndicator();

    // --- property points and grow (PlayerControllerGrow.cpp) ---
    // Recomputes the four points from the records and the learned abilities.
    bool CalLevel();
    const game::Monster::Start* GetConfig() const override { return leader; }
    // The first grow entry for the property among the abilities, else the default; none without either.
    const GrowConfig* GetGrowConfig(PropertyType property);
    // Grow totals of the start points (no ability bonuses), from which the player's base stats come.
    GrowInfo GetInitGrowInfo();
    void OnHealthChanges(int32_t to, int32_t from);
    void OnAttackChanges(int32_t to, int32_t from);
    void OnSpeedChanges(int32_t to, int32_t from);
    void OnTradeChanges(int32_t to, int32_t from);
    float PropertyCount(PropertyType type);
    float OtherPropertyCount(PropertyType type);
    std::vector<PropertyType> GetMaxPropertyType();
    bool CanAddProperty(PropertyType) const { return true; }
    int32_t GetLevel();
    void CalculateAttributes(int32_t health, int32_t attack, int32_t speed, int32_t trade);

    // --- damage and death (PlayerControllerDamage.cpp) ---
    DamageResult Damage(DamageArgs args) override;
    int32_t TryProtect(MonsterController* source, int32_t damage, const DamageArgs& args) override;
    int32_t InjuryProtect(int32_t damage);
    void InjuryProtectionBegin();
    engine::Routine InjuryProtecting();
    void OnRealDamage(const DamageResult& result, const DamageArgs& args) override;
    void OnImmueDamage(MonsterController* source, const DamageResult& result, int32_t damage,
                       const DamageArgs& args) override;
    int32_t Health(int32_t health, bool effected, bool byPlant) override;
    void WillDead(const DeadArgs& args) override;
    void OnDead(const DeadArgs& args) override;
    engine::Routine DoResult(engine::Ref<MonsterController> source);
    // The touch hit's chance of the next authored drop at the player's feet.
    void DropOnTouch(GameManager& run);
    // The last real hit's shake strength (0 .. 5).
    float lastStress = 0.0f;

    // --- run save (PlayerControllerSave.cpp) ---
    void Save(GameData::Save& save);
    void Load(const GameData::Save& save);
    std::optional<GameData::Save::Monster> PrepareMonSave1() const { return PrepareMonSave(0); }
    std::optional<GameData::Save::Monster> PrepareMonSave2() const { return PrepareMonSave(1); }
    void PrepareTemporarilyTags(const GameData::Save& save);
    int32_t GetAbilityTagSum(const std::string& tag, bool withDisabled) override;
    int32_t SkillCooldownReduce() override { return cooldownReduce.Attribute(); }
    // The tags saved abilities carry, answering tag sums while a run is restored.
    std::optional<std::vector<std::pair<std::string, int32_t>>> temporarilyTags;
    int32_t skillSource = 0;
    // The team monster's portrait on its slot's stage, filmed into the slot's picture.
    void CreateHeadRendererForMonster(MonsterSlot* slot, game::Monster* mon, int32_t pos);

    // --- what the run controller asks between rooms and floors (PlayerControllerRun.cpp) ---
    // Drops the shot pools whose template's root is gone, marking their shots
    // for removal, and the empty pools.
    void TrimMirrorBullets();
    void EnterNewLevel();
    // The interaction trigger; switching it off also drops the target.
    void SetInteractable(bool value);
    void SetInteractTarget(MonsterController* target);
    engine::Ref<MonsterController> interactTarget;
    engine::Ref<Provider> _provider;
    // While auto-battle is on: in battle the move, defend and attack
    // controls are off and the behaviour tree steers; out of battle they are back.
    void AutoBattle();

private:
    std::map<std::string, int32_t> CountResonances();
    // The run's records of the learned abilities' ids and qualities.
    void RecordAbilities();
    void SetUpGrow();
    // Sets the property's grow bundle from its points.
    void Grow(PropertyType property, int32_t points);
    int32_t StartPoints(PropertyType property) const;
    std::optional<GameData::Save::Monster> PrepareMonSave(int32_t slot) const;
    engine::RoutineHandle controlDelay_;
    // Each hit is protected once: the pipeline's second ask for the part
    // below the 30 % line finds this hit already counted.
    uint32_t hit_ = 0;
    uint32_t protectedHit_ = 0;
    // Whether a command stays queued; one-member ShootSec handling removes at once.
    bool WorkCommand(int32_t command);
    bool WorkShoot(int32_t slot);
    bool WorkStopShoot(int32_t slot);
    void PutOnFightingModel();
    void ShowMainOutOfBattle();
    engine::Routine TutorialRevive();
    // The other object's actor when the player should interact with it.
    MonsterController* InteractableOf(engine::Collider* other);
    // The HUD effect of a ready ability slot restarts.
    void RestartAvailableEffect(int32_t index);
    BulletEffects dropCopies_;
};

} // namespace game
