/*
 * Holds the configuration records of the game model together with their default values. Each
 * record lists its members in a Fields template, which hands every key and member to a visitor, so
 * one declaration serves whichever visitor is passed in. Nested records have their own Fields, and
 * rewards extend a shared base record. Only the simulated battle adds a check of its own after
 * reading.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/MonsterTypes.h"
#include "game/data/GameDataTypes.h"
#include "game/data/TaskSystemTypes.h"
#include "game/settings/SettingRefs.h"

namespace game {

class MonsterLotterySetting;
namespace Settings {
class AbilitySetting;
}

// The game-model configuration records: one instance each, created with these
// defaults and kept by the model registry (GameModel on the run controller,
// the others on the data manager); SimulateBattleConfig is the field
// GameSetting.simulateBattleSetting.

struct GameModel {
    // The chance of a ghost after an enemy's death.
    struct GhostRevive {
        // Zero by default, so a record without this key gives no chance of a ghost.
        int32_t probability = 0;  // per mille
        AssetRef<MonsterLotterySetting> ghost;

        template <class V>
        void Fields(V& v) {
            v("probability", probability);
            v("ghost", ghost);
        }
    };

    float bombFindDoorSqrDis = 5000.0f;  // squared distance under which an entrance counts as near
    float rollingStonePushThreshold = 2.0f;
    float rollingStonePushMinValue = 0.5f;  // a weaker push moves no rolling stone
    float spikeDamageInterval = 1.0f;  // seconds between spike hits
    // Null unless the data supplies it, so test it before use.
    std::shared_ptr<GhostRevive> ghostRevive;

    template <class V>
    void Fields(V& v) {
        v("bombFindDoorSqrDis", bombFindDoorSqrDis);
        v("rollingStonePushThreshold", rollingStonePushThreshold);
        v("rollingStonePushMinValue", rollingStonePushMinValue);
        v("spikeDamageInterval", spikeDamageInterval);
        v("ghostRevive", ghostRevive);
    }
};

// Settings for the intimacy between player and monster: its maximum, the bless steps, and two
// separate lists of heart upgrades.
struct MonsterBlessSetting {
    struct HeartTypeUpgrade {
        int32_t intimacy = 0;
        // Starts at Broken, so an entry that leaves the key out keeps that type.
        MonsterTypes::StartTypes::HeartType heartType = MonsterTypes::StartTypes::HeartType::Broken;
        std::string heartUpgradeDescription;

        template <class V>
        void Fields(V& v) {
            v("intimacy", intimacy);
            v("heartType", heartType);
            v("heartUpgradeDescription", heartUpgradeDescription);
        }
    };

    int32_t maxIntimacy = 1000;
    std::vector<int32_t> blessIntimacy = {10, 20, 40};
    Curve initialAttUpgradeCurve;
    std::vector<std::shared_ptr<HeartTypeUpgrade>> challengeHeartUpgrade;
    std::vector<std::shared_ptr<HeartTypeUpgrade>> kingHeartUpgrade;

    template <class V>
    void Fields(V& v) {
        v("maxIntimacy", maxIntimacy);
        v("blessIntimacy", blessIntimacy);
        v("initialAttUpgradeCurve", initialAttUpgradeCurve);
        v("challengeHeartUpgrade", challengeHeartUpgrade);
        v("kingHeartUpgrade", kingHeartUpgrade);
    }
};

struct SevenDaySignInSetting {
    // Adds one flag to the saved reward type, so a sign-in reward carries all the members of an
    // ordinary one.
    struct SevenDaySignInReward : GameDataTypes::SaveTypes::Reward {
        bool doubleable = false;

        template <class V>
        void Fields(V& v) {
            // This Fields hides the base's template of the same name, so the base must be called
            // explicitly; without the call the reward's own members would never reach the visitor.
            GameDataTypes::SaveTypes::Reward::Fields(v);
            v("doubleable", doubleable);
        }
    };

    // The settings check wants at least seven entries, none of them null.
    std::vector<std::shared_ptr<SevenDaySignInReward>> allRewards;

    template <class V>
    void Fields(V& v) {
        v("allRewards", allRewards);
    }
};

struct TurntableGameSetting {
    struct Reward : GameDataTypes::SaveTypes::Reward {
        float iconScale = 1.0f;

        template <class V>
        void Fields(V& v) {
            // As with the sign-in reward, the base members are visited first through an explicit
            // call.
            GameDataTypes::SaveTypes::Reward::Fields(v);
            v("iconScale", iconScale);
        }
    };

    // The spelling without a capital R matches the key below, which stored data depends on; the
    // sign-in's list is spelled differently.
    std::vector<std::shared_ptr<Reward>> allrewards;

    template <class V>
    void Fields(V& v) {
        v("allrewards", allrewards);
    }
};

// Three difficulties, each with its own task list and a single reward, which stays null until the
// data sets it.
struct DailyTaskSetting {
    std::vector<std::shared_ptr<TaskSystemTypes::Task>> easyTasks;
    std::vector<std::shared_ptr<TaskSystemTypes::Task>> normalTasks;
    std::vector<std::shared_ptr<TaskSystemTypes::Task>> hardTasks;
    std::shared_ptr<GameDataTypes::SaveTypes::Reward> easyReward;
    std::shared_ptr<GameDataTypes::SaveTypes::Reward> normalReward;
    std::shared_ptr<GameDataTypes::SaveTypes::Reward> hardReward;

    template <class V>
    void Fields(V& v) {
        v("easyTasks", easyTasks);
        v("normalTasks", normalTasks);
        v("hardTasks", hardTasks);
        v("easyReward", easyReward);
        v("normalReward", normalReward);
        v("hardReward", hardReward);
    }
};

// Simulated-battle factors and levels.
struct SimulateBattleConfig {
    struct PlanetFactor {
        std::string name;
        // A stack of 1 makes the factor unique, a larger one makes it stackable, and zero or less
        // takes it out of the offer. The settings check allows at most 1000.
        int32_t stack = 1;
        // An offered factor must be worth at least 1. At least one stackable factor worth exactly
        // 1 is needed as soon as there are levels.
        int32_t score = 1;
        std::vector<AssetRef<Settings::AbilitySetting>> ability;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("stack", stack);
            v("score", score);
            v("ability", ability);
        }
    };

    struct BattleLevel {
        // The default of 0 does not mark the end of the list, so the last level must state a
        // negative score explicitly.
        int32_t requireScore = 0;
        // May not exceed the number of offered factors with stack 1.
        int32_t uniqueFactorCount = 1;
        // Drawn from the stackable factors, less one worth 1 that is set aside for the start: 3
        // worth 1 and 4 worth more allow up to 6.
        int32_t otherFactorCount = 1;
        SpriteRef badge;

        template <class V>
        void Fields(V& v) {
            v("requireScore", requireScore);
            v("uniqueFactorCount", uniqueFactorCount);
            v("otherFactorCount", otherFactorCount);
            v("badge", badge);
        }
    };

    std::vector<std::shared_ptr<PlanetFactor>> factors;
    // Order matters, since levels are read by index and the last entry must be the terminal one.
    std::vector<std::shared_ptr<BattleLevel>> levels;
    std::vector<int32_t> dailyRewards;

    template <class V>
    void Fields(V& v) {
        v("factors", factors);
        v("levels", levels);
        v("dailyRewards", dailyRewards);
    }
    // The views read the entry at the reached level's index: a list must end
    // with its unreachable top entry (a negative requireScore).
    void OnAfterRead(engine::JsonReader& reader);
};

} // namespace game
