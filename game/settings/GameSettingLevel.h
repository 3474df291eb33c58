/*
 * Holds the records that describe the levels of a run. A LevelSetting lists one LevelSelect per
 * level, each LevelSelect offers levels with probabilities, and a Level brings its ranks, boss and
 * room templates. Fields passes the members of a record to a visitor, so a new member must be
 * listed there to be read. Level::Rank and Select add an OnAfterRead that reports missing
 * references and is meaningful only after their members are filled. The player's own ranks are a
 * separate table at the end.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game {

// Both classes appear here only as arguments of AssetRef, so their full headers are left to the
// code that looks inside them.
class FloorSetting;
class MonsterLotterySetting;

// The level records of GameSetting, which derives from this: levels reach
// floors, floors reach room lotteries.
struct GameSettingLevelTypes {
    struct Level {
        // One room kind of a level with its templates.
        struct Room {
            // The room kind of a floor cell.
            ENGINE_ENUM(Type, int32_t, Names,
                None = 0,
                UpStair = 1,
                DownStair = 2,
                Fight = 3,
                Boss = 4,
                Grow = 5,
                Luck = 6,
                Shop = 7,
                Challenge = 8,
                Skill = 9,
                Meet = 10,
                Hidden = 11,
                Polluted = 12,
            );

            std::string name;
            // Stays None until the data sets it, so a row without a type does not pass for a real
            // room kind.
            Type type = Type::None;
            std::vector<TemplateRef> templates;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("type", type);
                v("templates", templates);
            }
        };

        // The floors of one rank, one floor setting per floor.
        struct Rank {
            // The position in the list stands for the floor, counted from zero.
            std::vector<AssetRef<FloorSetting>> floors;

            // Before Fields has filled the list this would find no entries and report nothing.
            void OnAfterRead(engine::JsonReader& reader);

            template <class V>
            void Fields(V& v) {
                v("floors", floors);
            }
        };

        struct Boss {
            // A boss (species id and colour variation) the level never offers.
            struct DisableBoss {
                // GameSetting::OnAfterRead tests this against monsterMap: with 40 species, 40
                // passes and 41 is reported. The default 0 passes too, as the id of no species.
                int32_t id = 0;
                // The key in Fields has the same spelling, so changing that string means changing
                // the data with it.
                int32_t variantion = 0;

                template <class V>
                void Fields(V& v) {
                    v("id", id);
                    v("variantion", variantion);
                }
            };

            std::vector<float> interferenceSpawnTime;  // seconds between interference spawns
            AssetRef<MonsterLotterySetting> interference;
            // An entry can be null, and the check in GameSetting skips such entries.
            std::vector<std::shared_ptr<DisableBoss>> disabledBosses;

            template <class V>
            void Fields(V& v) {
                v("interferenceSpawnTime", interferenceSpawnTime);
                v("interference", interference);
                v("disabledBosses", disabledBosses);
            }
        };

        int32_t id = 0;
        std::string name;
        // Ranks are pointers and may be null, unlike the rooms below, which are held by value.
        std::vector<std::shared_ptr<Rank>> ranks;
        // Null when the level has no boss record, so it must be tested before use.
        std::shared_ptr<Boss> boss;
        std::vector<Room> rooms;  // room templates per room kind

        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("name", name);
            v("ranks", ranks);
            v("boss", boss);
            v("rooms", rooms);
        }
    };

    // The choice of one level of a run, by probability.
    struct LevelSelect {
        struct Select {
            // The record does not fix the scale of this number, and OnAfterRead below checks only
            // the level.
            int32_t probability = 0;
            // Required, unlike the boss of a level. A null is reported but the entry is not
            // removed, so later code still has to test it.
            std::shared_ptr<Level> level;

            void OnAfterRead(engine::JsonReader& reader);

            template <class V>
            void Fields(V& v) {
                v("probability", probability);
                v("level", level);
            }
        };

        std::vector<std::shared_ptr<Select>> selects;

        template <class V>
        void Fields(V& v) {
            v("selects", selects);
        }
    };

    // Level curves and level selection of one kind of run.
    struct LevelSetting {
        // GetLevelSetting hands out one LevelSetting as a whole, so a curve missing from the
        // tutorial's setting is not filled in from the normal run's.
        Curve healthCurve;
        Curve damageCurve;
        Curve attackSpeedCurve;
        Curve moveSpeedCurve;
        Curve cooldownCurve;
        Curve dropBulletCurve;
        Curve pollutedEntranceOpenRequireCurve;
        // GameSetting has a curve of the same name at its top level, as it does for
        // reviveMedalCurve. They are separate values, so editing one leaves the other as it was.
        Curve rewardMedalCurve;
        Curve rewardElementHCurve;
        Curve rewardElementOCurve;
        Curve rewardLoyaltyCurve;
        Curve rewardChallengeCurve;
        Curve reviveMedalCurve;
        Curve growMonCountCurve;
        Curve growAbsCountCurve;
        std::vector<int32_t> baseVariationBonus;
        int32_t baseTradePriceBonus = 0;
        // The default 0 allows none, so a setting that permits checkpoints must say so in the
        // data.
        int32_t saveTimes = 0;  // checkpoints allowed per run
        int32_t reviveTimes = 0;  // revives allowed per run
        // The position is the level's place in the run, so reordering the entries reorders the
        // levels. An entry can be null, and the check in GameSetting passes over it.
        std::vector<std::shared_ptr<LevelSelect>> levels;  // one per level of a run

        template <class V>
        void Fields(V& v) {
            v("healthCurve", healthCurve);
            v("damageCurve", damageCurve);
            v("attackSpeedCurve", attackSpeedCurve);
            v("moveSpeedCurve", moveSpeedCurve);
            v("cooldownCurve", cooldownCurve);
            v("dropBulletCurve", dropBulletCurve);
            v("pollutedEntranceOpenRequireCurve", pollutedEntranceOpenRequireCurve);
            v("rewardMedalCurve", rewardMedalCurve);
            v("rewardElementHCurve", rewardElementHCurve);
            v("rewardElementOCurve", rewardElementOCurve);
            v("rewardLoyaltyCurve", rewardLoyaltyCurve);
            v("rewardChallengeCurve", rewardChallengeCurve);
            v("reviveMedalCurve", reviveMedalCurve);
            v("growMonCountCurve", growMonCountCurve);
            v("growAbsCountCurve", growAbsCountCurve);
            v("baseVariationBonus", baseVariationBonus);
            v("baseTradePriceBonus", baseTradePriceBonus);
            v("saveTimes", saveTimes);
            v("reviveTimes", reviveTimes);
            v("levels", levels);
        }
    };

    // Titles and rules of the player's rank.
    struct MonsterRank {
        // Not the same type as Level::Rank, which lists floors; outside this struct the two need
        // their outer names.
        struct Rank {
            std::string title;
            int32_t levelUpWinTimes = 0;
            int32_t levelDownLoseTimes = 0;
            int32_t dailyClearRewardGenes = 0;
            int32_t gameStartBulletCount = 0;

            template <class V>
            void Fields(V& v) {
                v("title", title);
                v("levelUpWinTimes", levelUpWinTimes);
                v("levelDownLoseTimes", levelDownLoseTimes);
                v("dailyClearRewardGenes", dailyClearRewardGenes);
                v("gameStartBulletCount", gameStartBulletCount);
            }
        };

        // The rows carry no id, so a stored rank number would depend on their order.
        std::vector<Rank> ranks;

        template <class V>
        void Fields(V& v) {
            v("ranks", ranks);
        }
    };
};

} // namespace game
