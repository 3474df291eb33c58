/*
 * Holds a player's saved state as plain members with defaults, grouped into one object tree under
 * UserData. Each class hands its members to a visitor through Fields, by name and mutable
 * reference, so one listing can serve both writing and reading. Nested objects are passed whole
 * and list their own members in the same way. Nothing here checks or links values; that is left to
 * the code that uses them.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/CollectData.h"
#include "game/data/ConfigDataTypes.h"
#include "game/data/GameData.h"
#include "game/data/MonsterData.h"
#include "game/data/TaskData.h"

namespace game {

// The user's settings.
class ConfigData : public ConfigDataTypes {
public:
    int32_t filterColorA = 0;
    int32_t filterColorB = 0;
    int32_t filterType = 0;
    // Both switches start false, so a fresh ConfigData has music and sound off until something
    // sets them.
    bool music = false;
    bool sound = false;
    // The save text writes enumerations by name, so renaming an enumerator changes the format. The
    // filter mask below is a plain number, so there the bit positions are the format.
    LabSortType labSortType = LabSortType::Default;
    int32_t labFilterTypeMaskBit = 0;  // an OR of LabFilterType bits
    bool fixMovementJoystick = false;
    bool independentInteractiveButton = false;

    // A member left out of this list never reaches the visitor and so is not saved. The order of
    // the calls is the order in the file.
    template <class V>
    void Fields(V& v) {
        v("filterColorA", filterColorA);
        v("filterColorB", filterColorB);
        v("filterType", filterType);
        v("music", music);
        v("sound", sound);
        v("labSortType", labSortType);
        v("labFilterTypeMaskBit", labFilterTypeMaskBit);
        v("fixMovementJoystick", fixMovementJoystick);
        v("independentInteractiveButton", independentInteractiveButton);
    }
};

// The staged egg lotteries; the last entry is the one in progress.
class LotteryData {
public:
    struct Lottery {
        struct Stage {
            // Held by value, so a stage owns its monster, independent of the ones in
            // UserData::monster.
            MonsterData::Monster monster;
            std::vector<int32_t> values;

            template <class V>
            void Fields(V& v) {
                v("monster", monster);
                v("values", values);
            }
        };

        int32_t eggidx = 0;
        std::string group;
        std::vector<Stage> stages;
        std::vector<std::vector<int32_t>> pools;
        std::vector<int32_t> weights;
        std::vector<int32_t> times;
        std::vector<int32_t> formulasResetOnStageMax;

        template <class V>
        void Fields(V& v) {
            v("eggidx", eggidx);
            v("group", group);
            v("stages", stages);
            v("pools", pools);
            v("weights", weights);
            v("times", times);
            v("formulasResetOnStageMax", formulasResetOnStageMax);
        }
    };

    // Order carries meaning: appending makes the new lottery the current one, so this list must
    // not be sorted. It can be empty, so check before taking the last entry.
    std::vector<Lottery> lotterys;

    template <class V>
    void Fields(V& v) {
        v("lotterys", lotterys);
    }
};

// The simulated-battle mode and its run slot.
class SimulateBattleData {
public:
    int32_t bestScore = 0;
    int32_t lastGenFactorsTime = 0;
    bool hasGotTodayReward = false;
    std::vector<std::vector<int32_t>> allFactors;
    std::vector<int32_t> todayRewardedFactors;
    // These are numbers, while UserData::lockedAbilities holds strings; the two lists can't be
    // compared or copied directly.
    std::vector<int32_t> lockAbilities;
    // A full run slot of its own, separate from UserData::game, so a simulated run and a normal
    // run can be saved side by side.
    GameData game;

    template <class V>
    void Fields(V& v) {
        v("bestScore", bestScore);
        v("lastGenFactorsTime", lastGenFactorsTime);
        v("hasGotTodayReward", hasGotTodayReward);
        v("allFactors", allFactors);
        v("todayRewardedFactors", todayRewardedFactors);
        v("lockAbilities", lockAbilities);
        v("game", game);
    }
};

// The lucky wheel.
class TurntableGameData {
public:
    // The counter and its reset time are saved together but nothing here ties them: whoever resets
    // the count must also update the time.
    int32_t todayPlayTimes = 0;
    int32_t lastResetTime = 0;

    template <class V>
    void Fields(V& v) {
        v("todayPlayTimes", todayPlayTimes);
        v("lastResetTime", lastResetTime);
    }
};

// The whole persistent state of one player: the root of the save file.
// Fields keep their names, types and places; new ones go at the end.
class UserData {
public:
    // These member names are also the keys in the save file, so renaming one in Fields changes the
    // format.
    struct Elements {
        int32_t h = 0;
        int32_t o = 0;
        int32_t ai = 0;

        template <class V>
        void Fields(V& v) {
            v("h", h);
            v("o", o);
            v("ai", ai);
        }
    };

    struct Blesses {
        // Species 39 is entry 38. The list starts empty, so a species may have no entry yet; check
        // the size before indexing.
        std::vector<int32_t> monsters;  // entry i: blessings of species i + 1

        template <class V>
        void Fields(V& v) {
            v("monsters", monsters);
        }
    };

    std::string uuid;
    std::string username;
    int32_t loginTimes = 0;
    bool noads = false;
    int32_t medal = 0;
    int32_t gene = 0;  // guarded by the integrity checksum
    Elements elements;
    Blesses blesses;
    // From here on, numbers and time marks are 32-bit and start at 0, which is also what fresh
    // data holds before an event first happens.
    int32_t seed = 0;
    int32_t rank = 0;
    int32_t streaks = 0;
    int32_t medalEggTimes = 0;
    int32_t lastGetMedalEggTime = 0;
    int32_t lastGetFreeEggTime = 0;
    int32_t lastClearRewardGeneTime = 0;
    int32_t lastMonsterGrowTime = 0;
    int32_t lastSummarizeSleepTime = 0;
    int32_t lastUpdateDailyTaskTime = 0;
    std::vector<int32_t> todayDailyTasks;
    std::vector<std::string> lockedAbilities;
    std::vector<int32_t> lastDailyGeneTime;
    std::vector<std::string> redeemCodeUsed;
    std::vector<int32_t> sevenDayRewardReceived;
    int32_t lastAdTime = 0;
    int32_t lastUpdateTime = 0;
    int32_t accountCreateTime = 0;
    int32_t version = 0;
    MonsterData monster;
    CollectData collect;
    // Two separate stores of the same type. A TaskSystem works on whichever one its data source
    // returns, so writing to one never shows up in the other.
    TaskData task;
    TaskData dailyTask;
    GameData game;
    LotteryData lottery;
    SimulateBattleData simulate;
    ConfigData config;
    TurntableGameData turntableGameData;
    // Transaction ids of the purchases already paid out, so no delivery pays
    // twice; saved before the store is told the purchase is complete.
    std::vector<std::string> purchaseLedger;

    template <class V>
    void Fields(V& v) {
        // The string is the key in the file and the member is where the value lives. Keep both
        // lists in the same order when adding a field, as the format follows declaration order.
        v("uuid", uuid);
        v("username", username);
        v("loginTimes", loginTimes);
        v("noads", noads);
        v("medal", medal);
        v("gene", gene);
        v("elements", elements);
        v("blesses", blesses);
        v("seed", seed);
        v("rank", rank);
        v("streaks", streaks);
        v("medalEggTimes", medalEggTimes);
        v("lastGetMedalEggTime", lastGetMedalEggTime);
        v("lastGetFreeEggTime", lastGetFreeEggTime);
        v("lastClearRewardGeneTime", lastClearRewardGeneTime);
        v("lastMonsterGrowTime", lastMonsterGrowTime);
        v("lastSummarizeSleepTime", lastSummarizeSleepTime);
        v("lastUpdateDailyTaskTime", lastUpdateDailyTaskTime);
        v("todayDailyTasks", todayDailyTasks);
        v("lockedAbilities", lockedAbilities);
        v("lastDailyGeneTime", lastDailyGeneTime);
        v("redeemCodeUsed", redeemCodeUsed);
        v("sevenDayRewardReceived", sevenDayRewardReceived);
        v("lastAdTime", lastAdTime);
        v("lastUpdateTime", lastUpdateTime);
        v("accountCreateTime", accountCreateTime);
        v("version", version);
        v("monster", monster);
        v("collect", collect);
        v("task", task);
        v("dailyTask", dailyTask);
        v("game", game);
        v("lottery", lottery);
        v("simulate", simulate);
        v("config", config);
        v("turntableGameData", turntableGameData);
        v("purchaseLedger", purchaseLedger);
    }
};

} // namespace game
