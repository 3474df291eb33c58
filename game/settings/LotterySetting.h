/*
 * Declares the stored data of five kinds of lottery that lead into one another by reference.
 * Monster group lotteries lead to monster lotteries, whose selections lead to skills, abilities
 * and skill lotteries, and skill lotteries lead on to ability lotteries; room lotteries stand
 * apart and lead to rooms. A type describes its stored form in a Fields template that hands each
 * key and member to a visitor, so a new member stays at its default until it is added there too.
 * The OnAfterRead hooks check entries that have been filled.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/MonsterControllerTypes.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/DropInfoFields.h"
#include "game/settings/LotterySelectType.h"
#include "game/settings/SettingRefs.h"

namespace game {

namespace Settings {
// Declarations are enough for types that appear only inside AssetRef; LotterySetting.cpp includes
// the full SkillSetting and RoomSetting headers.
class SkillSetting;
}
class RoomSetting;
class MonsterLotterySetting;
class SkillLotterySetting;

// The lotteries of procedural content. Each holds selections and a select type
// telling how one is picked; an item may name a further lottery of its own
// kind, so lotteries nest.

// A lottery of several monsters (summons, guides).
class LotterySetting : public engine::Asset {
public:
    // The select type sits on each selection here, not on the asset, so every selection can pick
    // among its items by a rule of its own.
    struct Select {
        struct Item {
            void OnAfterRead(engine::JsonReader& reader);

            std::string name;
            // In LotteryPick's uniform modes weights {1, 3} give a draw from 0 to 3: 0 picks the
            // first item, 1 to 3 the second. An entry left at 0 is not picked while another weight
            // is positive, but when all are 0 the pick is even.
            int32_t probability = 0;
            bool countUseSeed = false;
            std::vector<int32_t> count;
            int32_t trade = 0;
            AssetRef<MonsterLotterySetting> monster;
            AssetRef<LotterySetting> monsters;

            // Members are passed as modifiable references, so one list serves visitors that fill
            // the object and visitors that only look at it. Fields is not const, so a const object
            // cannot be visited.
            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("probability", probability);
                v("countUseSeed", countUseSeed);
                v("count", count);
                v("trade", trade);
                v("monster", monster);
                v("monsters", monsters);
            }
        };

        void OnAfterRead(engine::JsonReader& reader);

        std::string name;
        int32_t times = 0;
        LotterySelectType type = LotterySelectType::Uniformity;
        std::vector<Item> items;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("times", times);
            v("type", type);
            v("items", items);
        }
    };

    std::vector<Select> selects;

    template <class V>
    void Fields(V& v) {
        v("selects", selects);
    }
};

// Two levels of choice: selectType applies to selects, then skillSelectType to the chosen
// selection's pool. Their chances multiply: with uniform modes, selection weights {1, 1} and a
// first pool of {1, 3}, the second item of that pool comes up 1/2 x 3/4 = 3/8 of the time.
class AbilityLotterySetting : public engine::Asset {
public:
    struct Select {
        struct Item {
            void OnAfterRead(engine::JsonReader& reader);

            int32_t probability = 0;
            bool ignoreSavePool = false;
            bool ensureIsNew = false;
            bool validation = false;
            // Starts at Bad (0), not Undefined (-1), so an item that sets no quality cannot be
            // told from one that asks for Bad.
            MonsterControllerTypes::AbilityQuality quality = MonsterControllerTypes::AbilityQuality::Bad;
            AssetRef<Settings::AbilitySetting> setting;
            AssetRef<AbilityLotterySetting> lottery;
            std::vector<AssetRef<AbilityLotterySetting>> _lottery;

            template <class V>
            void Fields(V& v) {
                v("probability", probability);
                v("ignoreSavePool", ignoreSavePool);
                v("ensureIsNew", ensureIsNew);
                v("validation", validation);
                v("quality", quality);
                v("setting", setting);
                v("lottery", lottery);
                // The underscore is part of the key: the single reference already uses "lottery",
                // and both can be set in one item.
                v("_lottery", _lottery);
            }
        };

        std::string name;
        int32_t probability = 0;
        bool validation = false;
        LotterySelectType skillSelectType = LotterySelectType::Uniformity;
        std::vector<Item> pool;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("probability", probability);
            v("validation", validation);
            v("skillSelectType", skillSelectType);
            v("pool", pool);
        }
    };

    // Uniformity is the unseeded weight mode, so a lottery that should repeat with the run's seed
    // has to name a UseSeed type explicitly, here and in each selection's skillSelectType.
    LotterySelectType selectType = LotterySelectType::Uniformity;
    std::vector<Select> selects;

    template <class V>
    void Fields(V& v) {
        v("selectType", selectType);
        v("selects", selects);
    }
};

// Has the same two levels as AbilityLotterySetting, but an item may reach its skill directly,
// through a nested skill lottery or by way of ability lotteries; one of the five references is
// enough for the check.
class SkillLotterySetting : public engine::Asset {
public:
    struct Select {
        struct Item {
            void OnAfterRead(engine::JsonReader& reader);

            std::string name;
            int32_t probability = 0;
            bool learn = false;
            AssetRef<AbilityLotterySetting> ability;
            AssetRef<AbilityLotterySetting> maxHealthConsumeAbility;
            AssetRef<AbilityLotterySetting> maxShiledConsumeAbility;
            // Starts at the enum's zero value by cast, without relying on an enumerator's name.
            // DropPool is nested in AbilitySetting, and a nested type needs the full class, which
            // is why AbilitySetting.h is included here while SkillSetting is only declared.
            Settings::AbilitySetting::DropPool abilityPool = static_cast<Settings::AbilitySetting::DropPool>(0);
            AssetRef<Settings::SkillSetting> setting;
            AssetRef<SkillLotterySetting> lottery;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("probability", probability);
                v("learn", learn);
                v("ability", ability);
                v("maxHealthConsumeAbility", maxHealthConsumeAbility);
                // The string is the key visitors see, so changing its spelling changes the data
                // format; renaming the member alone does not.
                v("maxShiledConsumeAbility", maxShiledConsumeAbility);
                v("abilityPool", abilityPool);
                v("setting", setting);
                v("lottery", lottery);
            }
        };

        std::string name;
        int32_t probability = 0;
        LotterySelectType skillSelectType = LotterySelectType::Uniformity;
        std::vector<std::string> tags;
        std::vector<Item> pool;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("probability", probability);
            v("skillSelectType", skillSelectType);
            v("tags", tags);
            v("pool", pool);
        }
    };

    LotterySelectType selectType = LotterySelectType::Uniformity;
    std::vector<Select> selects;

    template <class V>
    void Fields(V& v) {
        v("selectType", selectType);
        v("selects", selects);
    }
};

// A lottery of one monster, with everything the monster builder makes of the
// selection: strength, behaviour variables, drops, skills and abilities.
class MonsterLotterySetting : public engine::Asset {
public:
    using Type = MonsterControllerTypes::Type;
    using Stand = MonsterControllerTypes::Stand;
    using BuffType = MonsterControllerTypes::BuffType;

    // A small lottery inside the selection that chooses the monster's template. It has its own
    // select type, independent of the asset's selectType, which chooses among the selections
    // themselves.
    struct MonSelect {
        struct Mon {
            void OnAfterRead(engine::JsonReader& reader);

            int32_t probability = 0;
            TemplateRef template_;

            template <class V>
            void Fields(V& v) {
                v("probability", probability);
                // The member carries an underscore because template is a C++ keyword; the key does
                // not need one.
                v("template", template_);
            }
        };

        LotterySelectType type = LotterySelectType::Uniformity;
        std::vector<Mon> items;

        template <class V>
        void Fields(V& v) {
            v("type", type);
            v("items", items);
        }
    };

    // There is no select type and no probability here, so nothing is weighed: abilities is a plain
    // list, each entry with its quality.
    struct AbilitySelect {
        struct Ability {
            AssetRef<Settings::AbilitySetting> ability;
            MonsterControllerTypes::AbilityQuality quality = MonsterControllerTypes::AbilityQuality::Bad;

            template <class V>
            void Fields(V& v) {
                v("ability", ability);
                v("quality", quality);
            }
        };

        std::vector<Ability> abilities;

        template <class V>
        void Fields(V& v) {
            v("abilities", abilities);
        }
    };

    struct VariationSelect {
        struct VariationGroup {
            int32_t probability = 0;
            std::string roomBonusName;
            bool onlyBulletDesigned = false;
            bool disableVarAbilities = false;
            bool disableVarRewards = false;
            // The three lists are filled independently and may differ in length, so code that
            // pairs their entries by index needs its own bound.
            std::vector<int32_t> probabilities;
            std::vector<float> dmgfsOverrided;
            std::vector<AssetRef<MonsterLotterySetting>> lotterys;

            template <class V>
            void Fields(V& v) {
                v("probability", probability);
                v("roomBonusName", roomBonusName);
                v("onlyBulletDesigned", onlyBulletDesigned);
                v("disableVarAbilities", disableVarAbilities);
                v("disableVarRewards", disableVarRewards);
                v("probabilities", probabilities);
                v("dmgfsOverrided", dmgfsOverrided);
                v("lotterys", lotterys);
            }
        };

        LotterySelectType type = LotterySelectType::Uniformity;
        std::vector<VariationGroup> variations;

        template <class V>
        void Fields(V& v) {
            v("type", type);
            v("variations", variations);
        }
    };

    // The carried skill or skill lottery, with its cooldown and disappear flags.
    struct SkillSelect {
        bool delay = false;
        bool join = false;
        bool required = false;
        bool cooldown = false;
        bool disappear = false;
        // Every monster selection embeds a SkillSelect by value, even one that carries no skill,
        // so both references can be unset and have to be tested before use.
        AssetRef<Settings::SkillSetting> skill;
        AssetRef<SkillLotterySetting> lottery;

        template <class V>
        void Fields(V& v) {
            v("delay", delay);
            v("join", join);
            v("required", required);
            v("cooldown", cooldown);
            v("disappear", disappear);
            v("skill", skill);
            v("lottery", lottery);
        }
    };

    struct Select {
        struct Reference {
            std::vector<AudioClipRef> audio;
            std::vector<TemplateRef> template_;

            template <class V>
            void Fields(V& v) {
                v("audio", audio);
                v("template", template_);
            }
        };

        // Select stores no select type beside its list of these, so how probability is read is up
        // to the code that walks the list; the asset's selectType speaks for selects.
        struct ProbabilityLottery {
            int32_t probability = 0;
            std::string tagBonusName;
            std::string roomBonusName;
            std::string discoverBonusName;
            std::string runConfigBonusName;
            AssetRef<MonsterLotterySetting> lottery;

            template <class V>
            void Fields(V& v) {
                v("probability", probability);
                v("tagBonusName", tagBonusName);
                v("roomBonusName", roomBonusName);
                v("discoverBonusName", discoverBonusName);
                v("runConfigBonusName", runConfigBonusName);
                v("lottery", lottery);
            }
        };

        std::string name;
        int32_t probability = 0;  // weight or per-mille chance, by the lottery's select type
        bool absolute = false;  // health to moveSpeed are absolute, else per-mille modifiers of the level curves
        int32_t minFloor = 0;
        // The unit of this and the next three members depends on absolute, so flipping that flag
        // means authoring all four again.
        int32_t health = 0;
        int32_t damage = 0;
        float attackSpeed = 0.0f;
        float moveSpeed = 0.0f;
        float attackPrepareTime = 0.0f;
        float attackIdleTime = 0.0f;
        std::vector<float> minAttackDis;
        std::vector<float> maxAttackDis;
        std::vector<float> attackCooldown;
        std::vector<float> moveDuration;
        std::vector<float> moveInterval;
        std::vector<float> moveRunProbability;
        std::vector<float> moveRandomProbability;
        std::vector<float> defendPrepareTime;
        std::vector<float> defendIdleTime;
        std::vector<float> defendDistance;
        std::vector<float> defendSpeed;
        float mass = 0.0f;
        float dmgf = 0.0f;
        int32_t trade = 0;
        float appear = 0.0f;
        bool kinematic = false;
        bool penetrate = false;
        bool persist = false;
        bool ignoreWall = false;
        bool harder = false;
        bool disableAttack = false;
        bool disableMove = false;
        bool keepBehaviorAttackDistance = false;
        bool disappearAfterSkillUsed = false;
        // Holds single-kind bits, such as Cold | Burn = 17, or a negative group, such as Debuff =
        // -3. A plain bit test on a group misleads: -3 & Frozen (2) is 0 only because of how -3 is
        // laid out in binary, whatever the group covers. Expand groups before testing.
        BuffType immueBuffs = BuffType::None;
        bool ignoreForce = false;
        TemplateRef mainBullet;
        TemplateRef mainBulletRoot;
        std::string controller;  // class name of the controller subclass to add
        std::string openTalk;
        std::vector<std::string> talks;
        // Null unless set, unlike the selects embedded below. Copies of a Select share the same
        // Reference, so a change made through one copy shows in the others.
        std::shared_ptr<Reference> reference;
        int32_t coin = 0;
        int32_t coinDropProb = 0;  // per mille
        // Position has meaning: entry i serves the i-th quarter of health lost, so removing the
        // first entry moves all later ones a quarter earlier.
        std::vector<MonsterControllerTypes::DropInfo::Bullet> bullets;
        AssetRef<Settings::SkillSetting> talkSkill;
        AssetRef<Settings::SkillSetting> dropSkill;
        AssetRef<Settings::SkillSetting> angerSkill;
        AssetRef<Settings::SkillSetting> deathSkill;
        MonSelect monSelect;
        AbilitySelect abilitySelect;
        VariationSelect variationSelect;
        SkillSelect skillSelect;
        BehaviorTreeRef behavior;
        // This is the actor's rank. In MonSelect and VariationSelect the same key "type" holds a
        // LotterySelectType instead.
        Type type = Type::Default;
        // Undefined (0) keeps a selection that names no side apart from one that asks for Neutral
        // (1).
        Stand stand = Stand::Undefined;
        // The class refers to itself from inside its own definition, where it is still incomplete.
        // That works only through a reference such as AssetRef; a lottery held by value would not
        // compile.
        AssetRef<MonsterLotterySetting> lottery;
        AssetRef<MonsterLotterySetting> defaultLottery;
        AssetRef<MonsterLotterySetting> harderLottery;
        std::vector<AssetRef<MonsterLotterySetting>> levelLottery;
        std::vector<AssetRef<MonsterLotterySetting>> floorLottery;
        std::vector<ProbabilityLottery> probabilityLottery;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("probability", probability);
            v("absolute", absolute);
            v("minFloor", minFloor);
            v("health", health);
            v("damage", damage);
            v("attackSpeed", attackSpeed);
            v("moveSpeed", moveSpeed);
            v("attackPrepareTime", attackPrepareTime);
            v("attackIdleTime", attackIdleTime);
            v("minAttackDis", minAttackDis);
            v("maxAttackDis", maxAttackDis);
            v("attackCooldown", attackCooldown);
            v("moveDuration", moveDuration);
            v("moveInterval", moveInterval);
            v("moveRunProbability", moveRunProbability);
            v("moveRandomProbability", moveRandomProbability);
            v("defendPrepareTime", defendPrepareTime);
            v("defendIdleTime", defendIdleTime);
            v("defendDistance", defendDistance);
            v("defendSpeed", defendSpeed);
            v("mass", mass);
            v("dmgf", dmgf);
            v("trade", trade);
            v("appear", appear);
            v("kinematic", kinematic);
            v("penetrate", penetrate);
            v("persist", persist);
            v("ignoreWall", ignoreWall);
            v("harder", harder);
            v("disableAttack", disableAttack);
            v("disableMove", disableMove);
            v("keepBehaviorAttackDistance", keepBehaviorAttackDistance);
            v("disappearAfterSkillUsed", disappearAfterSkillUsed);
            v("immueBuffs", immueBuffs);
            v("ignoreForce", ignoreForce);
            v("mainBullet", mainBullet);
            v("mainBulletRoot", mainBulletRoot);
            v("controller", controller);
            v("openTalk", openTalk);
            v("talks", talks);
            v("reference", reference);
            v("coin", coin);
            v("coinDropProb", coinDropProb);
            v("bullets", bullets);
            v("talkSkill", talkSkill);
            v("dropSkill", dropSkill);
            v("angerSkill", angerSkill);
            v("deathSkill", deathSkill);
            v("monSelect", monSelect);
            v("abilitySelect", abilitySelect);
            v("variationSelect", variationSelect);
            v("skillSelect", skillSelect);
            v("behavior", behavior);
            v("type", type);
            v("stand", stand);
            v("lottery", lottery);
            v("defaultLottery", defaultLottery);
            v("harderLottery", harderLottery);
            v("levelLottery", levelLottery);
            v("floorLottery", floorLottery);
            v("probabilityLottery", probabilityLottery);
        }
    };

    LotterySelectType selectType = LotterySelectType::Uniformity;
    // Order matters in the priority modes. With chances {300, 1000}, Priority gives the first
    // selection 300 in 1000 and the second the other 700; PriorityReverse starts at the end, where
    // 1000 beats every draw, so the first is never reached.
    std::vector<Select> selects;

    template <class V>
    void Fields(V& v) {
        v("selectType", selectType);
        v("selects", selects);
    }
};

class RoomLotterySetting : public engine::Asset {
public:
    struct Select {
        // The wrapper makes the stored form an object with a "tasks" list; replacing it with a
        // bare vector would change the format. An empty list is the default.
        struct Unlock {
            struct Task {
                int32_t id = 0;
                int32_t n = 0;

                template <class V>
                void Fields(V& v) {
                    v("id", id);
                    v("n", n);
                }
            };

            std::vector<Task> tasks;

            template <class V>
            void Fields(V& v) {
                v("tasks", tasks);
            }
        };

        struct TaskIdx {
            int32_t id = 0;
            int32_t n = 0;

            template <class V>
            void Fields(V& v) {
                v("id", id);
                v("n", n);
            }
        };

        // The hook sits on the selection because there is no pool beneath it: a room lottery has
        // one level, and the selection itself carries the references.
        void OnAfterRead(engine::JsonReader& reader);

        std::string name;
        int32_t probability = 0;
        std::string runConfigBonusName;
        Unlock unlock;
        // Either reference satisfies the check, and so do both together.
        AssetRef<RoomSetting> room;
        AssetRef<RoomLotterySetting> lottery;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("probability", probability);
            v("runConfigBonusName", runConfigBonusName);
            v("unlock", unlock);
            v("room", room);
            v("lottery", lottery);
        }
    };

    std::string description;
    LotterySelectType selectType = LotterySelectType::Uniformity;
    std::vector<Select> selects;

    template <class V>
    void Fields(V& v) {
        v("description", description);
        v("selectType", selectType);
        v("selects", selects);
    }
};

} // namespace game
