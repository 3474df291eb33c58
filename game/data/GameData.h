/*
 * Holds the state of one run as nested plain structs, each of which describes its stored form
 * through a Fields template. Fields hands a visitor the stored key and a reference to the member,
 * pair by pair, so a visitor that fills members and one that copies them out go through the same
 * list. Save nests the smaller structs by value, by list or by shared pointer, and its own Fields
 * leads the visitor to them. Once a Save has been read, OnAfterRead checks its place and holdings
 * against SaveBounds. GameData itself adds the list of saves and three flags that live outside the
 * run.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/settings/MonsterControllerTypes.h"
#include "game/data/GameDataTypes.h"
#include "game/data/MonsterData.h"
#include "game/data/TaskData.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/FloorSetting.h"

namespace game {

// One run slot of the save data: the run in progress and the slot's flags.
class GameData : public GameDataTypes {
public:
    // The whole state of one run, resumed and checkpointed. Fields marked
    // "null" start as none and read back as none from a file holding null.
    struct Save : SaveTypes {
        // A team member reduced to species and look. It carries no attributes; the full record
        // with them is MonsterData::Monster, which player and friend_ use.
        struct Monster {
            int32_t idx = 0;        // species id
            int32_t variation = 0;  // 0 is the base look

            // The strings are the stored keys. A member can be renamed freely while its string
            // stays, but with a changed string the key in files already written no longer matches.
            // The same holds for the other Fields lists here.
            template <class V>
            void Fields(V& v) {
                v("idx", idx);
                v("variation", variation);
            }
        };

        // An ability held in a slot, together with the task progress that belongs to it.
        struct Ability {
            // The constructor below suppresses the implicit default one, so it is asked for here;
            // without it an element could not be made first and filled through Fields afterwards.
            Ability() = default;
            // The pointer is taken by value and moved into the member, so the caller's own copy
            // keeps pointing at the same TaskData. Passing one pointer to two abilities makes them
            // share their progress.
            Ability(int32_t id, bool init, MonsterControllerTypes::LearnTrigger trigger, std::shared_ptr<TaskData> save)
                : id(id), init(init), trigger(trigger), save(std::move(save)) {}

            // Ability index 4 is stored as 5, so subtract one before indexing. The default 0
            // stands for no index.
            int32_t id = 0;  // ability index + 1
            bool init = false;
            MonsterControllerTypes::LearnTrigger trigger = MonsterControllerTypes::LearnTrigger::None;
            // Shared by a master ability and its clone; null when none.
            std::shared_ptr<TaskData> save;

            template <class V>
            void Fields(V& v) {
                v("id", id);
                v("init", init);
                v("trigger", trigger);
                v("save", save);
            }
        };

        // Held by value in Save, so having no skill shows as id 0 and not as null. Skill index 2
        // is stored as 3.
        struct Skill {
            int32_t id = 0;  // skill index + 1; 0 is no skill
            int32_t rooms = 0;
            bool consume = false;

            template <class V>
            void Fields(V& v) {
                v("id", id);
                v("rooms", rooms);
                v("consume", consume);
            }
        };

        // An index with a number. Save keeps these in a plain list, which does not itself stop two
        // entries from having the same idx.
        struct RunFactor {
            int32_t idx = 0;
            int32_t num = 0;

            template <class V>
            void Fields(V& v) {
                v("idx", idx);
                v("num", num);
            }
        };

        // Wraps a single list, which gives the stored form an object with a "configs" key around
        // the array. Flattening the struct would change the layout of the file.
        struct Ciphertexts {
            struct Config {
                bool interpreted = false;
                int32_t variation = 0;
                int32_t realorder = 0;
                std::vector<int32_t> ciphertexts;

                template <class V>
                void Fields(V& v) {
                    v("interpreted", interpreted);
                    v("variation", variation);
                    v("realorder", realorder);
                    v("ciphertexts", ciphertexts);
                }
            };

            std::vector<Config> configs;

            template <class V>
            void Fields(V& v) {
                v("configs", configs);
            }
        };

        // A new run fills all four; an old file may hold null for them.
        struct Pools {
            // An optional without a value means the pool was not filled, while an empty vector is
            // a filled pool with nothing in it. Test for a value before dereferencing, since old
            // files may hold null.
            std::optional<std::vector<int32_t>> monsters;
            std::optional<std::vector<int32_t>> abilities;
            std::optional<std::vector<int32_t>> newAbilities;
            std::optional<std::vector<int32_t>> lockedAbilities;

            template <class V>
            void Fields(V& v) {
                v("monsters", monsters);
                v("abilities", abilities);
                v("newAbilities", newAbilities);
                v("lockedAbilities", lockedAbilities);
            }
        };

        int32_t seed = 0;
        int32_t mode = 0;  // 0 tutorial, 1 normal, 2 simulated battle
        int32_t score = 0;
        std::string record;  // empty for ordinary runs
        // Copying a Save copies this pointer and not the monster, so both copies then refer to the
        // same record. The same goes for friend_ and for the task progress in the ability slots.
        std::shared_ptr<MonsterData::Monster> player;  // null
        // The underscore is there because friend is a C++ keyword; Fields keeps the plain word as
        // the key.
        std::shared_ptr<MonsterData::Monster> friend_;  // null; stored as "friend"
        // The order carries meaning: inserting or erasing at the front changes who leads. No value
        // is distinct from an empty team.
        std::optional<std::vector<Monster>> monsters;  // null; leader first
        int32_t fighting = 0;
        int32_t hp = 0;
        int32_t coin = 0;
        int32_t bomb = 0;
        int32_t bullet = 0;
        int32_t medal = 0;
        int32_t level = 0;
        int32_t health = 0;
        int32_t attack = 0;
        int32_t speed = 0;
        int32_t trade = 0;
        int32_t pollutedHealth = 0;
        int32_t pollutedShield = 0;
        // The vector does not enforce the set, so code that adds a tag has to look for it first.
        // The same applies to resonances.
        std::vector<std::string> skillTags;   // a set: each tag once
        std::vector<std::string> resonances;  // a set: each name once
        std::vector<int32_t> availableScenes;
        std::vector<Ability> slots;
        // A clone holds the same TaskData pointer as its master, so progress made through one
        // shows in the other.
        std::vector<Ability> clonedSlots;
        Skill skill;
        int32_t skillSource = 0;
        std::optional<std::vector<int32_t>> scenes;  // null
        bool enableGrowAtOddFloor = false;
        bool enableLuck = false;
        bool enableSkill = false;
        bool disablePlayerShoot = false;
        bool disablePlayerBullet = false;
        bool disablePlayerRecover = false;
        bool disablePlayerMoveInBattle = false;
        bool simulateBattleRequireClearCreationRealm = false;
        std::vector<Bonus> monLotteryBonus;
        std::vector<Settings::AbilitySetting::Effect::Tag> globalTags;
        std::vector<int32_t> forceVariations;
        FloorSetting::Theme theme;
        int32_t clearTotalFloor = 0;
        int32_t clearMedalReward = 0;
        int32_t clearGeneReward = 0;
        int32_t curRank = 0;
        // Settings are indexed with the level minus one, so level 1 reads entry 0. The default 0
        // is the state before a run is set up.
        int32_t curLevel = 0;  // counted from 1 once a run is set up
        int32_t curFloor = 0;
        // Two finished levels of 5 floors and curFloor 3 give 13. It is stored beside curLevel and
        // curFloor and not computed from them, so a step of the floor has to step this as well.
        int32_t totalFloor = 0;  // floors of finished levels plus the current floor
        // A float, so a fractional part survives here; passing it through an integer would drop
        // it.
        float growMonCount = 0;
        float growAbsCount = 0;
        float gameTime = 0;
        bool showAd = false;
        int32_t saveTimes = 0;
        int32_t reviveTimes = 0;
        bool disableRestart = false;
        int32_t growRoomNoSelectWeight = 0;
        int32_t damageTaken = 0;
        std::vector<int32_t> damageTakenFloors;
        int32_t damageCausedByPlayer = 0;
        int32_t unExploredOrClearedRoomCountOfPrevFloor = 0;
        int32_t newAbDisProb = 0;
        int32_t continueDiscoverHiddenRoom = 0;
        bool weaponBossKilled = false;
        bool diseaseBossKilled = false;
        bool creationRealmPersist = false;
        // Unlike Skill::id, 0 does not mean none here; compare with -1.
        int32_t ciphertext = 0;  // -1 is none
        std::vector<RunFactor> runFactors;
        Ciphertexts ciphertexts;
        Pools pools;
        std::vector<Reward> rewards;

        // A member missing from this list is not stored, and after a resume it is back at its
        // initialiser. A new member therefore needs a line here too, with an initialiser that
        // suits files written before it existed.
        template <class V>
        void Fields(V& v) {
            v("seed", seed);
            v("mode", mode);
            v("score", score);
            v("record", record);
            v("player", player);
            v("friend", friend_);
            v("monsters", monsters);
            v("fighting", fighting);
            v("hp", hp);
            v("coin", coin);
            v("bomb", bomb);
            v("bullet", bullet);
            v("medal", medal);
            v("level", level);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("pollutedHealth", pollutedHealth);
            v("pollutedShield", pollutedShield);
            v("skillTags", skillTags);
            v("resonances", resonances);
            v("availableScenes", availableScenes);
            v("slots", slots);
            v("clonedSlots", clonedSlots);
            v("skill", skill);
            v("skillSource", skillSource);
            v("scenes", scenes);
            v("enableGrowAtOddFloor", enableGrowAtOddFloor);
            v("enableLuck", enableLuck);
            v("enableSkill", enableSkill);
            v("disablePlayerShoot", disablePlayerShoot);
            v("disablePlayerBullet", disablePlayerBullet);
            v("disablePlayerRecover", disablePlayerRecover);
            v("disablePlayerMoveInBattle", disablePlayerMoveInBattle);
            v("simulateBattleRequireClearCreationRealm", simulateBattleRequireClearCreationRealm);
            v("monLotteryBonus", monLotteryBonus);
            v("globalTags", globalTags);
            v("forceVariations", forceVariations);
            v("theme", theme);
            v("clearTotalFloor", clearTotalFloor);
            v("clearMedalReward", clearMedalReward);
            v("clearGeneReward", clearGeneReward);
            v("curRank", curRank);
            v("curLevel", curLevel);
            v("curFloor", curFloor);
            v("totalFloor", totalFloor);
            v("growMonCount", growMonCount);
            v("growAbsCount", growAbsCount);
            v("gameTime", gameTime);
            v("showAd", showAd);
            v("saveTimes", saveTimes);
            v("reviveTimes", reviveTimes);
            v("disableRestart", disableRestart);
            v("growRoomNoSelectWeight", growRoomNoSelectWeight);
            v("damageTaken", damageTaken);
            v("damageTakenFloors", damageTakenFloors);
            v("damageCausedByPlayer", damageCausedByPlayer);
            v("unExploredOrClearedRoomCountOfPrevFloor", unExploredOrClearedRoomCountOfPrevFloor);
            v("newAbDisProb", newAbDisProb);
            v("continueDiscoverHiddenRoom", continueDiscoverHiddenRoom);
            v("weaponBossKilled", weaponBossKilled);
            v("diseaseBossKilled", diseaseBossKilled);
            v("creationRealmPersist", creationRealmPersist);
            v("ciphertext", ciphertext);
            v("runFactors", runFactors);
            v("ciphertexts", ciphertexts);
            v("pools", pools);
            v("rewards", rewards);
        }

        // The counts a run steps and indexes with lie within the save's bounds.
        void OnAfterRead(engine::JsonReader& reader);
    };

    // With no run in progress the list is empty, so check that before taking the first entry.
    std::vector<std::shared_ptr<Save>> saves;  // at most one once a run started
    // These three flags sit beside the saves and not inside them, so they outlast a run whose
    // entry is removed.
    bool claim = false;
    bool clear = false;
    bool firstClear = false;

    template <class V>
    void Fields(V& v) {
        v("saves", saves);
        v("claim", claim);
        v("clear", clear);
        v("firstClear", firstClear);
    }
};

} // namespace game
