/*
 * Describes a skill as data: its own settings, an ordered list of effects and references to other
 * skills. An effect states its kind in type and carries the parameter records of the different
 * kinds side by side, so changing the kind leaves the other records in place. Records name their
 * members to a visitor through Fields, and an outer Fields hands over the inner records, so a walk
 * that starts at the skill passes through the whole tree. Once an effect has been read, its
 * OnAfterRead checks the chance and, for a few kinds, the matching record.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/settings/BuffTypes.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/common/EnumTraits.h"
#include "game/data/DataManagerTypes.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/DamageArgsTypes.h"
#include "game/settings/EffectSetting.h"
#include "game/settings/GameSettingLevel.h"
#include "game/settings/GlobalTypes.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillInfo.h"
#include "game/settings/SkillSettingTypes.h"
#include "game/settings/SummonInfo.h"
#include "game/settings/VoxelSetting.h"

namespace game {
// Named here only as targets of AssetRef, so declarations are enough and this header need not
// include the lottery header. SkillSetting.cpp includes it before registering the asset.
class AbilityLotterySetting;
class MonsterLotterySetting;
}

namespace game::Settings {

// A skill: its presentation, use limits, price, flags, its effects in order
// and its follow-up skills. Identified by its index in GameSetting.skillMap.
// Each effect has one parameter record per kind that needs parameters; only
// the record of the effect's own kind is read.
class SkillSetting : public engine::Asset, public SkillSettingTypes {
public:
    using BuffType = MonsterControllerTypes::BuffType;
    using AbilityQuality = MonsterControllerTypes::AbilityQuality;
    using RoomType = GameSettingLevelTypes::Level::Room::Type;

    // An ability tied to the skill itself, kept in the skill's abilities list and not in an
    // effect. It carries the same ability and quality pair as AbilityTypes::Info, with the same
    // Bad default, plus a cost and a condition flag.
    struct Ability {
        int32_t consume = 0;
        bool requireEffectApplied = false;
        AssetRef<AbilitySetting> ability;
        AbilityQuality quality = AbilityQuality::Bad;

        // V is anything that can be called with a name and a member. Members are passed as they
        // are and the method is not const, so a visitor may fill them in as well as read them.
        template <class V>
        void Fields(V& v) {
            v("consume", consume);
            v("requireEffectApplied", requireEffectApplied);
            v("ability", ability);
            v("quality", quality);
        }
    };

    // One step of a skill. The record types come first and the members last, because the members
    // hold the records by value and need them complete. To add a kind with parameters, add the
    // enumerator, the record, the member and its line in Fields; without that last line the
    // parameters are not visited.
    struct Effect {
        // The numbers are written out and run from 0 to 98 without a gap, so a new kind can take
        // 99 and leave the rest as they are. They follow no order of meaning:
        // EnsureSummonLessThan4 is 75 and EnsureSummonLessThan2 is 76. Several enumerators share
        // their name with a record below, which works because they are reached through Type.
        ENGINE_ENUM(Type, int32_t, Names,
            None = 0,
            Damage = 1,
            Health = 2,
            Coin = 3,
            Revive = 4,
            UseSkill = 5,
            Buff = 6,
            Summon = 7,
            GotoRoom = 8,
            NextFloor = 9,
            Bullet = 10,
            ChargeSkill = 11,
            CopySummons = 12,
            Discover = 13,
            RangeEffect = 14,
            FlashInRoom = 15,
            ClearBuff = 16,
            LearnSkill = 17,
            LearnAbility = 18,
            JoinTeam = 19,
            Explosion = 20,
            LoadBullet = 21,
            Spatter = 22,
            DestroyRoomWall = 23,
            RecoverShield = 24,
            StealCoin = 25,
            PushBullet = 26,
            OpenDoor = 27,
            Talk = 28,
            PushBulletEffect = 29,
            CreateRoomWall = 30,
            ExceedBullet = 31,
            StoredBullet = 32,
            ResetCooldown = 33,
            DropBullet = 34,
            ClearStoredBullet = 35,
            ClearExceedBullet = 36,
            TriggerEffect = 37,
            AggregateSummons = 38,
            DetonateBuff = 39,
            ReloadBullet = 40,
            Kill = 41,
            Attack = 42,
            GenBulletEffects = 43,
            ExchangePosition = 44,
            EnsureInBattle = 45,
            EnsureDefensing = 46,
            SummonDeprecated = 47,
            EnsureUnControl = 48,
            RefreshAllAbilities = 49,
            IncReviveTimes = 50,
            RestoreToSourceRoomAndResetRandomSeed = 51,
            EnsureNotFirstFloor = 52,
            Challenge = 53,
            SetSkillConsume = 54,
            EnsureDamageable = 55,
            StealBullet = 56,
            RefreshCurrentRoomNeuturalMonsters = 57,
            Evolution = 58,
            LevelUp = 59,
            LearnRandomAbility = 60,
            TalkMore = 61,
            ClearCurrentRoom = 62,
            ForgetAbility = 63,
            ExchangeMonster = 64,
            ReplaceAbility = 65,
            ChangePlayerLeader = 66,
            Face = 67,
            Disappear = 68,
            EnsureNotDoingShot = 69,
            ConvertStoredToBullet = 70,
            Taunt = 71,
            RecordTask = 72,
            MoveStop = 73,
            BehaviorHarder = 74,
            EnsureSummonLessThan4 = 75,
            EnsureSummonLessThan2 = 76,
            EnsureSummonLessThan6 = 77,
            RandomGoodsFreeInCurrentRoom = 78,
            EnsureNoSummon = 79,
            Drop = 80,
            RecycleAbility = 81,
            ResetDefendCooldown = 82,
            TransferSkill = 83,
            ChargePlayerActiveSkill = 84,
            EnsureBackToSource = 85,
            SelectMasterAbilities = 86,
            ExchangeSummonOfAbilityWithPlayer = 87,
            TimeElapse = 88,
            ReplaceExistSkill = 89,
            AddPlayerBomb = 90,
            UsePlayerBomb = 91,
            ForgetSkill = 92,
            DiscoverPlayerMonster = 93,
            Emotion = 94,
            RageCurrentRoomNeuturalMonsters = 95,
            EnsureAlive = 96,
            ChangeVoxel = 97,
            ForgetSelfSkill = 98,
        );

        // Used for the effect's own target and again inside UseSkill and TriggerEffect, so one
        // effect can hold several targets that need not agree. An enumerator is also called
        // Target, so it is written Target::Target.
        ENGINE_ENUM(Target, int32_t, Names,
            None = 0,
            Source = 1,
            Target = 2,
            Summons = 3,
            AllHarmInFloor = 4,
            AllOppositeInRoom = 5,
            RandomOppositeInRoom1 = 6,
            RandomOppositeInRoom2 = 7,
            RandomOppositeInRoom3 = 8,
            AllExceptSourceInRoom = 9,
            AllOpposisteNearby = 10,
            RandomOppositeNearby1 = 11,
            AllOppositeInRoomIncludeStealthing = 12,
            AllSummonsOfPlayer = 13,
            AllNeuturalInFloor = 14,
        );

        // Held by the effect and also by its UseSkill record, as two separate values that both
        // start at Or.
        ENGINE_ENUM(AppliedMergeType, int32_t, Names,
            Or = 0,
            And = 1,
            Override = 2,
            OverrideReverse = 3,
            OverrideTrue = 4,
            OverrideFalse = 5,
        );

        // Used in two places, as the effect's own buff and inside Damage, so a change here alters
        // both. It has to stand before Damage, which holds one by value.
        struct Buff {
            // None by default, so a record that was never filled in names no buff.
            BuffType type = BuffType::None;
            BuffTypes::RemoveType removeType = BuffTypes::RemoveType::Never;
            BuffTypes::StackType stackType = BuffTypes::StackType::Auto;
            // Two separate lengths, a fractional duration and a whole number of rooms. Both start
            // at 0, and one does not imply the other.
            float duration = 0.0f;
            int32_t rooms = 0;
            int32_t stack = 0;
            bool absolute = false;
            bool force = false;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("removeType", removeType);
                v("stackType", stackType);
                v("duration", duration);
                v("rooms", rooms);
                v("stack", stack);
                v("absolute", absolute);
                v("force", force);
            }
        };

        // Declares its own Type, which hides the effect's Type within this record: from here to
        // its end, plain Type is the basis of the damage and not the kind of effect.
        struct Damage {
            ENGINE_ENUM(Type, int32_t, Names,
                Fixed = 0,
                SrcDamage = 1,
                DstHealth = 2,
                DstCurHP = 3,
                SrcBullet = 4,
                SrcHealth = 5,
                SrcShield = 6,
                LevelDamage = 7,
            );

            // HitDir is the default, so a force without an authored direction uses it.
            ENGINE_ENUM(ForceDir, int32_t, Names,
                HitDir = 0,
                FaceDir = 1,
                FromSrcToTarDir = 2,
            );

            // Describes extra damage by an attribute, a curve and two ranges. It declares yet
            // another Type, Fix or Per, which hides the one in Damage.
            struct Bonus {
                ENGINE_ENUM(Attribute, int32_t, Names,
                    None = 0,
                    SrcHealth = 1,
                    SrcAttack = 2,
                    SrcSpeed = 3,
                    SrcTrade = 4,
                    Value = 5,
                );

                ENGINE_ENUM(Type, int32_t, Names,
                    Fix = 0,
                    Per = 1,
                );

                Attribute attribute = Attribute::None;
                Type type = Type::Fix;
                // Goes with two ranges, attributeStart to attributeEnd and bonusStart to bonusEnd.
                // The four ends default to 0, so a bonus left alone has ranges of no width, and
                // code that maps one range onto the other has to allow for a width of 0.
                Curve bonusCurve;
                float attributeStart = 0.0f;
                float attributeEnd = 0.0f;
                float bonusStart = 0.0f;
                float bonusEnd = 0.0f;

                template <class V>
                void Fields(V& v) {
                    v("attribute", attribute);
                    v("type", type);
                    v("bonusCurve", bonusCurve);
                    v("attributeStart", attributeStart);
                    v("attributeEnd", attributeEnd);
                    v("bonusStart", bonusStart);
                    v("bonusEnd", bonusEnd);
                }
            };

            // Spelled with its full scope because plain Type here means Damage::Type; the two
            // members category and type answer different questions.
            DamageArgsTypes::Type category = DamageArgsTypes::Type::Common;
            Type type = Type::Fixed;
            // A whole number beside the fractional fix and per. The three are stored independently
            // and start at 0, so a damage record left at its defaults carries no amount.
            int32_t value = 0;
            float fix = 0.0f;
            float per = 0.0f;
            Bonus bonus;
            float softss = 0.0f;
            float hardss = 0.0f;
            ForceDir forceDir = ForceDir::HitDir;
            int32_t force = 0;
            // The flags from here to summonerAsSource are independent and start as false, so data
            // has to name just those it turns on.
            bool active = false;
            bool impluse = false;
            bool interrupt = false;
            bool ignoreShield = false;
            bool ignoreDefend = false;
            bool trueDamage = false;
            bool indirect = false;
            bool summonerAsSource = false;
            // A second buff record, apart from the effect's own buff member; filling in one leaves
            // the other at None.
            Buff buff;
            // A list of actor types, empty by default. The full scope is needed, as Type alone
            // would be Damage::Type.
            std::vector<MonsterControllerTypes::Type> monType;

            template <class V>
            void Fields(V& v) {
                v("category", category);
                v("type", type);
                v("value", value);
                v("fix", fix);
                v("per", per);
                v("bonus", bonus);
                v("softss", softss);
                v("hardss", hardss);
                v("forceDir", forceDir);
                v("force", force);
                v("active", active);
                v("impluse", impluse);
                v("interrupt", interrupt);
                v("ignoreShield", ignoreShield);
                v("ignoreDefend", ignoreDefend);
                v("trueDamage", trueDamage);
                v("indirect", indirect);
                v("summonerAsSource", summonerAsSource);
                v("buff", buff);
                v("monType", monType);
            }
        };

        // An amount with the way to read it: valueType says how value is meant and starts at Fix.
        // Explosion uses the same pair, so a change to ValueType reaches both records.
        struct Health {
            ValueType valueType = ValueType::Fix;
            int32_t value = 0;
            int32_t maximun = 0;
            bool byPlant = false;

            template <class V>
            void Fields(V& v) {
                v("valueType", valueType);
                v("value", value);
                v("maximun", maximun);
                v("byPlant", byPlant);
            }
        };

        // An amount given as a range. StealCoin has the same min and max without the two flags,
        // and StealBullet adds only requireEnough, so the three are kept as separate types.
        struct Coin {
            int32_t min = 0;
            int32_t max = 0;
            bool requireEnough = false;
            bool dropAtCenter = false;

            template <class V>
            void Fields(V& v) {
                v("min", min);
                v("max", max);
                v("requireEnough", requireEnough);
                v("dropAtCenter", dropAtCenter);
            }
        };

        // Has an effect start another skill. When the effect's type is UseSkill the skill
        // reference is required and its absence is reported; for other kinds it may stay null.
        struct UseSkill {
            // The number of uses is chosen by a named rule and not stored as a count, so a plain
            // number of repeats cannot be expressed here.
            ENGINE_ENUM(Times, int32_t, Names,
                Once = 0,
                UnExploredOrClearedRoomCountOfPrevFloor = 1,
            );

            Times times = Times::Once;
            bool targetAsSource = false;
            // The effect's Target enum, but a value of its own: it does not follow the target set
            // on the surrounding effect.
            Target target = Target::None;
            // SkillSetting is still incomplete at this point, so a skill could not be held by
            // value. The reference makes it possible for skills to name one another, including a
            // skill naming itself.
            AssetRef<SkillSetting> skill;
            AppliedMergeType appliedMergeType = AppliedMergeType::Or;

            template <class V>
            void Fields(V& v) {
                v("times", times);
                v("targetAsSource", targetAsSource);
                v("target", target);
                v("skill", skill);
                v("appliedMergeType", appliedMergeType);
            }
        };

        // Who summons and where, plus what is summoned. The description is a pointer, so it can be
        // absent, which is reported when the effect's type is Summon.
        struct Summon {
            // Two summoners times three places give the six values. The numbers do not follow that
            // grid, as SourceSummonAtCenter is 4 and TargetSummonAtCenter 5, so neither half can
            // be worked out from the number by arithmetic.
            ENGINE_ENUM(Type, int32_t, Names,
                TargetSummonAtTarget = 0,
                TargetSummonAtSource = 1,
                SourceSummonAtTarget = 2,
                SourceSummonAtSource = 3,
                SourceSummonAtCenter = 4,
                TargetSummonAtCenter = 5,
            );

            Type type = Type::TargetSummonAtTarget;
            std::shared_ptr<SummonInfo> info;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("info", info);
            }
        };

        // The room kinds are those of the level's rooms, through the RoomType alias. The list is
        // empty by default, and the three flags are independent of it.
        struct GotoRoom {
            bool prev = false;
            bool revive = false;
            bool undiscovered = false;
            std::vector<RoomType> roomTypes;

            template <class V>
            void Fields(V& v) {
                v("prev", prev);
                v("revive", revive);
                v("undiscovered", undiscovered);
                v("roomTypes", roomTypes);
            }
        };

        // Source and destination share one enum and both default to Same. Pos1 to Pos3 are
        // numbered from 1, so using one as an index into a list that starts at 0 means subtracting
        // 1.
        struct CloneSkill {
            ENGINE_ENUM(SkillPos, int32_t, Names,
                Same = 0,
                Pos1 = 1,
                Pos2 = 2,
                Pos3 = 3,
            );

            SkillPos cloneDst = SkillPos::Same;
            SkillPos cloneSrc = SkillPos::Same;

            template <class V>
            void Fields(V& v) {
                v("cloneDst", cloneDst);
                v("cloneSrc", cloneSrc);
            }
        };

        // Names a single buff type; clearing two types takes two effects.
        struct ClearBuff {
            BuffType buffToClear = BuffType::None;

            template <class V>
            void Fields(V& v) {
                v("buffToClear", buffToClear);
            }
        };

        // A sized amount with a reach. The distance is fractional while the value is whole, and
        // both start at 0.
        struct Explosion {
            ValueType valueType = ValueType::Fix;
            int32_t value = 0;
            float distance = 0.0f;

            template <class V>
            void Fields(V& v) {
                v("valueType", valueType);
                v("value", value);
                v("distance", distance);
            }
        };

        // Within Effect, plain Bullet means this small record of two numbers. The bullet
        // description used by PushBullet and PushBulletEffect is a different type, which is why
        // they write AbilitySetting::Effect::Bullet in full.
        struct Bullet {
            int32_t count = 0;
            int32_t percent = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
                v("percent", percent);
            }
        };

        struct ChargeSkill {
            int32_t value = 0;

            template <class V>
            void Fields(V& v) {
                v("value", value);
            }
        };

        // Carries the same duration and rooms pair as Buff, held as separate values, so a copy's
        // length is set here and not taken from a buff record.
        struct CopySummons {
            float duration = 0.0f;
            int32_t rooms = 0;

            template <class V>
            void Fields(V& v) {
                v("duration", duration);
                v("rooms", rooms);
            }
        };

        // Positions are a list of 3D vectors, empty by default, so code that picks one has to
        // handle having none to pick from.
        struct FlashInRoom {
            bool force = false;
            bool battleOnly = false;
            float wait = 0.0f;
            std::vector<engine::Vector3> pos;

            template <class V>
            void Fields(V& v) {
                v("force", force);
                v("battleOnly", battleOnly);
                v("wait", wait);
                v("pos", pos);
            }
        };

        struct LoadBullet {
            int32_t count = 0;
            bool returnExceed = false;

            template <class V>
            void Fields(V& v) {
                v("count", count);
                v("returnExceed", returnExceed);
            }
        };

        // An area described by a radius, its effect on walls, and what goes with it. The skill,
        // the effect template and the sound are references that may each be null.
        struct Spatter {
            float radius = 0.0f;
            bool center = false;
            bool explosion = false;
            // The amount of damage to walls; the two flags below concern solid walls and room
            // entrances, and both start as false.
            float wallDamage = 0.0f;
            bool damageSolidWall = false;
            bool damageRoomEntrance = false;
            bool includeSource = false;
            std::vector<MonsterControllerTypes::Stand> stands;
            AssetRef<SkillSetting> skill;
            // An object template, not one of this class's Effect records, despite the similar
            // name.
            TemplateRef effect;
            AudioClipRef audio;

            template <class V>
            void Fields(V& v) {
                v("radius", radius);
                v("center", center);
                v("explosion", explosion);
                v("wallDamage", wallDamage);
                v("damageSolidWall", damageSolidWall);
                v("damageRoomEntrance", damageRoomEntrance);
                v("includeSource", includeSource);
                v("stands", stands);
                v("skill", skill);
                v("effect", effect);
                v("audio", audio);
            }
        };

        // Holds a count and a damage amount side by side, unlike CreateRoomWall, which pairs its
        // count with a voxel type.
        struct DestroyRoomWall {
            int32_t count = 0;
            float damage = 0.0f;
            bool includeUndestroyable = false;

            template <class V>
            void Fields(V& v) {
                v("count", count);
                v("damage", damage);
                v("includeUndestroyable", includeUndestroyable);
            }
        };

        struct CreateRoomWall {
            // A voxel type and not the kind of effect: the member is called type, yet the effect's
            // Type enum plays no part here. None is the default.
            VoxelSetting::VoxelType type = VoxelSetting::VoxelType::None;
            int32_t count = 0;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("count", count);
            }
        };

        struct RecoverShield {
            int32_t percent = 0;

            template <class V>
            void Fields(V& v) {
                v("percent", percent);
            }
        };

        struct StealCoin {
            int32_t min = 0;
            int32_t max = 0;

            template <class V>
            void Fields(V& v) {
                v("min", min);
                v("max", max);
            }
        };

        // The same range as StealCoin with one flag more; both ends default to 0.
        struct StealBullet {
            int32_t min = 0;
            int32_t max = 0;
            bool requireEnough = false;

            template <class V>
            void Fields(V& v) {
                v("min", min);
                v("max", max);
                v("requireEnough", requireEnough);
            }
        };

        // Both members are lists, although their names are singular. The bullets use the ability
        // settings' own record, so a change to that record changes skill data as well, and they
        // are held by pointer, so an entry can be null.
        struct PushBullet {
            std::vector<int32_t> count;
            std::vector<std::shared_ptr<AbilitySetting::Effect::Bullet>> bullet;

            template <class V>
            void Fields(V& v) {
                v("count", count);
                v("bullet", bullet);
            }
        };

        // Two separate counts that both start at 0, so a record left alone asks for no bullets.
        struct ExceedBullet {
            int32_t count = 0;
            int32_t countMulAAC = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
                v("countMulAAC", countMulAAC);
            }
        };

        struct StoredBullet {
            int32_t count = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
            }
        };

        struct DropBullet {
            int32_t count = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
            }
        };

        // One line with its duration. TalkMore holds several lines instead, with no duration of
        // its own but with a skill to go with them.
        struct Talk {
            std::string text;
            float duration = 0.0f;

            template <class V>
            void Fields(V& v) {
                v("text", text);
                v("duration", duration);
            }
        };

        // A 2D direction, in contrast to the 3D positions of FlashInRoom.
        struct Face {
            engine::Vector2 dir;
            bool instant = false;

            template <class V>
            void Fields(V& v) {
                v("dir", dir);
                v("instant", instant);
            }
        };

        // Differs from PushBullet in having one flag where that has a list of counts; the bullet
        // lists have the same type.
        struct PushBulletEffect {
            bool single = false;
            std::vector<std::shared_ptr<AbilitySetting::Effect::Bullet>> bullet;

            template <class V>
            void Fields(V& v) {
                v("single", single);
                v("bullet", bullet);
            }
        };

        // The triggers come from the ability settings' own enum, and when is a list, so one effect
        // can name several. The target starts at None and is independent of the effect's own.
        struct TriggerEffect {
            bool applyOnTarget = false;
            bool enterCooldown = false;
            Target target = Target::None;
            std::vector<AbilitySetting::Effect::Trigger::When> when;

            template <class V>
            void Fields(V& v) {
                v("applyOnTarget", applyOnTarget);
                v("enterCooldown", enterCooldown);
                v("target", target);
                v("when", when);
            }
        };

        struct DetonateBuff {
            // A buff type only, not a Buff record, so no duration or stack can be given here. The
            // skill and the damage are independent, and either can be left unset.
            BuffType buff = BuffType::None;
            AssetRef<SkillSetting> skill;
            int32_t damage = 0;

            template <class V>
            void Fields(V& v) {
                v("buff", buff);
                v("skill", skill);
                v("damage", damage);
            }
        };

        struct GenBulletEffects {
            int32_t count = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
            }
        };

        // The threshold is a list and not one number, so code that reads it has to choose an entry
        // and handle an empty list.
        struct Kill {
            std::vector<int32_t> requireHealthLowerThan;

            template <class V>
            void Fields(V& v) {
                v("requireHealthLowerThan", requireHealthLowerThan);
            }
        };

        // Two levels of lists: the record holds pools, and a pool holds its own numbers. Pools are
        // stored by value, so none can be null, but either list can be empty.
        struct RefreshAllAbilities {
            struct RefreshPool {
                std::vector<int32_t> changeQualityProbabilities;

                template <class V>
                void Fields(V& v) {
                    v("changeQualityProbabilities", changeQualityProbabilities);
                }
            };

            std::vector<RefreshPool> refreshPools;

            template <class V>
            void Fields(V& v) {
                v("refreshPools", refreshPools);
            }
        };

        struct IncReviveTimes {
            int32_t count = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
            }
        };

        // Bad, Good and Excellent appear here as 1, 2 and 3 because Random takes 0.
        // MonsterTypes::Quality numbers the same names 0, 1 and 2, so a cast between the two would
        // be off by one.
        struct LevelUp {
            ENGINE_ENUM(Type, int32_t, Names,
                Random = 0,
                RandomBad = 1,
                RandomGood = 2,
                RandomExcellent = 3,
            );

            Type type = Type::Random;
            bool invert = false;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("invert", invert);
            }
        };

        // The lottery is required when the effect's type is LearnRandomAbility, and its absence is
        // then reported. The flags are optional and start as false.
        struct LearnRandomAbility {
            AssetRef<AbilityLotterySetting> lottery;
            bool init = false;
            bool ignoreSavePool = false;
            bool disableLearnNotify = false;

            template <class V>
            void Fields(V& v) {
                v("lottery", lottery);
                v("init", init);
                v("ignoreSavePool", ignoreSavePool);
                v("disableLearnNotify", disableLearnNotify);
            }
        };

        // The lines are plain strings in order, and a single skill reference serves the whole
        // list.
        struct TalkMore {
            std::vector<std::string> talks;
            AssetRef<SkillSetting> talkSkill;

            template <class V>
            void Fields(V& v) {
                v("talks", talks);
                v("talkSkill", talkSkill);
            }
        };

        struct ForgetAbility {
            int32_t count = 0;

            template <class V>
            void Fields(V& v) {
                v("count", count);
            }
        };

        // Flags only. The ability itself is not named here; the effect has a separate
        // abilityToLearn member for one.
        struct LearnAbility {
            bool init = false;
            bool disableNotify = false;
            bool learnHidden = false;

            template <class V>
            void Fields(V& v) {
                v("init", init);
                v("disableNotify", disableNotify);
                v("learnHidden", learnHidden);
            }
        };

        // Holds its own ability record by value, distinct from the effect's member of the same
        // name, so filling in one does not set the other.
        struct ReplaceAbility {
            int32_t pos = 0;
            AbilityTypes::Info abilityToLearn;

            template <class V>
            void Fields(V& v) {
                v("pos", pos);
                v("abilityToLearn", abilityToLearn);
            }
        };

        // The way a value is merged into the record is part of the data and starts as COUNT, so
        // data that wants another merge has to say so.
        struct RecordTask {
            std::string name;
            int32_t value = 0;
            DataManagerTypes::RecordMergeType merge = DataManagerTypes::RecordMergeType::COUNT;
            int32_t pos = 0;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("value", value);
                v("merge", merge);
                v("pos", pos);
            }
        };

        // The bullet and its root are templates, and the flags concern placement and facing. Of
        // this record only bulletCount is checked after reading.
        struct Attack {
            TemplateRef bullet;
            TemplateRef bulletRoot;
            bool useCenterAsBulletPosition = false;
            bool useRandomValidPosAsBulletPosition = false;
            bool constantFaceDirection = false;
            bool useSummonerFaceDirection = false;
            // From 0 to 1000 when the effect's type is Attack: 1000 passes and 1001 is reported.
            // For another type the number is not examined.
            int32_t bulletCount = 0;

            template <class V>
            void Fields(V& v) {
                v("bullet", bullet);
                v("bulletRoot", bulletRoot);
                v("useCenterAsBulletPosition", useCenterAsBulletPosition);
                v("useRandomValidPosAsBulletPosition", useRandomValidPosAsBulletPosition);
                v("constantFaceDirection", constantFaceDirection);
                v("useSummonerFaceDirection", useSummonerFaceDirection);
                v("bulletCount", bulletCount);
            }
        };

        // A named drop made of items, each pairing its own chance with a monster lottery.
        struct Drop {
            struct Item {
                // A whole number belonging to one item, apart from the effect's fractional
                // probability, which concerns the effect as a whole.
                int32_t probability = 0;
                AssetRef<MonsterLotterySetting> lottery;

                template <class V>
                void Fields(V& v) {
                    v("probability", probability);
                    v("lottery", lottery);
                }
            };

            std::string name;
            bool always = false;
            // The flags are stored separately, so data can set those for dropping everything and
            // dropping nothing at the same time.
            bool permon = false;
            bool applyOnAllDropped = false;
            bool applyOnDropNothing = false;
            std::vector<Item> items;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("always", always);
                v("permon", permon);
                v("applyOnAllDropped", applyOnAllDropped);
                v("applyOnDropNothing", applyOnDropNothing);
                v("items", items);
            }
        };

        // A whole number of hit points with a fractional time; both start at 0.
        struct Revive {
            int32_t hp = 0;
            float invulnerableTime = 0.0f;

            template <class V>
            void Fields(V& v) {
                v("hp", hp);
                v("invulnerableTime", invulnerableTime);
            }
        };

        struct TimeElapse {
            float duration = 0.0f;

            template <class V>
            void Fields(V& v) {
                v("duration", duration);
            }
        };

        // A list of replacements, so one effect can cover several skills. Each entry names the
        // existing skill and offers both a skill and a lottery, and any of the three references
        // may be null.
        struct ReplaceExistSkill {
            struct Replace {
                AssetRef<SkillSetting> exist;
                AssetRef<SkillSetting> skill;
                AssetRef<MonsterLotterySetting> lottery;

                template <class V>
                void Fields(V& v) {
                    v("exist", exist);
                    v("skill", skill);
                    v("lottery", lottery);
                }
            };

            std::vector<Replace> replaces;

            template <class V>
            void Fields(V& v) {
                v("replaces", replaces);
            }
        };

        // Has the same name as its enumerator in Type and adds a single optional skill reference.
        struct RestoreToSourceRoomAndResetRandomSeed {
            AssetRef<SkillSetting> skill;

            template <class V>
            void Fields(V& v) {
                v("skill", skill);
            }
        };

        // Chosen by number, with 0 as the default, so a record left alone cannot be told from one
        // that asks for id 0.
        struct Emotion {
            int32_t id = 0;
            float duration = 0.0f;
            bool focus = false;
            AssetRef<SkillSetting> skill;

            template <class V>
            void Fields(V& v) {
                v("id", id);
                v("duration", duration);
                v("focus", focus);
                v("skill", skill);
            }
        };

        // The enum of origins has one value, so toType is what distinguishes one record from
        // another. It starts at None.
        struct ChangeVoxel {
            ENGINE_ENUM(FromVoxel, int32_t, Names,
                TargetCurrentGroundVoxel = 0,
            );

            FromVoxel fromVoxel = FromVoxel::TargetCurrentGroundVoxel;
            VoxelSetting::VoxelType toType = VoxelSetting::VoxelType::None;

            template <class V>
            void Fields(V& v) {
                v("fromVoxel", fromVoxel);
                v("toType", toType);
            }
        };

        // Plain Type here is the effect's kind, because this record declares no Type of its own;
        // adding one would change what keySkillEffectType means. The monster's type is therefore
        // written with its full scope.
        struct RageCurrentRoomNeuturalMonsters {
            MonsterControllerTypes::Type monsterType = MonsterControllerTypes::Type::Default;
            Type keySkillEffectType = Type::None;

            template <class V>
            void Fields(V& v) {
                v("monsterType", monsterType);
                v("keySkillEffectType", keySkillEffectType);
            }
        };

        // Has to run after the members are filled in, as it chooses its check by type. It covers
        // the chance for any kind, then the Attack, UseSkill, Summon and LearnRandomAbility
        // records; problems go to the reader and nothing is changed.
        void OnAfterRead(engine::JsonReader& reader);

        // A percentage with both ends allowed: 100 passes and 100.5 is reported. The default 0
        // also lies within the bounds, so an effect whose chance was left out is not reported.
        float probability = 0.0f;
        std::string custom;
        std::vector<std::string> bonusTags;
        bool useSeed = false;
        Type type = Type::None;
        Target target = Target::None;
        // Two independent flags and not one choice, so both can be on or both off; off is the
        // default.
        bool breakIfApplied = false;
        bool breakIfNotApplied = false;
        AppliedMergeType appliedMergeType = AppliedMergeType::Or;
        // From here on the parameter records are held by value. Every effect therefore carries the
        // full set whatever its type, and a record can be read without a null test, though
        // pointers and references inside it may still be null.
        Damage damage;
        Health health;
        Coin coin;
        UseSkill useSkill;
        Buff buff;
        Summon summon;
        GotoRoom gotoRoom;
        CloneSkill cloneSkill;
        ClearBuff clearBuff;
        // The same record an actor carries for its skill, so it brings fields such as remaining
        // uses and a ciphertext entry, with their defaults, along with the skill reference.
        SkillTypes::Info skillToLearn;
        AbilityTypes::Info abilityToLearn;
        Explosion explosion;
        Bullet bullet;
        ChargeSkill chargeSkill;
        CopySummons copySummons;
        FlashInRoom flashInRoom;
        LoadBullet loadBullet;
        Spatter spatter;
        DestroyRoomWall destroyRoomWall;
        CreateRoomWall createRoomWall;
        RecoverShield recoverShield;
        StealCoin stealCoin;
        StealBullet stealBullet;
        PushBullet pushBullet;
        ExceedBullet exceedBullet;
        StoredBullet storedBullet;
        DropBullet dropBullet;
        Talk talk;
        Face face;
        PushBulletEffect pushBulletEffect;
        TriggerEffect triggerEffect;
        DetonateBuff detonateBuff;
        GenBulletEffects genBulletEffects;
        Kill kill;
        RefreshAllAbilities refreshAllAbilities;
        IncReviveTimes incReviveTimes;
        LevelUp levelUp;
        LearnRandomAbility learnRandomAbility;
        TalkMore talkMore;
        ForgetAbility forgetAbility;
        LearnAbility learnAbility;
        ReplaceAbility replaceAbility;
        RecordTask recordTask;
        Attack attack;
        Drop drop;
        Revive revive;
        TimeElapse timeElapse;
        ReplaceExistSkill replaceExistSkill;
        RestoreToSourceRoomAndResetRandomSeed restoreToSourceRoomAndResetRandomSeed;
        Emotion emotion;
        ChangeVoxel changeVoxel;
        RageCurrentRoomNeuturalMonsters rageCurrentRoomNeuturalMonsters;
        // A pointer of its own, separate from the one in the summon record. It may be null, and
        // OnAfterRead does not look at it.
        std::shared_ptr<SummonInfo> summonInfo;

        // Visits the records whatever the type is, so data for a kind not in use is still handed
        // over. The type comes before the first record, so a visitor going in order has met the
        // kind by the time it reaches the parameters.
        template <class V>
        void Fields(V& v) {
            v("probability", probability);
            v("custom", custom);
            v("bonusTags", bonusTags);
            v("useSeed", useSeed);
            v("type", type);
            v("target", target);
            v("breakIfApplied", breakIfApplied);
            v("breakIfNotApplied", breakIfNotApplied);
            v("appliedMergeType", appliedMergeType);
            v("damage", damage);
            v("health", health);
            v("coin", coin);
            v("useSkill", useSkill);
            v("buff", buff);
            v("summon", summon);
            v("gotoRoom", gotoRoom);
            v("cloneSkill", cloneSkill);
            v("clearBuff", clearBuff);
            v("skillToLearn", skillToLearn);
            v("abilityToLearn", abilityToLearn);
            v("explosion", explosion);
            v("bullet", bullet);
            v("chargeSkill", chargeSkill);
            v("copySummons", copySummons);
            v("flashInRoom", flashInRoom);
            v("loadBullet", loadBullet);
            v("spatter", spatter);
            v("destroyRoomWall", destroyRoomWall);
            v("createRoomWall", createRoomWall);
            v("recoverShield", recoverShield);
            v("stealCoin", stealCoin);
            v("stealBullet", stealBullet);
            v("pushBullet", pushBullet);
            v("exceedBullet", exceedBullet);
            v("storedBullet", storedBullet);
            v("dropBullet", dropBullet);
            v("talk", talk);
            v("face", face);
            v("pushBulletEffect", pushBulletEffect);
            v("triggerEffect", triggerEffect);
            v("detonateBuff", detonateBuff);
            v("genBulletEffects", genBulletEffects);
            v("kill", kill);
            v("refreshAllAbilities", refreshAllAbilities);
            v("incReviveTimes", incReviveTimes);
            v("levelUp", levelUp);
            v("learnRandomAbility", learnRandomAbility);
            v("talkMore", talkMore);
            v("forgetAbility", forgetAbility);
            v("learnAbility", learnAbility);
            v("replaceAbility", replaceAbility);
            v("recordTask", recordTask);
            v("attack", attack);
            v("drop", drop);
            v("revive", revive);
            v("timeElapse", timeElapse);
            v("replaceExistSkill", replaceExistSkill);
            v("restoreToSourceRoomAndResetRandomSeed", restoreToSourceRoomAndResetRandomSeed);
            v("emotion", emotion);
            v("changeVoxel", changeVoxel);
            v("rageCurrentRoomNeuturalMonsters", rageCurrentRoomNeuturalMonsters);
            v("summonInfo", summonInfo);
        }
    };

    bool leagcy = false;
    std::string name;
    std::string des;
    bool tip = false;
    SpriteRef icon;
    Rarity rarity = Rarity::Auto;
    // These four lists hold EffectSetting, a different type from the nested Effect. The steps that
    // the type enum describes are in effects further down.
    std::vector<EffectSetting> effectsNoDelay;
    std::vector<EffectSetting> effectsStart;
    std::vector<EffectSetting> effectsFinish;
    std::vector<EffectSetting> effectsRequireApplied;
    AudioClipRef audio;
    // Sound, text and the effect lists each have a plain and a RequireApplied member, stored
    // apart, so setting one does not fill in the other.
    AudioClipRef audioRequireApplied;
    std::string text;
    std::string textRequireApplied;
    int32_t times = 0;  // uses; above 0 limits them
    int32_t rooms = 0;  // room cooldown, in cleared fights
    int32_t minRooms = 0;
    float cooldown = 0.0f;  // seconds
    PriceType priceType = PriceType::Coin;
    PriceChange priceChange = PriceChange::ChangeByFloor;
    // A list, while the SkillTypes::Info an actor carries has a single price, so one entry has to
    // be settled on, with an empty list as a case to handle.
    std::vector<int32_t> price;
    bool slowdown = false;
    bool popupIconOnPlayer = false;
    bool popupScreen = false;
    float shake = 0.0f;
    bool doubleable = false;
    bool unchargeable = false;
    float delay = 0.0f;
    // Not the same scale as an effect's probability, which is a percentage: 50 here is 5 percent,
    // while 50 there is one half.
    int32_t refreshDisappearProbability = 0;  // per mille
    // Separate from the hiding flag below; both start as false, which forces neither.
    bool forceShowSkillInfo = false;
    bool forceHideSkillInfo = false;
    bool hideInGameMap = false;
    std::vector<std::string> tags;
    // Order matters, as the effects are the skill's steps. Entries are pointers, unlike the
    // abilities list, which holds its records by value.
    std::vector<std::shared_ptr<Effect>> effects;
    std::string message;
    // This and the next two are optional references to other skills, null by default. They belong
    // to the skill as a whole, whereas UseSkill names a skill for a single effect.
    AssetRef<SkillSetting> killSkill;
    AssetRef<SkillSetting> appliedSkill;
    AssetRef<SkillSetting> notAppliedSkill;
    std::vector<Ability> abilities;
    // Null when the skill has no such record, so it has to be tested before use.
    std::shared_ptr<GlobalTypes::Reference> reference;

    // Follows the order of the declarations, which makes a forgotten member easy to spot. A
    // setting added above without a line here keeps its default, because no visitor is told of it.
    template <class V>
    void Fields(V& v) {
        v("leagcy", leagcy);
        v("name", name);
        v("des", des);
        v("tip", tip);
        v("icon", icon);
        v("rarity", rarity);
        v("effectsNoDelay", effectsNoDelay);
        v("effectsStart", effectsStart);
        v("effectsFinish", effectsFinish);
        v("effectsRequireApplied", effectsRequireApplied);
        v("audio", audio);
        v("audioRequireApplied", audioRequireApplied);
        v("text", text);
        v("textRequireApplied", textRequireApplied);
        v("times", times);
        v("rooms", rooms);
        v("minRooms", minRooms);
        v("cooldown", cooldown);
        v("priceType", priceType);
        v("priceChange", priceChange);
        v("price", price);
        v("slowdown", slowdown);
        v("popupIconOnPlayer", popupIconOnPlayer);
        v("popupScreen", popupScreen);
        v("shake", shake);
        v("doubleable", doubleable);
        v("unchargeable", unchargeable);
        v("delay", delay);
        v("refreshDisappearProbability", refreshDisappearProbability);
        v("forceShowSkillInfo", forceShowSkillInfo);
        v("forceHideSkillInfo", forceHideSkillInfo);
        v("hideInGameMap", hideInGameMap);
        v("tags", tags);
        v("effects", effects);
        v("message", message);
        v("killSkill", killSkill);
        v("appliedSkill", appliedSkill);
        v("notAppliedSkill", notAppliedSkill);
        v("abilities", abilities);
        v("reference", reference);
    }
};

} // namespace game::Settings

namespace game {

} // namespace game
