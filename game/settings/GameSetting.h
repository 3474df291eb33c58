#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/AbilitySetting.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSettingActor.h"
#include "game/settings/GameSettingLevel.h"
#include "game/settings/GameSettingShop.h"
#include "game/settings/GameSettingShared.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillSetting.h"
#include "game/settings/VoxelSetting.h"

namespace game {

// The root settings asset at "Settings/GameSetting". Every value of the game's
// tuning is authored here or in the assets it reaches; code reads it through
// instance() and never changes it. Species are identified by their index in
// monsterMap plus one (0 is none), abilities and skills by their index in
// abilityMap and skillMap.
class GameSetting : public engine::Asset,
                    public GameSettingActorTypes,
                    public GameSettingLevelTypes,
                    public GameSettingShopTypes,
                    public GameSettingSharedTypes {
public:
    static constexpr const char* kResourcePath = "Settings/GameSetting";

    // The root asset: loaded on first use, and again whenever the kept
    // reference has been dropped; none when the resource is missing or is not
    // a GameSetting (nothing is kept then, and the failure is logged).
    static std::shared_ptr<GameSetting> instance();
    // Drops the kept reference, so that the next instance() loads again.
    static void ResetInstance();

    // The species template of id (index + 1); none for 0 or an id past the map.
    std::shared_ptr<engine::Template> GetMonsterTemplate(int id) const;
    // The species id of a template of monsterMap, or 0.
    int GetMonsterId(const engine::Template* monster) const;
    // The ability or skill at index, or none.
    std::shared_ptr<Settings::AbilitySetting> GetAbility(int index) const;
    std::shared_ptr<Settings::SkillSetting> GetSkill(int index) const;
    // The index of an ability or skill in its map, or -1.
    int GetAbilityIndex(const Settings::AbilitySetting* ability) const;
    int GetSkillIndex(const Settings::SkillSetting* skill) const;
    // The saved id of an ability or skill (index + 1), or 0 for none or one outside its map.
    int32_t GetAbilityId(const Settings::AbilitySetting* ability) const { return GetAbilityIndex(ability) + 1; }
    int32_t GetSkillId(const Settings::SkillSetting* skill) const { return GetSkillIndex(skill) + 1; }

    // The level setting of a run mode: 0 the tutorial's, 2 the simulated
    // battle's, any other the normal run's.
    const LevelSetting& GetLevelSetting(int32_t mode) const;

    // Checks across the maps once every field is read.
    void OnAfterRead(engine::JsonReader& reader);

    int32_t designWidth = 0;  // design resolution, read when the camera starts
    int32_t designHeight = 0;
    int32_t floorWidth = 0;  // floor grid in cells
    int32_t floorHeight = 0;
    int32_t roomWidth = 0;  // one room in cells of 10 world units
    int32_t roomHeight = 0;
    int32_t learnAbilityCoin = 0;
    int32_t learnSkillCoin = 0;
    int32_t learnCustomAbilityCoin = 0;
    int32_t talkCoin = 0;
    int32_t maxBulletCount = 0;  // upper bound of loaded bullets of any actor
    int32_t maxAbilityCount = 0;  // visible ability slots
    int32_t maxAbilityQuality = 0;
    int32_t summonConsumeBulletMod = 0;
    float talkTime = 0.0f;
    float talkPendingTime = 0.0f;
    float talkFailureForce = 0.0f;
    float deadWaitTime = 0.0f;  // seconds from death to body removal
    float deadVelocity = 0.0f;
    float bulletRecoverInterval = 0.0f;  // reload interval in seconds
    float defendDuration = 0.0f;
    float defendDistance = 0.0f;
    Curve defendCurve;
    Curve playerDefendForceCurve;
    TemplateRef defendRocksHoldAttack;
    float skillNearbyDistance = 0.0f;
    float playerMass = 0.0f;
    float playerColliderRadius = 0.0f;
    float playerDefenseCooldown = 0.0f;
    float enemyColliderRadius = 0.0f;
    float neutralColliderRadius = 0.0f;
    float globalSoftStandStillFactor = 0.0f;
    float globalHardStandStillFactor = 0.0f;
    Curve standStillCurve;
    float minTimeStandStill = 0.0f;  // shorter freezes are dropped
    int32_t startBulletCount = 0;
    float globalShootMovePunish = 0.0f;
    int32_t changeSkinColorGeneCost = 0;
    int32_t freeEggMedalCost = 0;
    int32_t colorfulEggGeneCost = 0;
    int32_t colorfulEggMedalCost = 0;
    float globalNoActTime = 0.0f;
    float globalNoMovTime = 0.0f;
    float globalNoAtkTime = 0.0f;
    float globalNoAtkOrBeAtkTime = 0.0f;
    float globalCtAtkTime = 0.0f;
    std::vector<int32_t> newAbsDisProb;  // per mille
    AttSetting attSetting;
    PP ppSetting;
    SummonSetting summonSetting;
    std::vector<MonTypeSetting> monTypeSetting;  // indexed by MonsterController::Type
    std::vector<MonQuaSetting> monQuaSetting;
    std::vector<MonVarSetting> monVarSetting;
    MonBulletSetting monBulletSetting;
    MonResonanceSetting monResonanceSetting;
    CiphertextSetting ciphertextSetting;
    std::shared_ptr<TakeInSetting> takeInSetting;
    Color neutralColor;
    Color helpColor;
    Color harmColor;
    std::vector<Color> monColors;
    Curve rewardMedalCurve;
    Curve reviveMedalCurve;
    AbDesSetting abDesSetting;
    UISetting uiSetting;
    LevelSetting levelSetting;
    LevelSetting guideLevelSetting;
    LevelSetting simulatorLevelSetting;
    MonsterRank monsterRank;
    EggSetting eggSetting;
    PurchaseSetting purchaseSetting;
    ElementSetting elementSetting;
    std::shared_ptr<SimulateBattleConfig> simulateBattleSetting;
    SpecialWebLinks specialWebLinks;
    SpecialSortingOrders specialSortingOrders;
    SpecialEffects specialEffects;
    SpecialMaterials specialMaterials;
    SpecialAbilities specialAbilities;
    SpecialSkills specialSkills;
    SpecialIcons specialIcons;
    SpecialLotterys specialLotterys;
    SpecialBehaviors specialBehaviors;
    SpecialSummons specialSummons;
    Managers managers;
    Feedback feedback;
    Redeem redeem;
    std::vector<TemplateRef> emotions;  // indexed by emotion id
    std::vector<TemplateRef> monsterMap;  // species id = index + 1
    std::vector<AssetRef<Settings::AbilitySetting>> abilityMap;
    std::vector<AssetRef<Settings::SkillSetting>> skillMap;
    // The save file's cipher key (the feedback code has its own): 32 letters and
    // digits, the same for every installation so every file stays readable.
    std::string saveCipherKey;

    template <class V>
    void Fields(V& v) {
        v("designWidth", designWidth);
        v("designHeight", designHeight);
        v("floorWidth", floorWidth);
        v("floorHeight", floorHeight);
        v("roomWidth", roomWidth);
        v("roomHeight", roomHeight);
        v("learnAbilityCoin", learnAbilityCoin);
        v("learnSkillCoin", learnSkillCoin);
        v("learnCustomAbilityCoin", learnCustomAbilityCoin);
        v("talkCoin", talkCoin);
        v("maxBulletCount", maxBulletCount);
        v("maxAbilityCount", maxAbilityCount);
        v("maxAbilityQuality", maxAbilityQuality);
        v("summonConsumeBulletMod", summonConsumeBulletMod);
        v("talkTime", talkTime);
        v("talkPendingTime", talkPendingTime);
        v("talkFailureForce", talkFailureForce);
        v("deadWaitTime", deadWaitTime);
        v("deadVelocity", deadVelocity);
        v("bulletRecoverInterval", bulletRecoverInterval);
        v("defendDuration", defendDuration);
        v("defendDistance", defendDistance);
        v("defendCurve", defendCurve);
        v("playerDefendForceCurve", playerDefendForceCurve);
        v("defendRocksHoldAttack", defendRocksHoldAttack);
        v("skillNearbyDistance", skillNearbyDistance);
        v("playerMass", playerMass);
        v("playerColliderRadius", playerColliderRadius);
        v("playerDefenseCooldown", playerDefenseCooldown);
        v("enemyColliderRadius", enemyColliderRadius);
        v("neutralColliderRadius", neutralColliderRadius);
        v("globalSoftStandStillFactor", globalSoftStandStillFactor);
        v("globalHardStandStillFactor", globalHardStandStillFactor);
        v("standStillCurve", standStillCurve);
        v("minTimeStandStill", minTimeStandStill);
        v("startBulletCount", startBulletCount);
        v("globalShootMovePunish", globalShootMovePunish);
        v("changeSkinColorGeneCost", changeSkinColorGeneCost);
        v("freeEggMedalCost", freeEggMedalCost);
        v("colorfulEggGeneCost", colorfulEggGeneCost);
        v("colorfulEggMedalCost", colorfulEggMedalCost);
        v("globalNoActTime", globalNoActTime);
        v("globalNoMovTime", globalNoMovTime);
        v("globalNoAtkTime", globalNoAtkTime);
        v("globalNoAtkOrBeAtkTime", globalNoAtkOrBeAtkTime);
        v("globalCtAtkTime", globalCtAtkTime);
        v("newAbsDisProb", newAbsDisProb);
        v("attSetting", attSetting);
        v("ppSetting", ppSetting);
        v("summonSetting", summonSetting);
        v("monTypeSetting", monTypeSetting);
        v("monQuaSetting", monQuaSetting);
        v("monVarSetting", monVarSetting);
        v("monBulletSetting", monBulletSetting);
        v("monResonanceSetting", monResonanceSetting);
        v("ciphertextSetting", ciphertextSetting);
        v("takeInSetting", takeInSetting);
        v("neutralColor", neutralColor);
        v("helpColor", helpColor);
        v("harmColor", harmColor);
        v("monColors", monColors);
        v("rewardMedalCurve", rewardMedalCurve);
        v("reviveMedalCurve", reviveMedalCurve);
        v("abDesSetting", abDesSetting);
        v("uiSetting", uiSetting);
        v("levelSetting", levelSetting);
        v("guideLevelSetting", guideLevelSetting);
        v("simulatorLevelSetting", simulatorLevelSetting);
        v("monsterRank", monsterRank);
        v("eggSetting", eggSetting);
        v("purchaseSetting", purchaseSetting);
        v("elementSetting", elementSetting);
        v("simulateBattleSetting", simulateBattleSetting);
        v("specialWebLinks", specialWebLinks);
        v("specialSortingOrders", specialSortingOrders);
        v("specialEffects", specialEffects);
        v("specialMaterials", specialMaterials);
        v("specialAbilities", specialAbilities);
        v("specialSkills", specialSkills);
        v("specialIcons", specialIcons);
        v("specialLotterys", specialLotterys);
        v("specialBehaviors", specialBehaviors);
        v("specialSummons", specialSummons);
        v("managers", managers);
        v("feedback", feedback);
        v("redeem", redeem);
        v("emotions", emotions);
        v("monsterMap", monsterMap);
        v("abilityMap", abilityMap);
        v("skillMap", skillMap);
        v("saveCipherKey", saveCipherKey);
    }
};

} // namespace game
