#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/data/TaskData.h"
#include "game/data/TaskSystem.h"
#include "game/common/DynamicAttribute.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/projectiles/MainBulletTypes.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameSettingActor.h"

namespace game {

class MonsterController;
class MonsterControllerModifier;
class Buff;
class MainBullet;
class Monster;
class SummonInfo;
class MonsterLotterySetting;
class PlayerController;

// One ability an actor holds: a component on the actor's object, with the
// setting it plays and the quality it plays it at.
class Ability : public engine::Component, public TaskSystem::DataSource, public TaskSystem::Owner {
public:
    using When = Settings::AbilitySetting::Effect::Trigger::When;
    using AbilityQuality = MonsterControllerTypes::AbilityQuality;
    using Effect = Settings::AbilitySetting::Effect;
    using Status = Settings::AbilitySetting::Effect::Status;
    using Strengthen = Settings::AbilitySetting::Effect::Strengthen;
    using ModifierPtr = std::shared_ptr<MonsterControllerModifier>;

    // The result of an ability draw.
    struct Info {
        std::shared_ptr<Settings::AbilitySetting> ability;
        AbilityQuality quality = AbilityQuality::Undefined;
    };

    // The keywords a description names, in the order first met, each with its
    // own explanation (for the detail popup).
    struct Keywords {
        struct Keyword {
            int32_t type = 0;  // index in GameSetting.abDesSetting.keywordTypes
            std::string name;  // as written in the text
            std::string description;
            Keyword(int32_t type_, std::string name_, std::string description_)
                : type(type_), name(std::move(name_)), description(std::move(description_)) {}
        };
        std::vector<Keyword> keywords;
    };

    // Delimiters of a description's blocks.
    static constexpr char BLOCK_START = '{';
    static constexpr char BLOCK_END = '}';

    std::shared_ptr<Settings::AbilitySetting> setting;
    AbilityQuality quality = AbilityQuality::Bad;
    engine::Ref<MonsterController> source;  // the owning actor
    // Game time the running cooldown started; negative while none runs (a
    // cooldown started at time 0 runs).
    float lastused = -1.0f;
    bool isenabled = false;
    engine::Ref<engine::GameObject> stayEffect;  // shown while ready
    engine::Ref<engine::GameObject> effect;      // active while enabled
    std::shared_ptr<Status> status;
    std::vector<std::shared_ptr<Buff>> statusBuffs;
    std::vector<std::shared_ptr<Buff>> statusBuffsToRestore;
    ModifierPtr statusModifier;
    engine::Ref<engine::GameObject> statusEffect;
    bool inStatus = false;
    std::vector<ModifierPtr> modifiers;
    std::vector<engine::Ref<MainBullet>> surroundBullets;
    DynamicMaskBitAttribute::ZonePtr immueBuffMaskBit;
    // The record engine over `save`, this ability its data source and owner.
    TaskSystem tasksys;

    Ability();
    Ability(const Ability&) = delete;
    Ability& operator=(const Ability&) = delete;

    // Joins (and leaves) its actor's list, so triggers never search by type.
    void Awake() override;
    void OnDestroy() override;

    // The setting's record at this quality, looked up until found; none (logged) when missing.
    const Effect* config();
    static std::shared_ptr<Effect> GetConfig(const Settings::AbilitySetting* setting, AbilityQuality quality);

    // --- life cycle ---
    virtual void OnEnter();
    virtual void OnExit();
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return isenabled; }
    virtual bool AutoEnable() { return true; }
    virtual void OnABEnable();
    virtual void OnABDisable();

    // --- cooldown ---
    virtual float GetCooldown();
    void SetLastused(float time);
    float GetLastused() const { return lastused; }
    // A cooldown runs and has not passed at game time now.
    bool IsCooling(float now);
    virtual void OnAvailable();
    virtual void OnCooldown();

    // --- status bound to one of the owner's flags ---
    void OnStatusChanges(bool now, bool old);
    bool GetInStatus() const { return inStatus; }
    // The owner's flag a status type follows; none for the types without one.
    static DynamicStatusAttribute* StatusFlag(MonsterController* owner, Status::Type type);

    // --- strengthening ---
    ModifierPtr CreateStrengthenModifier(const Strengthen& s);
    ModifierPtr NewModifier();
    bool DeleteModifier(const ModifierPtr& modifier);
    void DeleteModifiers();

