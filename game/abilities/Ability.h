#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/actors/DynamicAttribute.h"
#include "game/actors/MonsterControllerTypes.h"
#include "game/projectiles/MainBulletTypes.h"
#include "game/settings/AbilitySetting.h"

namespace game {

class MonsterController;
class MonsterControllerModifier;
class Buff;
class MainBullet;
class Monster;

// One ability an actor holds: a component on the actor's object, with the
// setting it plays and the quality it plays it at.
class Ability : public engine::Component {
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
    // Hands this ability's summon over for the player's fighting monster; the
    // summoning abilities answer, every other ability refuses.
    virtual bool ExchangeSummonOfAbilityWithPlayer(MonsterController* /*summon*/, MonsterController* /*player*/) {
        return false;
    }
    // --- records and summons ---
    // The record bag: named lists of numbers, kept with the run.
    std::map<std::string, std::vector<int32_t>> save;
    // The record's value at index; -1 when it has none.
    int32_t GetSave(const std::string& key, size_t index = 0) const;
    void SetSave(const std::string& key, int32_t value, size_t index = 0);
    std::vector<engine::Ref<game::Monster>> summons;
    virtual void CreateSummons(int32_t position);
    void RemoveSummons();
    void ReSummons();

    // The action of a trigger of type None.
    virtual bool OnTrigger(When when, MonsterController* source, MonsterController* target,
                           const engine::Vector3& pos);

    // Fires one trigger kind on the abilities of source: nothing without a
    // source, or for a dead one unless the kind is OnDead. Every slot's
    // ability is asked, by descending priority, last slot first among equals.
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
    // Least form: the setting's start value; its dependence curves come with the abilities.
    static void ApplyActiveAbilityWillHit(const BulletSetting& setting, MonsterController* src,
                                          MonsterController* dst, const FiringParam* param, float& fix, float& per);
    // The on-hit actions of one effect; true when any applied. Least form:
    // recovery, buffs, knock-back parts and spatters; summons, dropped
    // bullets, power drain, steal-heal and skills come with the abilities.
    static bool ApplyActiveAbility(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                                   const FiringParam* param, const engine::Vector3& intersection,
                                   int32_t damageToke, float& force, bool& active,
                                   std::vector<const BulletSetting::Spatter*>& spatters);

    // Adds the ability to the owner's object: the class the setting names in
    // `custom` (it must be an Ability), else a plain Ability; none when the
    // component cannot be made.
    static Ability* CreateAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, AbilityQuality quality,
                                  MonsterController* owner);

protected:
    // This ability's triggers for one kind (the dispatcher's entry point).
    virtual void OnPassive(MonsterController* source, MonsterController* target, When when, bool force,
                           const engine::Vector3& pos);

private:
    void ShowStatusEffect();
    void HideEffect(const engine::Ref<engine::GameObject>& shown);
    void ListenStatus(bool on);
    std::shared_ptr<Effect> config_;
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
