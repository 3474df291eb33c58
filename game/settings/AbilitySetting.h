/*
 * Describes an ability as plain data: an asset holding one Effect per quality, and in each Effect
 * lists of parts such as bullets, statuses and triggers. The records carry in-class defaults and a
 * Fields template, which hands a visitor the key and a reference to the member, so the same list
 * of keys serves whatever visitor is passed. Game code starts from the asset, picks an Effect with
 * GetConfig and walks its lists. Trigger adds a check that spans several fields and so has to run
 * after they are read.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/BuffTypes.h"
#include "game/settings/DefendTypes.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/common/EnumTraits.h"
#include "game/data/CollectDataTypes.h"
#include "game/data/GameDataTypes.h"
#include "game/data/TaskSystemTypes.h"
#include "game/settings/PlayerControllerTypes.h"
#include "game/settings/EffectSetting.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SummonInfo.h"

namespace game {
// Declared rather than included, since this header just names them as arguments of AssetRef.
// AbilitySetting.cpp, which tests such a reference, includes the lottery and skill headers.
class AbilityLotterySetting;
class MonsterLotterySetting;
}

namespace game::Settings {

// Belongs to game::Settings, unlike the two lottery classes above, which live one namespace up. A
// declaration in the wrong namespace would name a different class.
class SkillSetting;

// A passive or active ability: one effect record per quality, each a bundle of
// optional parts (an empty list means the part is absent). Identified by its
// index in GameSetting.abilityMap.
class AbilitySetting : public engine::Asset {
public:
    using BuffType = MonsterControllerTypes::BuffType;
    using AbilityQuality = MonsterControllerTypes::AbilityQuality;

    // Powers of two, so categories combine by OR: Dice and Summon give 2 + 32 = 34. None has a bit
    // of its own and is not zero, so a mask of 0 does not equal None, and a test for "no category"
    // has to consider both.
    ENGINE_ENUM(AbilityMask, int32_t, Flags,
        None = 1,
        Dice = 2,
        FirstAid = 4,
        LieInWait = 8,
        ShieldBreak = 16,
        Summon = 32,
        Inspire = 64,
        Vanguard = 128,
        FirstStrike = 256,
        Sacrifice = 512,
        Hourglass = 1024,
    );

    // Consecutive numbers, not bits, so they must not be combined: Damage | Bullet is 1 | 2 = 3,
    // which is Shield. Several bonuses are kept as a list instead, in Bonuses.
    ENGINE_ENUM(Bonus, int32_t, Names,
        Health = 0,
        Damage = 1,
        Bullet = 2,
        Shield = 3,
    );

    // Bits again: Grow and Dark together are 1 + 4 = 5. There is no name for zero, the value of an
    // ability in no pool.
    ENGINE_ENUM(DropPool, int32_t, Flags,
        Grow = 1,
        Shop = 2,
        Dark = 4,
    );

    // Exclusive values, one per ability; Default is zero and also the default of the heart field.
    ENGINE_ENUM(HeartType, int32_t, Names,
        Default = 0,
        Glass = 1,
        Broken = 2,
    );

    // The task whose completion unlocks an ability in the book.
    struct UnlockAbilityTask : TaskSystemTypes::Task {
        AssetRef<AbilitySetting> ability;

        template <class V>
        void Fields(V& v) {
            // Passes the same visitor on, so the keys of the base task and "ability" sit side by
            // side in one object. Without this call the base fields would not be visited.
            TaskSystemTypes::Task::Fields(v);
            v("ability", ability);
        }
    };

    // Further assets the ability refers to.
    struct Reference {
        // Refers to the class being defined, which may include the ability itself, so code that
        // follows these references must be ready for cycles.
        std::vector<AssetRef<AbilitySetting>> ability;
        std::vector<AssetRef<SkillSetting>> skill;
        std::vector<AssetRef<MonsterLotterySetting>> mon;
        std::vector<TemplateRef> effect;
        std::vector<BehaviorTreeRef> behaviors;

        template <class V>
        void Fields(V& v) {
            v("ability", ability);
            v("skill", skill);
            v("mon", mon);
            v("effect", effect);
            v("behaviors", behaviors);
        }
    };

    // The parts for one quality. Most are lists of shared pointers, so a part can occur several
    // times, and code that walks a list should test the element as GetConfig does for the effects.
    // The nested records are declared before those that use them: Status needs Tag, Strengthen and
    // Bullet.
    struct Effect {
        // A named integer the ability publishes.
        struct Tag {
            std::string key;
            int32_t val = 0;

            template <class V>
            void Fields(V& v) {
                v("key", key);
                v("val", val);
            }
        };

        // Amounts are whole numbers that start at 0, beside one property that starts at Health. A
        // fresh record thus already names a property although it has no amount.
        struct Grow {
            PlayerControllerTypes::PropertyType property = PlayerControllerTypes::PropertyType::Health;
            int32_t health = 0;
            int32_t damage = 0;
            int32_t shield = 0;
            int32_t bullet = 0;
            int32_t attackSpeed = 0;
            int32_t moveSpeed = 0;

            template <class V>
            void Fields(V& v) {
                v("property", property);
                v("health", health);
                v("damage", damage);
                v("shield", shield);
                v("bullet", bullet);
                v("attackSpeed", attackSpeed);
                v("moveSpeed", moveSpeed);
            }
        };

        // Holds flat amounts and multipliers side by side. The multipliers are integers that start
        // at 0, not 1, so they cannot be used directly as factors: a default record would turn the
        // value they apply to into 0.
        struct Strengthen {
            int32_t health = 0;
            int32_t damage = 0;
            int32_t shield = 0;
            int32_t bullet = 0;
            float shieldRecover = 0.0f;
            float bulletRecover = 0.0f;
            int32_t healthMultiplier = 0;
            int32_t damageMultiplier = 0;
            int32_t shieldMultiplier = 0;
            int32_t bulletMultiplier = 0;
            int32_t attackSpeedMultiplier = 0;
            int32_t moveSpeedMultiplier = 0;
            int32_t bodySizeMultiplier = 0;

            template <class V>
            void Fields(V& v) {
                v("health", health);
                v("damage", damage);
                v("shield", shield);
                v("bullet", bullet);
                v("shieldRecover", shieldRecover);
                v("bulletRecover", bulletRecover);
                v("healthMultiplier", healthMultiplier);
                v("damageMultiplier", damageMultiplier);
                v("shieldMultiplier", shieldMultiplier);
                v("bulletMultiplier", bulletMultiplier);
                v("attackSpeedMultiplier", attackSpeedMultiplier);
                v("moveSpeedMultiplier", moveSpeedMultiplier);
                v("bodySizeMultiplier", bodySizeMultiplier);
            }
        };

        // Has nothing but a name, so two resonances can be told apart or matched by that string
        // alone.
        struct Resonance {
            std::string name;

            template <class V>
            void Fields(V& v) {
                v("name", name);
            }
        };

        // A bullet effect: what a loaded bullet carries into its hit.
        struct Bullet {
            // The numbers are written out and run from 0 to 20 without a gap. A new entry belongs
            // at the end with 21, since inserting one in the middle and renumbering would change
            // the meaning of values already in use.
            ENGINE_ENUM(Depand, int32_t, Names,
                None = 0,
                DstBulletCount = 1,
                SrcBulletCount = 2,
                DistanceBetweenSrcAndDst = 3,
                SummonCount = 4,
                DstHpPer = 5,
                SrcHpPer = 6,
                DstBuffCount = 7,
                SrcBuffCount = 8,
                BulletCountOnShot = 9,
                DstControlable = 10,
                DamageCountForSingleTarget = 11,
                DstHpMax = 12,
                SrcHpMax = 13,
                SrcHealth = 14,
                SrcAttack = 15,
                SrcSpeed = 16,
                SrcTrade = 17,
                SrcShieldOnShot = 18,
                SrcExtraBulletCountOnShot = 19,
                PlayerCoinCount = 20,
            );

            ENGINE_ENUM(ValueType, int32_t, Names,
                Fix = 0,
                Per = 1,
            );

            // The switch is separate from the amount, so a value other than 0 does not by itself
            // mean that the force is active.
            struct Force {
                float value = 0.0f;
                bool active = false;

                template <class V>
                void Fields(V& v) {
                    v("value", value);
                    v("active", active);
                }
            };

            // A whole number here, while the percent of DecPP and StealHeal is a float: 12.5 can
            // be held there but not in this field.
            struct Recover {
                int32_t percent = 0;

                template <class V>
                void Fields(V& v) {
                    v("percent", percent);
                }
            };

            // A fresh record has no buff type, the target Dst and RemoveType::Never, so a useful
            // entry has to set at least the type.
            struct Buff {
                // Zero is Dst here but Src in UseSkill::Target below. The two enums share names
                // and not numbers, so a cast from one to the other would swap the sides.
                ENGINE_ENUM(Target, int32_t, Names,
                    Dst = 0,
                    Src = 1,
                    DstSummons = 2,
                    SrcSummons = 3,
                );

                Target target = Target::Dst;
                BuffType type = BuffType::None;
                BuffTypes::RemoveType removeType = BuffTypes::RemoveType::Never;
                BuffTypes::StackType stackType = BuffTypes::StackType::Auto;
                float duration = 0.0f;
                int32_t rooms = 0;
                int32_t stack = 0;

                template <class V>
                void Fields(V& v) {
                    v("target", target);
                    v("type", type);
                    v("removeType", removeType);
                    v("stackType", stackType);
                    v("duration", duration);
                    v("rooms", rooms);
                    v("stack", stack);
                }
            };

            // Within Bullet the name Summon means this record, which adds a position to the info.
            // The list of the Effect itself uses the Effect's own Summon, which has none.
            struct Summon {
                ENGINE_ENUM(Pos, int32_t, Names,
                    Source = 0,
                    Intersection = 1,
                );

                Pos pos = Pos::Source;
                // Null until an info is read, so it needs a test before use.
                std::shared_ptr<SummonInfo> info;

                template <class V>
                void Fields(V& v) {
                    v("pos", pos);
                    v("info", info);
                }
            };

            struct DropBullet {
                int32_t count = 0;

                template <class V>
                void Fields(V& v) {
                    v("count", count);
                }
            };

            struct DecPP {
                float percent = 0.0f;

                template <class V>
                void Fields(V& v) {
                    v("percent", percent);
                }
            };

            struct StealHeal {
                float percent = 0.0f;

                template <class V>
                void Fields(V& v) {
                    v("percent", percent);
                }
            };

            // The target and wall amounts are separate floats, and both start at 0. The skill and
            // effect are references that may stay unset; no check in this class demands them.
            struct Spatter {
                float damage = 0.0f;
                float radius = 0.0f;
                bool excludeTarget = false;
                float wallDamage = 0.0f;
                AssetRef<SkillSetting> skill;
                TemplateRef effect;

                template <class V>
                void Fields(V& v) {
                    v("damage", damage);
                    v("radius", radius);
                    v("excludeTarget", excludeTarget);
                    v("wallDamage", wallDamage);
                    v("skill", skill);
                    v("effect", effect);
                }
            };

            // Both sides start as Src. The check in Trigger::OnAfterRead covers the trigger's
            // UseSkill and not this one, so an entry here can lack its skill without a report from
            // that check.
            struct UseSkill {
                ENGINE_ENUM(Target, int32_t, Names,
                    Src = 0,
                    Dst = 1,
                );

                Target source = Target::Src;
                Target target = Target::Src;
                AssetRef<SkillSetting> skill;

                template <class V>
                void Fields(V& v) {
                    v("source", source);
                    v("target", target);
                    v("skill", skill);
                }
            };

            // A string, unlike the integer id of the ability that contains the bullet, so the two
            // cannot be compared.
            std::string id;
            int32_t probability = 0;
            bool key = false;
            bool repeat = false;
            bool strong = false;
            bool random = false;
            Color color;
            int32_t combo = 0;
            int32_t comboCost = 0;
            bool ignoreWall = false;
            bool slowdown = false;
            float speedup = 0.0f;
            AssetRef<SkillSetting> shotSkill;
            AssetRef<SkillSetting> firstHitSkill;
            TemplateRef shotEffect;
            // None and two ranges of zero width are the defaults. Code that divides by depandEnd -
            // depandStart must handle 0 - 0 = 0 first.
            Depand depand = Depand::None;
            // Holds a ValueType, not an amount, in spite of its name; the numbers are in the float
            // fields below.
            ValueType value = ValueType::Fix;
            float start = 0.0f;
            Curve curve;
            float depandStart = 0.0f;
            float depandEnd = 0.0f;
            float bonusStart = 0.0f;
            float bonusEnd = 0.0f;
            bool hitEffectRequireBonus = false;
            bool hitEffectRequireApply = false;
            TemplateRef hitEffect;
            // These lists hold their records by value, unlike the shared pointers in Effect. Their
            // elements cannot be null, and copying a Bullet copies them as well.
            std::vector<Force> force;
            std::vector<Recover> recover;
            std::vector<Buff> buff;
            std::vector<Summon> summon;
            std::vector<DropBullet> dropBullet;
            std::vector<DecPP> decPP;
            std::vector<StealHeal> stealHeal;
            std::vector<Spatter> spatter;
            std::vector<UseSkill> useSkill;

            template <class V>
            void Fields(V& v) {
                v("id", id);
                v("probability", probability);
                v("key", key);
                v("repeat", repeat);
                v("strong", strong);
                v("random", random);
                v("color", color);
                v("combo", combo);
                v("comboCost", comboCost);
                v("ignoreWall", ignoreWall);
                v("slowdown", slowdown);
                v("speedup", speedup);
                v("shotSkill", shotSkill);
                v("firstHitSkill", firstHitSkill);
                v("shotEffect", shotEffect);
                // The key carries the same spelling as the member. Correcting it here means
                // correcting the assets too, or the visitor would look for a key they do not have.
                v("depand", depand);
                v("value", value);
                v("start", start);
                v("curve", curve);
                v("depandStart", depandStart);
                v("depandEnd", depandEnd);
                v("bonusStart", bonusStart);
                v("bonusEnd", bonusEnd);
                v("hitEffectRequireBonus", hitEffectRequireBonus);
                v("hitEffectRequireApply", hitEffectRequireApply);
                v("hitEffect", hitEffect);
                v("force", force);
                v("recover", recover);
                v("buff", buff);
                v("summon", summon);
                v("dropBullet", dropBullet);
                v("decPP", decPP);
                v("stealHeal", stealHeal);
                v("spatter", spatter);
                v("useSkill", useSkill);
            }
        };

        // A status state the ability enters while its condition holds.
        struct Status {
            // The entry marked deprecated keeps the number 2 occupied. Removing it is harmless to
            // the others only as long as their written numbers stay and 2 is not given to a new
            // state.
            ENGINE_ENUM(Type, int32_t, Names,
                None = 0,
                InLowHealth = 1,
                InLowHealthDeprecated = 2,
                InLuckBullet = 3,
                InDefensing = 4,
                InPowerUp = 5,
                InShieldBreak = 6,
                InNoAct = 7,
                InNoMov = 8,
                InFullHealth = 9,
                InStealthing = 10,
                InDebuff = 11,
            );

            Type type = Type::None;
            BuffType buff = BuffType::None;
            int32_t stack = 0;
            // The same kinds of record that the Effect lists directly, here attached to the
            // status. Code that collects an ability's tags, bullets or strengthening has to look
            // in both places.
            std::vector<std::shared_ptr<Tag>> tag;
            std::vector<std::shared_ptr<Bullet>> bullet;
            std::vector<std::shared_ptr<Strengthen>> strengthen;
            // Entering and leaving have separate references, and either may be unset, so a status
            // can have a skill at one end alone.
            AssetRef<SkillSetting> enterSkill;
            AssetRef<SkillSetting> exitSkill;
            EffectSetting stayEffect;
            bool exitStatusWhenCooldown = false;
            bool cooldownIgnore = false;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("buff", buff);
                v("stack", stack);
                v("tag", tag);
                v("bullet", bullet);
                v("strengthen", strengthen);
                v("enterSkill", enterSkill);
                v("exitSkill", exitSkill);
                v("stayEffect", stayEffect);
                v("exitStatusWhenCooldown", exitStatusWhenCooldown);
                v("cooldownIgnore", cooldownIgnore);
            }
        };

        // Wraps a single pointer, which may be null. The Effect also has summonInfos, a list of
        // bare SummonInfo pointers with no such wrapper.
        struct Summon {
            std::shared_ptr<SummonInfo> info;

            template <class V>
            void Fields(V& v) {
                v("info", info);
            }
        };

        // A record around one reference, so an entry in the data is an object with a "skill" key.
        // Further keys can be added without changing the shape of existing entries.
        struct Skill {
            AssetRef<SkillSetting> skill;

            template <class V>
            void Fields(V& v) {
                v("skill", skill);
            }
        };

        // The task is held by pointer and may be null. The rewards are those of the save data, not
        // the Effect's own Reward record declared next.
        struct Mission {
            std::shared_ptr<TaskSystemTypes::Task> task;
            AssetRef<SkillSetting> skill;
            std::vector<std::shared_ptr<GameDataTypes::SaveTypes::Reward>> reward;

            template <class V>
            void Fields(V& v) {
                v("task", task);
                v("skill", skill);
                v("reward", reward);
            }
        };

        // Pairs a kind of reward with a list of save-data rewards. The long type name is needed
        // there, because plain Reward inside this struct means the struct itself.
        struct Reward {
            // Resource is zero and the default, so an entry that leaves the type alone counts as a
            // resource reward even with an empty list.
            ENGINE_ENUM(Type, int32_t, Names,
                Resource = 0,
                DiscoverRandomUndiscoveredAbility = 1,
            );

            Type type = Type::Resource;
            std::vector<std::shared_ptr<GameDataTypes::SaveTypes::Reward>> rewards;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("rewards", rewards);
            }
        };

        // Shots that circle the actor.
        struct Surround {
            // Two separate templates, the shot and its root; either reference can be unset on its
            // own.
            TemplateRef bullet;
            TemplateRef bulletRoot;

            template <class V>
            void Fields(V& v) {
                v("bullet", bullet);
                v("bulletRoot", bulletRoot);
            }
        };

        // Names one buff, so immunity to two buffs takes two entries in the list. The default None
        // names no buff.
        struct Immune {
            BuffType buff = BuffType::None;

            template <class V>
            void Fields(V& v) {
                v("buff", buff);
            }
        };

        // Like Immune with an amount added: one buff and its value per entry, and a value of 0 by
        // default.
        struct Restraint {
            BuffType buff = BuffType::None;
            int32_t value = 0;

            template <class V>
            void Fields(V& v) {
                v("buff", buff);
                v("value", value);
            }
        };

        // How a run started with this ability is configured.
        struct RunConfig {
            int32_t mon = 0;
            std::string record;
            std::vector<int32_t> scenes;
            // The switches are phrased as prohibitions and start false, so a fresh config forbids
            // nothing. A new switch should follow this pattern, or existing configs would change
            // behaviour.
            bool disablePlayerShoot = false;
            bool disablePlayerBullet = false;
            bool disablePlayerRecover = false;
            bool disablePlayerMoveInBattle = false;
            bool simulateBattleRequireClearCreationRealm = false;
            // The Bonus type of the save data, written in full because plain Bonus would be this
            // class's enum of four names.
            std::vector<std::shared_ptr<GameDataTypes::SaveTypes::Bonus>> monLotteryBonus;
            // Uses the same Tag record as the Effect, but in a list of its own: the tags here are
            // not part of Effect::tag.
            std::vector<std::shared_ptr<Tag>> globalTags;
            std::vector<int32_t> forceVariations;
            int32_t clearTotalFloor = 0;
            // Medals and genes each have one amount for clearing and, below, a list of extra
            // amounts. An empty list adds nothing, while the single amounts start at 0.
            int32_t clearMedalReward = 0;
            int32_t clearGeneReward = 0;
            std::vector<int32_t> extraMedalRewards;
            std::vector<int32_t> extraGeneRewards;
            std::vector<int32_t> excludeRunFactors;
            // Leads back to whole abilities, whose effects may hold run configs in turn. Code that
            // loads or walks them recursively needs to stop at abilities already seen.
            std::vector<AssetRef<AbilitySetting>> extraEnemyAbilities;
            // Null when the run brings no theme of its own, so it needs a test before use.
            std::shared_ptr<FloorSetting::Theme> theme;

            template <class V>
            void Fields(V& v) {
                v("mon", mon);
                v("record", record);
                v("scenes", scenes);
                v("disablePlayerShoot", disablePlayerShoot);
                v("disablePlayerBullet", disablePlayerBullet);
                v("disablePlayerRecover", disablePlayerRecover);
                v("disablePlayerMoveInBattle", disablePlayerMoveInBattle);
                v("simulateBattleRequireClearCreationRealm", simulateBattleRequireClearCreationRealm);
                v("monLotteryBonus", monLotteryBonus);
                v("globalTags", globalTags);
                v("forceVariations", forceVariations);
                v("clearTotalFloor", clearTotalFloor);
                v("clearMedalReward", clearMedalReward);
                v("clearGeneReward", clearGeneReward);
                v("extraMedalRewards", extraMedalRewards);
                v("extraGeneRewards", extraGeneRewards);
                v("excludeRunFactors", excludeRunFactors);
                v("extraEnemyAbilities", extraEnemyAbilities);
                v("theme", theme);
            }
        };

        // The game event at which the ability fires, and what it then does.
        struct Trigger {
            // The numbers run from 0 to 58 without a gap, so the next free one is 59. Several
            // names lie close together yet are separate events: OnDefended is 6, OnDefend 21,
            // OnDefendHit 22 and WillDefend 23. A trigger set to one of them does not match the
            // others.
            ENGINE_ENUM(When, int32_t, Names,
                None = 0,
                OnDead = 1,
                OnSummonsExit = 2,
                OnShieldBreak = 3,
                OnShieldBreakOrDead = 4,
                OnOutOfBullet = 5,
                OnDefended = 6,
                OnAvaliable = 7,
                OnDropBullet = 8,
                OnShieldHit = 9,
                OnKillEnemy = 10,
                OnLearn = 11,
                OnDamage = 12,
                OnAttack = 13,
                OnExchange = 14,
                OnPlayerEnterFloor = 15,
                OnTouchOpposite = 16,
                WillExchange = 17,
                OnBodyHit = 18,
                OnStartFight = 19,
                OnPowerUp = 20,
                OnDefend = 21,
                OnDefendHit = 22,
                WillDefend = 23,
                OnEatPlant = 24,
                OnLowHealth = 25,
                OnCauseDamage = 26,
                OnNoActEnter = 27,
                OnRealDamage = 28,
                OnRealDamage50 = 29,
                OnKillEnemyIndirect = 30,
                OnRevived = 31,
                OnFullHealthStartFight = 32,
                OnPlayerClearFight = 33,
                OnPlayerForgetAbility = 34,
                OnElectricShock = 35,
                OnDispatchCoin = 36,
                OnForget = 37,
                OnStealthAttack = 38,
                OnStealthBreak = 39,
                OnPlayerMoved100MInBattle = 40,
                OnStealth = 41,
                OnNoAtkEnter = 42,
                OnLearnAbilities15 = 43,
                OnPlayerOutOfGold = 44,
                OnPlayerChangeRoom = 45,
                OnRealDamage50ExcludeSuicide = 46,
                OnPlayerExploredSkillRoom = 47,
                OnNoMovEnter = 48,
                OnPlayerExploredGrowRoom = 49,
                OnShootNoOne = 50,
                OnLearnAbilitiesEvery5 = 51,
                OnSummonsExplosion = 52,
                OnDestroyRareVoxel = 53,
                OnCtAtkEnter = 54,
                OnConsumeBullet = 55,
                OnSacrifice = 56,
                OnWasteBullet = 57,
                OnFinishFight = 58,
            );

            // Decides which payload of the trigger counts: UseSkill goes with useSkill,
            // ReplaceAbility with replaceAbility. Resummons and ForgetAbility have no payload of
            // their own. A new type that needs a reference should get its own test in OnAfterRead.
            ENGINE_ENUM(Type, int32_t, Names,
                None = 0,
                UseSkill = 1,
                ReplaceAbility = 2,
                Resummons = 3,
                ForgetAbility = 4,
            );

            // Has just the skill. The record of the same name in Bullet also chooses a source and
            // a target, and the two types are unrelated.
            struct UseSkill {
                AssetRef<SkillSetting> skill;

                template <class V>
                void Fields(V& v) {
                    v("skill", skill);
                }
            };

            struct ReplaceAbility {
                // The key below has this same spelling, so member, key and assets have to change
                // together. The default is 0.
                int32_t probablity = 0;
                AssetRef<AbilityLotterySetting> lottery;

                template <class V>
                void Fields(V& v) {
                    v("probablity", probablity);
                    v("lottery", lottery);
                }
            };

            When when = When::None;
            // Set apart from when, so firing and entering the cooldown can hang on different
            // events. Both start as None.
            When whenToEnterCooldown = When::None;
            bool cooldownRequireApplied = false;
            bool cooldownIgnored = false;
            std::string saveKey;
            bool popup = false;
            // With the default None, OnAfterRead asks for no reference at all.
            Type type = Type::None;
            EffectSetting triggerEffect;
            // Both payloads are plain members and exist whatever the type is. Their presence says
            // nothing, so code must go by type and leave the other payload alone.
            UseSkill useSkill;
            ReplaceAbility replaceAbility;

            // Has to run once Fields has filled the record. Called earlier, it would still see
            // type None and report nothing. It reports a missing reference to the reader and
            // leaves the trigger as it is.
            void OnAfterRead(engine::JsonReader& reader);

            template <class V>
            void Fields(V& v) {
                v("when", when);
                v("whenToEnterCooldown", whenToEnterCooldown);
                v("cooldownRequireApplied", cooldownRequireApplied);
                v("cooldownIgnored", cooldownIgnored);
                v("saveKey", saveKey);
                v("popup", popup);
                v("type", type);
                v("triggerEffect", triggerEffect);
                v("useSkill", useSkill);
                v("replaceAbility", replaceAbility);
            }
        };

        // A record whose quality is not set counts as Bad, so GetConfig(Bad) may return it ahead
        // of the one meant for that quality.
        AbilityQuality quality = AbilityQuality::Bad;
        std::string description;
        int32_t value = 0;
        int32_t recycle = 0;
        int32_t medal = 0;
        float cooldown = 0.0f;
        int32_t priority = 0;
        bool enableWhenClearFight = false;
        bool cooldownWhenStartFight = false;
        bool disableAvailableReminder = false;
        bool disableManualForget = false;
        // Two independent flags and not opposites: both start false, and nothing here keeps both
        // from being true. Code that reads them has to settle which one wins.
        bool enableOutOfFight = false;
        bool disableOutOfFight = false;
        // A list of masks, not one combined mask. The entries {2, 32} stay two separate masks,
        // whereas {34} is a single mask with both bits, so a test must look at each entry.
        std::vector<AbilityMask> categoryMask;
        std::vector<AbilityMask> excludedMask;
        std::vector<std::shared_ptr<Tag>> tag;
        std::vector<std::shared_ptr<Grow>> grow;
        std::vector<std::shared_ptr<Strengthen>> strengthen;
        std::vector<std::shared_ptr<Resonance>> resonance;
        std::vector<std::shared_ptr<Bullet>> bullet;
        std::vector<std::shared_ptr<Status>> status;
        std::vector<std::shared_ptr<Summon>> summon;
        std::vector<std::shared_ptr<SummonInfo>> summonInfos;
        std::vector<std::shared_ptr<Skill>> skill;
        std::vector<std::shared_ptr<Mission>> mission;
        std::vector<std::shared_ptr<Reward>> reward;
        std::vector<std::shared_ptr<Surround>> surround;
        std::vector<std::shared_ptr<Immune>> immune;
        std::vector<std::shared_ptr<Restraint>> restraint;
        std::vector<std::shared_ptr<RunConfig>> runConfig;
        std::vector<std::shared_ptr<Trigger>> trigger;

        // A part missing from this list would keep its default after reading, so a new member
        // needs its line here too.
        template <class V>
        void Fields(V& v) {
            v("quality", quality);
            v("description", description);
            v("value", value);
            v("recycle", recycle);
            v("medal", medal);
            v("cooldown", cooldown);
            v("priority", priority);
            v("enableWhenClearFight", enableWhenClearFight);
            v("cooldownWhenStartFight", cooldownWhenStartFight);
            v("disableAvailableReminder", disableAvailableReminder);
            v("disableManualForget", disableManualForget);
            v("enableOutOfFight", enableOutOfFight);
            v("disableOutOfFight", disableOutOfFight);
            v("categoryMask", categoryMask);
            v("excludedMask", excludedMask);
            v("tag", tag);
            v("grow", grow);
            v("strengthen", strengthen);
            v("resonance", resonance);
            v("bullet", bullet);
            v("status", status);
            v("summon", summon);
            v("summonInfos", summonInfos);
            v("skill", skill);
            v("mission", mission);
            v("reward", reward);
            v("surround", surround);
            v("immune", immune);
            v("restraint", restraint);
            v("runConfig", runConfig);
            v("trigger", trigger);
        }
    };

    // An integer that starts at 0, which is also a possible index, so 0 does not show that the id
    // was left unset.
    int32_t id = 0;
    std::string name;
    bool leagcy = false;
    bool hideInWikiBook = false;
    bool repeat = false;
    bool master = false;
    std::vector<Bonus> Bonuses;
    // No bit is set, so a test against Grow, Shop or Dark fails until the data names a pool. The
    // cast is needed because the enum has no name for zero.
    DropPool pool = static_cast<DropPool>(0);
    HeartType heart = HeartType::Default;
    CollectDataTypes::AbilityTypes::Status initStatus = CollectDataTypes::AbilityTypes::Status::Unknown;
    std::vector<std::shared_ptr<UnlockAbilityTask>> unlockTask;
    bool unlock = false;
    // Separate from the medal field in Effect: this one belongs to the ability as a whole, the
    // other to a single quality.
    int32_t medal = 0;
    int32_t gene = 0;
    std::vector<int32_t> absMust;
    std::vector<int32_t> absProb;
    std::vector<std::shared_ptr<Effect>> effects;  // one per quality
    // One optional record, null when the ability names no further assets, while the parts of an
    // Effect come as lists.
    std::shared_ptr<Reference> reference;
    std::string custom;
    IDefendFactoryTypes::Type defend = IDefendFactoryTypes::Type::None;
    EffectSetting availableEffect;
    EffectSetting stayEffect;
    // An EffectSetting like its two neighbours above, not one of the Effect records in effects.
    EffectSetting effect;
    std::vector<EffectSetting> cusEffect;
    SpriteRef icon;

    // The effect record of that quality, or none (the ability then does nothing).
    std::shared_ptr<Effect> GetConfig(AbilityQuality quality) const;

    // The keys are the member names, odd spellings such as "leagcy" and the capital in "Bonuses"
    // included. Renaming a key without the assets would leave its member at the default.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("leagcy", leagcy);
        v("hideInWikiBook", hideInWikiBook);
        v("repeat", repeat);
        v("master", master);
        v("Bonuses", Bonuses);
        v("pool", pool);
        v("heart", heart);
        v("initStatus", initStatus);
        v("unlockTask", unlockTask);
        v("unlock", unlock);
        v("medal", medal);
        v("gene", gene);
        v("absMust", absMust);
        v("absProb", absProb);
        v("effects", effects);
        v("reference", reference);
        v("custom", custom);
        v("defend", defend);
        v("availableEffect", availableEffect);
        v("stayEffect", stayEffect);
        v("effect", effect);
        v("cusEffect", cusEffect);
        v("icon", icon);
    }
};

} // namespace game::Settings

namespace game {

} // namespace game
