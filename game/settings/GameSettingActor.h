/*
 * Holds the tuning records for actors: attribute scales, power points, factors for kinds of
 * monsters, and tables that lead to skills and lotteries. The records have no behaviour beyond
 * Fields, which passes each member with its name to a visitor by reference, so the visitor can
 * fill the member as well as read it. Inner records have their own Fields, which lets a visitor
 * descend from an outer record to the innermost value. GameSetting inherits these types and uses
 * them for its own members. A new member takes part in this only once it is also listed in Fields.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SettingRefs.h"

namespace game {

namespace Settings {
// The records below name this class only as the argument of AssetRef, so a declaration is enough;
// code that looks inside a skill needs the full header.
class SkillSetting;
}

// The actor and attribute records of GameSetting, which derives from this.
struct GameSettingActorTypes {
    // Attribute scales of species and the player.
    struct AttSetting {
        // Each value starts at zero, so one that a visitor does not set stays at 0 and not at some
        // leftover value.
        struct IntProperty {
            int32_t init = 0;  // base value at creation
            int32_t initH = 0;  // base value in simulated-battle runs
            int32_t bonus = 0;
            int32_t unit = 0;  // value of one attribute point
            int32_t unitH = 0;  // value of one point in simulated-battle runs
            int32_t peak = 0;  // upper clamp

            // Being a template, the one list serves any visitor that can be called with a name and
            // a reference. It is not const because the visitor may write to the members.
            template <class V>
            void Fields(V& v) {
                // The string is the name the visitor sees and is independent of the member's name:
                // renaming the member alone leaves the data valid, while changing the string needs
                // the data changed with it.
                v("init", init);
                v("initH", initH);
                v("bonus", bonus);
                v("unit", unit);
                v("unitH", unitH);
                v("peak", peak);
            }
        };

        // The fractional counterpart of IntProperty. It has initH but no unitH, so this record
        // gives simulated battles their own base value but no separate value per point.
        struct FloatProperty {
            float init = 0.0f;
            float initH = 0.0f;
            float bonus = 0.0f;
            float unit = 0.0f;
            float peak = 0.0f;

            template <class V>
            void Fields(V& v) {
                v("init", init);
                v("initH", initH);
                v("bonus", bonus);
                v("unit", unit);
                v("peak", peak);
            }
        };

        // The four amounts are whole numbers and the two speeds are fractional, which is why the
        // property types differ.
        IntProperty health;
        IntProperty damage;
        IntProperty shield;
        IntProperty bullet;
        FloatProperty attackSpeed;
        FloatProperty moveSpeed;
        // Grow is nested in AbilitySetting, and a nested class cannot be named through a forward
        // declaration of its outer class, so this header includes AbilitySetting.h in full. The
        // entries are pointers and can be null.
        std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Grow>> grow;
        int32_t baseAtt = 0;
        int32_t growAtt = 0;  // grow points spread when a monster is generated
        float pt2att = 0.0f;
        int32_t maxAtt = 0;
        int32_t maxAttInd = 0;
        int32_t forgetCustomAtt = 0;
        float idleMoveSpeed = 0.0f;  // the player's move speed out of battle
        Curve maxCurve;
        std::vector<Curve> curves;
        Curve clamp;
        Curve indGrowLoyaltyCurve;

        template <class V>
        void Fields(V& v) {
            v("health", health);
            v("damage", damage);
            v("shield", shield);
            v("bullet", bullet);
            v("attackSpeed", attackSpeed);
            v("moveSpeed", moveSpeed);
            v("grow", grow);
            v("baseAtt", baseAtt);
            v("growAtt", growAtt);
            v("pt2att", pt2att);
            v("maxAtt", maxAtt);
            v("maxAttInd", maxAttInd);
            v("forgetCustomAtt", forgetCustomAtt);
            v("idleMoveSpeed", idleMoveSpeed);
            v("maxCurve", maxCurve);
            v("curves", curves);
            v("clamp", clamp);
            v("indGrowLoyaltyCurve", indGrowLoyaltyCurve);
        }
    };

    // Power points.
    struct PP {
        // A table of two levels, read as types[i].drops[j]. Rows may differ in length: with rows
        // {1, 2} and {3}, types[0].drops[1] is 2 but types[1] has only index 0, so j must be
        // tested against its own row.
        struct HitPP {
            struct HitType {
                std::vector<int32_t> drops;

                template <class V>
                void Fields(V& v) {
                    v("drops", drops);
                }
            };

            // Wrapping the inner list in a record gives it a key of its own, so the data is a list
            // of objects that each have "drops", not a list of lists.
            std::vector<HitType> types;

            template <class V>
            void Fields(V& v) {
                v("types", types);
            }
        };

        // The default of 0 leaves that range with 0 as its single value.
        float maxPP = 0.0f;  // power points stay in 0 to maxPP
        float usePP = 0.0f;
        float decPP = 0.0f;
        float dmgPP = 0.0f;
        HitPP hitPP;
        float PP2Bullet = 0.0f;
        float PP2Shield = 0.0f;
        // A pointer, so the record can exist without this effect; test it before use.
        std::shared_ptr<Settings::AbilitySetting::Effect::Strengthen> strengthen;

        template <class V>
        void Fields(V& v) {
            v("maxPP", maxPP);
            v("usePP", usePP);
            v("decPP", decPP);
            v("dmgPP", dmgPP);
            v("hitPP", hitPP);
            v("PP2Bullet", PP2Bullet);
            v("PP2Shield", PP2Shield);
            v("strengthen", strengthen);
        }
    };

    // Added to an actor's rates while it has a summoner.
    struct SummonSetting {
        // Because these are added, 0 is neutral and the defaults change nothing: 0.5 added to a
        // rate of 1.0 gives 1.5.
        float damageRate = 0.0f;
        float damageResist = 0.0f;
        float healthRate = 0.0f;

        template <class V>
        void Fields(V& v) {
            v("damageRate", damageRate);
            v("damageResist", damageResist);
            v("healthRate", healthRate);
        }
    };

    // One rank's factors, indexed by MonsterController::Type.
    struct MonTypeSetting {
        std::string name;
        // For a multiplier the neutral value is 1, so the default 0 is not harmless as it is for
        // the added rates of SummonSetting: 200 times 0 is 0.
        float healthMultiplier = 0.0f;
        float damageMultiplier = 0.0f;
        float speedMultiplier = 0.0f;
        float bodySize = 0.0f;
        int32_t buffContrlOff = 0;  // control protection
        // A value of 250 means 25 percent. The type does not fix the length of the list, so an
        // index worked out from the health taken must be kept inside it.
        std::vector<int32_t> sacrificeProbability;  // per mille, one per quarter of health taken
        BehaviorTreeRef behavior;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("healthMultiplier", healthMultiplier);
            v("damageMultiplier", damageMultiplier);
            v("speedMultiplier", speedMultiplier);
            v("bodySize", bodySize);
            v("buffContrlOff", buffContrlOff);
            v("sacrificeProbability", sacrificeProbability);
            v("behavior", behavior);
        }
    };

    // A row has a name but no numeric id, so code that holds an index into the list depends on the
    // order of the rows in the data.
    struct MonQuaSetting {
        std::string name;
        Color color;
        int32_t designGeneValue = 0;
        int32_t designAttCount = 0;
        int32_t releaseMedalValue = 0;
        int32_t releaseGeneValue = 0;
        int32_t hatcheryFailGeneValue = 0;
        int32_t baseValue = 0;
        int32_t releaseValue = 0;
        int32_t heartMaxTimes = 0;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("color", color);
            v("designGeneValue", designGeneValue);
            v("designAttCount", designAttCount);
            v("releaseMedalValue", releaseMedalValue);
            v("releaseGeneValue", releaseGeneValue);
            v("hatcheryFailGeneValue", hatcheryFailGeneValue);
            v("baseValue", baseValue);
            v("releaseValue", releaseValue);
            v("heartMaxTimes", heartMaxTimes);
        }
    };

    // The ability is a whole record held by value, so each row has one and its type must be
    // complete here. The rewards are references to separate lottery assets, and their list may be
    // empty.
    struct MonVarSetting {
        std::string name;
        MonsterLotterySetting::AbilitySelect::Ability ability;
        std::vector<AssetRef<SkillLotterySetting>> reward;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("ability", ability);
            v("reward", reward);
        }
    };

    // Bullet effects drawn for bullet effects marked random.
    struct MonBulletSetting {
        // Both an empty list and a null entry are possible, so a draw has to deal with each before
        // it uses the result.
        std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>> bullets;

        template <class V>
        void Fields(V& v) {
            v("bullets", bullets);
        }
    };

    // Rows that pair a count with a skill. Nothing here sorts them or refuses equal counts, so
    // code that picks a row by count cannot assume rising order or a single match.
    struct MonResonanceSetting {
        struct Resonance {
            std::string name;
            int32_t count = 0;
            AssetRef<Settings::SkillSetting> skill;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("count", count);
                v("skill", skill);
            }
        };

        std::vector<std::shared_ptr<Resonance>> resonances;

        template <class V>
        void Fields(V& v) {
            v("resonances", resonances);
        }
    };

    struct CiphertextSetting {
        struct Ciphertext {
            // Negative is -1, so the underlying type must be signed and a value cannot serve
            // directly as an array index; adding one maps -1, 0 and 1 to 0, 1 and 2.
            ENGINE_ENUM(Type, int32_t, Names,
                Negative = -1,
                Balanced = 0,
                Positive = 1,
            );

            // Without the initialiser, an entry whose type is never set would hold an
            // indeterminate value.
            Type type = Type::Balanced;
            AssetRef<Settings::SkillSetting> skill;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("skill", skill);
            }
        };

        std::vector<std::shared_ptr<Ciphertext>> ciphertexts;

        template <class V>
        void Fields(V& v) {
            v("ciphertexts", ciphertexts);
        }
    };

    // What an ability that takes in drops turns them into.
    struct TakeInSetting {
        // A skill and a lottery sit side by side with no tag to say which one applies, so the user
        // has to test the references themselves.
        struct TakeIn {
            AssetRef<Settings::SkillSetting> skill;
            AssetRef<MonsterLotterySetting> lottery;

            template <class V>
            void Fields(V& v) {
                v("skill", skill);
                v("lottery", lottery);
            }
        };

        std::vector<std::shared_ptr<TakeIn>> takeIns;

        template <class V>
        void Fields(V& v) {
            v("takeIns", takeIns);
        }
    };

    // Keywords and colours of ability descriptions.
    struct AbDesSetting {
        // Groups keywords that share a colour and an image. A keyword holds only its texts, so
        // code that finds one must also keep its group to know how to show it.
        struct KeywordType {
            struct Keyword {
                std::string name;
                std::string keyword;
                std::string description;

                template <class V>
                void Fields(V& v) {
                    v("name", name);
                    v("keyword", keyword);
                    v("description", description);
                }
            };

            std::string name;
            std::string type;
            Color color;
            SpriteRef image;
            std::vector<Keyword> keywords;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("type", type);
                v("color", color);
                v("image", image);
                v("keywords", keywords);
            }
        };

        // These two colours are separate from the colour of each keyword type, and this record
        // defines no fallback between them.
        Color color;
        Color value;
        std::vector<KeywordType> keywordTypes;

        template <class V>
        void Fields(V& v) {
            v("color", color);
            v("value", value);
            v("keywordTypes", keywordTypes);
        }
    };
};

} // namespace game