    virtual bool ContainsTag(const std::string& key);
    virtual int32_t GetTag(const std::string& key);
    virtual std::string Des() { return {}; }
    virtual std::string Title() { return {}; }
    // --- records (every read and write goes through the record engine) ---
    using RecordMergeType = TaskSystem::RecordMergeType;
    // The record bag; a master and its clone share one.
    std::shared_ptr<TaskData> save = std::make_shared<TaskData>();
    void SetSave(const std::string& name, int32_t val);
    // The record's first value; -1 when it is missing or empty.
    int32_t GetSave(const std::string& name);
    bool HasSave(const std::string& name);
    void DelSave(const std::string& name);
    void SetSaveList(const std::string& name, const std::vector<int32_t>& values);
    std::optional<std::vector<int32_t>> GetSaveList(const std::string& name);
    // Records only names a mission of this ability watches.
    void Record(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos = 0);
    TaskData* GetData(TaskSystem& system) override;
    bool IsTaskAchieved(const TaskSystem::Task& task, TaskSystem& system) override;
    // A mission's task is achieved: its skill, its rewards, the owner told.
    void TaskAchieved(const TaskSystem::Task& task, TaskSystem& system) override;
    static std::string TaskKey(int32_t id);
    // The summon records, before the run save stores the bag; Load restores them.
    virtual void Save();
    virtual void Load();

    // --- summons ---
    std::vector<engine::Ref<game::Monster>> summons;
    // Per entry of summons, the recipe index it came from (-1: the override
    // recipe): the summon records are keyed by it, so a gap in the list never
    // moves a record onto another summon.
    std::vector<int32_t> summonRecipes;
    // Inserts the standard (or the override) summons into the owner's queue at idx (-1: append).
    virtual void CreateSummons(int32_t idx);
    // Kills them all; the queue position of the first found, -1 for none.
    int32_t RemoveSummons();
    // Kills those made from this recipe object; the queue position of the first, -1 for none.
    int32_t RemoveSummon(const std::shared_ptr<SummonInfo>& info);
    void ReSummons();
    // The summon goes to the player's fighting slot and the player's former
    // monster becomes this ability's summon from now on.
    virtual bool ExchangeSummonOfAbilityWithPlayer(MonsterController* summon, MonsterController* player);

