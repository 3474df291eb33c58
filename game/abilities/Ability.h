#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/actors/MonsterControllerTypes.h"
#include "game/projectiles/MainBulletTypes.h"
#include "game/settings/AbilitySetting.h"

namespace game {

class MonsterController;

// One ability an actor holds: a component on the actor's object, with the
// setting it plays and the quality it plays it at.
class Ability : public engine::Component {
public:
    using When = Settings::AbilitySetting::Effect::Trigger::When;
    using AbilityQuality = MonsterControllerTypes::AbilityQuality;

    std::shared_ptr<Settings::AbilitySetting> setting;
    AbilityQuality quality = AbilityQuality::Bad;
    engine::Ref<MonsterController> source;  // the owning actor
    bool isenabled = true;
    float lastused = -1.0f;  // game time of the last use; negative while no cooldown runs
    bool inStatus = false;

    // Joins (and leaves) its actor's list, so triggers never search by type.
    void Awake() override;
    void OnDestroy() override;

    // The setting's record at this quality, looked up once; none (logged) when missing.
    const Settings::AbilitySetting::Effect* config();
    static std::shared_ptr<Settings::AbilitySetting::Effect> GetConfig(const Settings::AbilitySetting* setting,
                                                                      AbilityQuality quality);
    virtual float GetCooldown();
    // Stores the time of the last use; -1 marks no cooldown running.
    void SetLastused(float time) { lastused = time; }
    // The reaction to the cooldown's end; the status rules of ability kinds
    // hook in here.
    virtual void OnAvailable() {}
    virtual bool ContainsTag(const std::string& key);
    // Hands this ability's summon over for the player's fighting monster; the
    // summoning abilities answer, every other ability refuses.
    virtual bool ExchangeSummonOfAbilityWithPlayer(MonsterController* /*summon*/, MonsterController* /*player*/) {
        return false;
    }
    virtual int32_t GetTag(const std::string& key);

    // Fires one trigger kind on the abilities of source: nothing without a
    // source, or for a dead one unless the kind is OnDead. Every enabled
    // ability reacts, in order of its configuration's priority.
    static void ApplyPassiveAbilities(MonsterController* source, MonsterController* target, When when,
                                      bool force = false, const engine::Vector3& pos = engine::Vector3());
    // One ability's reaction to one trigger kind; nothing without the ability.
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
    // This ability's reaction to a trigger kind.
    virtual void OnPassive(MonsterController* source, MonsterController* target, When when, bool force,
                           const engine::Vector3& pos);

private:
    std::shared_ptr<Settings::AbilitySetting::Effect> config_;
    bool configLooked_ = false;
};

} // namespace game
