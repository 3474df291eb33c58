#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game {

class Monster;
class LotterySetting;
class MonsterLotterySetting;
namespace Settings {
class AbilitySetting;
class SkillSetting;
}

// The summon recipe that abilities, skills and other settings hand to a
// summoning actor (MonsterController::SummonInfo). One recipe object is shared
// by every monster it summoned.
class SummonInfo {
public:
    // How CopySummons repeats the recipe.
    ENGINE_ENUM(CopyType, int32_t, Names,
        Enable = 0,  // once per recipe
        Disable = 1,  // never
        EnableRepeat = 2,  // once per living summon of the recipe
    );

    SummonInfo() = default;
    explicit SummonInfo(AssetRef<MonsterLotterySetting> lottery) : monLottery(std::move(lottery)) {}

    // Member-wise copy: lists and assets stay shared.
    std::shared_ptr<SummonInfo> Clone() const { return std::make_shared<SummonInfo>(*this); }

    std::vector<engine::Ref<Monster>> monsters;  // already built monsters; filled by code, never stored
    AssetRef<LotterySetting> lottery;
    AssetRef<MonsterLotterySetting> monLottery;
    std::vector<MonsterControllerTypes::Type> types;  // mirror mode: one copy per entry, of that rank
    engine::Ref<Monster> mirror;  // none = the summoner's mirror model; never stored
    bool queue = false;
    bool depand = false;
    bool persist = false;
    bool ignoreBullets = false;
    bool harder = false;
    bool mirUseIdleMonster = false;
    bool inheritCurrentHealth = false;
    bool inheritHalfedHealthMultiplier = false;
    bool inheritSummerDamage = false;
    bool usePlayerDefaultAttackSpeed = false;
    bool consumeSummonerBullet = false;
    bool attackForSummoner = false;
    bool protectOfSummoner = false;
    bool summonAtTarget = false;
    bool attackWithSummonerBulletEffect = false;
    bool triggerOtherSummonsShoot = false;
    bool displayHealthBar = false;
    CopyType copyType = CopyType::Enable;
    bool disappearAfterSkillUsed = false;
    int32_t attackWithSummonerCooldown = -1;  // below 0: no joint attack
    float distance = 0.0f;  // > 0 on a circle, 0 at the point, < 0 at random free places
    int32_t health = 0;  // per mille
    int32_t damage = 0;  // per mille
    float attackSpeed = 0.0f;
    float moveSpeed = 0.0f;
    float duration = 0.0f;  // seconds; 0 or less = unlimited
    int32_t rooms = 0;
    float appear = 0.0f;
    float dmgfOffset = 0.0f;
    bool clearAllDrops = false;
    AssetRef<Settings::AbilitySetting> ability;
    MonsterControllerTypes::AbilityQuality quality = MonsterControllerTypes::AbilityQuality::Bad;
    BehaviorTreeRef behavior;
    AssetRef<Settings::SkillSetting> onEnterSkill;
    AssetRef<Settings::SkillSetting> onExitSkill;
    AssetRef<Settings::SkillSetting> onCauseDamageSkill;
    AssetRef<Settings::SkillSetting> onImmuneDamageSkill;
    AssetRef<Settings::SkillSetting> onDamagedSkill;
    AssetRef<Settings::SkillSetting> onKilledSkill;

    template <class V>
    void Fields(V& v) {
        v("lottery", lottery);
        v("monLottery", monLottery);
        v("types", types);
        v("queue", queue);
        v("depand", depand);
        v("persist", persist);
        v("ignoreBullets", ignoreBullets);
        v("harder", harder);
        v("mirUseIdleMonster", mirUseIdleMonster);
        v("inheritCurrentHealth", inheritCurrentHealth);
        v("inheritHalfedHealthMultiplier", inheritHalfedHealthMultiplier);
        v("inheritSummerDamage", inheritSummerDamage);
        v("usePlayerDefaultAttackSpeed", usePlayerDefaultAttackSpeed);
        v("consumeSummonerBullet", consumeSummonerBullet);
        v("attackForSummoner", attackForSummoner);
        v("protectOfSummoner", protectOfSummoner);
        v("summonAtTarget", summonAtTarget);
        v("attackWithSummonerBulletEffect", attackWithSummonerBulletEffect);
        v("triggerOtherSummonsShoot", triggerOtherSummonsShoot);
        v("displayHealthBar", displayHealthBar);
        v("copyType", copyType);
        v("disappearAfterSkillUsed", disappearAfterSkillUsed);
        v("attackWithSummonerCooldown", attackWithSummonerCooldown);
        v("distance", distance);
        v("health", health);
        v("damage", damage);
        v("attackSpeed", attackSpeed);
        v("moveSpeed", moveSpeed);
        v("duration", duration);
        v("rooms", rooms);
        v("appear", appear);
        v("dmgfOffset", dmgfOffset);
        v("clearAllDrops", clearAllDrops);
        v("ability", ability);
        v("quality", quality);
        v("behavior", behavior);
        v("onEnterSkill", onEnterSkill);
        v("onExitSkill", onExitSkill);
        v("onCauseDamageSkill", onCauseDamageSkill);
        v("onImmuneDamageSkill", onImmuneDamageSkill);
        v("onDamagedSkill", onDamagedSkill);
        v("onKilledSkill", onKilledSkill);
    }
};

} // namespace game