    // The action of a trigger of type None.
    virtual bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                           const engine::Vector3& pos);

    // Fires one trigger kind on the abilities of source: nothing without a
    // source, or for a dead one unless the kind is OnDead. Every slot's
    // ability is asked, by descending priority, last slot first among equals.
    // Trigger actions run since the application started, for the run's report.
    static inline int64_t triggersFired = 0;
    static void ApplyPassiveAbilities(MonsterController* source, MonsterController* target, When when,
                                      bool force = false, const engine::Vector3& pos = engine::Vector3());
    // One ability's triggers for one trigger kind; nothing without the ability.
    static void ApplyPassiveAbility(MonsterController* source, MonsterController* target, Ability* ability,
                                    When when, bool force = false, const engine::Vector3& pos = engine::Vector3());

    // --- the bullet effects' parts of a shot ---
    using BulletSetting = Settings::AbilitySetting::Effect::Bullet;
    using FiringParam = MainBulletTypes::BulletParamTypes;
    // Before an attack animation: speed = max(0.2, speed x (1 + speedup)); slowdown raised.
    static void ApplyActiveAbilityWillShoot(const BulletSetting& setting, int32_t attackBulletCount, float& speed,
                                            bool& slowdown);
    // As a shot leaves: wall passing, the combo's extra instances and its payment.
    static void ApplyActiveAbilityOnShoot(const BulletSetting& setting, MonsterController* src, int32_t& shoots,
                                          bool& ignoreWall);
    // After a shot is placed: the setting's shot skill (the skill engine applies it).
    static void ApplyActiveAbilityDidShoot(const BulletSetting& setting, MonsterController* monster,
                                           MonsterController* shooter, const engine::Vector3& center);
    // The damage bonus of one effect for a hit, written into fix (Fix) or per (Per).
    static void ApplyActiveAbilityWillHit(const BulletSetting& setting, MonsterController* src,
                                          MonsterController* dst, const FiringParam* param, float& fix, float& per);
    // The on-hit actions of one effect; true when any applied.
    // The bonus of one effect against one target; equal quantity bounds read
    // as a step at the start, never a division by zero.
    static float CalculateBonus(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                                const FiringParam* param);
    // The quantity an effect's bonus depends on.
    static float Depand(BulletSetting::Depand depand, MonsterController* src, MonsterController* dst,
                        const FiringParam* param);
    static bool ApplyActiveAbility(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                                   const FiringParam* param, const engine::Vector3& intersection,
                                   int32_t damageToke, float& force, bool& active,
                                   std::vector<const BulletSetting::Spatter*>& spatters);

    // --- descriptions (AbilityDescription.cpp) ---
    using KeywordType = GameSettingActorTypes::AbDesSetting::KeywordType;
    // The text of the first record of that quality with its blocks filled; "???" without one.
    static std::string MakeAbilityDescription(const Settings::AbilitySetting* setting, AbilityQuality quality,
                                              PlayerController* player, Ability* ability);
    static std::string MakeAbilityDescriptionWithKeywords(const Settings::AbilitySetting* setting,
                                                          AbilityQuality quality, PlayerController* player,
                                                          Ability* ability, Keywords* keywords);
    // Renders every block of an already localized text.
    static std::string ParseAbilityDescription(const std::string& des, const Settings::AbilitySetting* setting,
                                               AbilityQuality quality, PlayerController* player, Ability* ability,
                                               Keywords* keywords);
    // Whether the tag is a keyword (or a keyword category), with its type; collects it.
    static bool ParseKeyword(const std::string& keyword, Keywords* keywords, const KeywordType*& type,
                             const Settings::AbilitySetting* setting, AbilityQuality quality,
                             PlayerController* player, Ability* ability);
    // The value a tag names, times the multiplier in decimal arithmetic; 0 for none.
    static float ValueForTag(const Settings::AbilitySetting* setting, AbilityQuality quality, const std::string& tag,
                             float multiplier, float index, PlayerController* player, Ability* ability);
    static std::optional<float> ValueForAbility(const Settings::AbilitySetting* setting, AbilityQuality quality,
                                                const std::string& tag, float index, PlayerController* player,
                                                Ability* ability);
    static std::optional<float> ValueForEffect(const Effect* effect, AbilityQuality quality, const std::string& tag,
                                               float index, PlayerController* player, Ability* ability);
    // A resonance keyword with the player's progress: "tag(cur/goal)".
    static std::string ParseResonanceTag(const std::string& tag, int32_t num, const Settings::AbilitySetting* setting,
                                         AbilityQuality quality, PlayerController* player, Ability* ability,
                                         Keywords* keywords);
    // (block text with braces, tag, multiplier, index argument, keywords)
    using BlockHandler =
        std::function<void(const std::string&, const std::string&, float, float, Keywords*)>;
    // Finds the next block after the cursor, hands it to the handler and moves past it.
    static bool ParseBlock(std::string_view& cursor, Keywords* keywords, const BlockHandler& handler);

    // Adds the ability to the owner's object: the class the setting names in
    // `custom` (it must be an Ability), else a plain Ability; none when the
    // component cannot be made.
    // A given record bag replaces the fresh one.
    static Ability* CreateAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, AbilityQuality quality,
                                  MonsterController* owner, std::shared_ptr<TaskData> save = nullptr);
    // Whether CreateAbility can make the component that setting names.
    static bool CanCreate(const Settings::AbilitySetting* setting);

protected:
    // Entries of the asset's reference lists; none past their end.
    AssetRef<Settings::SkillSetting> ReferencedSkill(size_t i) const;
    AssetRef<MonsterLotterySetting> ReferencedMon(size_t i) const;
    TemplateRef ReferencedEffect(size_t i) const;
    // This ability's triggers for one kind (the dispatcher's entry point).
    virtual void OnPassive(MonsterController* source, MonsterController* target, When when, bool force,
                           const engine::Vector3& pos);

private:
    void ShowStatusEffect();
    void HideEffect(const engine::Ref<engine::GameObject>& shown);
    void ListenStatus(bool on);
    std::shared_ptr<Effect> _config;
    engine::Event<bool, bool>::Id statusListener_ = 0;
};

// Fires at most once a fight: every counted firing disables it and the
// fight's start enables it again.
class OnceInBattleAbility : public Ability {
public:
    float GetCooldown() override { return -1.0f; }
    void OnEnter() override;
    void OnMonsterStartFight();
    ENGINE_DECLARE_MESSAGES()
};

} // namespace game
