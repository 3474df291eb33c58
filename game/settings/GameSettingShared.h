/*
 * Groups asset references, with a few numbers and strings, into plain records and lets a visitor
 * walk each record through its Fields template. Fields passes a text key and a non-const reference
 * to each member, in declaration order, so a single listing can serve a visitor that reads values
 * and one that writes them. A member that is itself a record is passed whole, and the visitor has
 * to call that record's own Fields to go deeper. The outer struct has no data members: deriving
 * from it brings in type names, and objects of these types must be declared by whoever uses them.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/settings/SettingRefs.h"
#include "game/settings/SummonInfo.h"

namespace game {

// Declarations are enough because this header uses these classes only as arguments of AssetRef, so
// it need not include their headers. AssetRef must therefore keep accepting an incomplete type for
// the members below, and code that reaches into a referenced setting must include that setting's
// full definition itself.
class AbilityLotterySetting;
class MonsterLotterySetting;
class SkillLotterySetting;
namespace Settings {
// These have to be declared inside Settings, since the references below name them with that
// qualifier. The same names declared directly in game would be separate, unrelated types.
class AbilitySetting;
class SkillSetting;
}

// The screens, shared resources and fixed-role entries of GameSetting, which
// derives from this.
struct GameSettingSharedTypes {
    // Templates the single-instance screens and dialogs are made from on first use.
    struct UISetting {
        TemplateRef msgUI;
        TemplateRef quesUI;
        TemplateRef inputUI;
        TemplateRef shopUI;
        TemplateRef abCollectUI;
        TemplateRef rewardUI;
        TemplateRef noticeUI;
        TemplateRef lotteryUI;
        TemplateRef abilityUI;
        TemplateRef eggInfoUI;
        TemplateRef configUI;
        TemplateRef cfgControlUI;
        TemplateRef gamePauseUI;
        TemplateRef feedbackUI;
        TemplateRef scQuesUI;
        TemplateRef debugUI;
        TemplateRef transitUI;
        TemplateRef highlightUI;
        TemplateRef monsterBlessUI;
        TemplateRef dailyTaskUI;
        TemplateRef bluePrintUI;
        TemplateRef turnableGameUI;
        TemplateRef sevenDaySignInUI;

        // A new member needs both a declaration and a line here; with the line left out the code
        // still compiles, but no visitor sees the member and it keeps its initial value. The
        // string is what a visitor knows the field by, so renaming the C++ member is harmless
        // while changing the string breaks a match with data stored under the old key. Fields is
        // not const, so it cannot be called on a const record.
        template <class V>
        void Fields(V& v) {
            v("msgUI", msgUI);
            v("quesUI", quesUI);
            v("inputUI", inputUI);
            v("shopUI", shopUI);
            v("abCollectUI", abCollectUI);
            v("rewardUI", rewardUI);
            v("noticeUI", noticeUI);
            v("lotteryUI", lotteryUI);
            v("abilityUI", abilityUI);
            v("eggInfoUI", eggInfoUI);
            v("configUI", configUI);
            v("cfgControlUI", cfgControlUI);
            v("gamePauseUI", gamePauseUI);
            v("feedbackUI", feedbackUI);
            v("scQuesUI", scQuesUI);
            v("debugUI", debugUI);
            v("transitUI", transitUI);
            v("highlightUI", highlightUI);
            v("monsterBlessUI", monsterBlessUI);
            v("dailyTaskUI", dailyTaskUI);
            v("bluePrintUI", bluePrintUI);
            v("turnableGameUI", turnableGameUI);
            v("sevenDaySignInUI", sevenDaySignInUI);
        }
    };

    // Both strings start empty, so an unset link is an empty string and not a null value. Test for
    // that before opening one.
    struct SpecialWebLinks {
        std::string review;
        std::string reviewGlobal;

        template <class V>
        void Fields(V& v) {
            v("review", review);
            v("reviewGlobal", reviewGlobal);
        }
    };

    // The zero initializers matter: a plain int32_t member would otherwise hold an indeterminate
    // value in a default-initialized record whenever a visitor leaves the field untouched.
    struct SpecialSortingOrders {
        int32_t monBase = 0;
        int32_t voxelDestroyEffect = 0;

        template <class V>
        void Fields(V& v) {
            v("monBase", monBase);
            v("voxelDestroyEffect", voxelDestroyEffect);
        }
    };

    struct SpecialEffects {
        // The length comes from the data and may be zero, so check an index against size() before
        // using it. The other effects here are single references.
        std::vector<TemplateRef> monBaseEffs;
        TemplateRef mainUnknownEffect;
        TemplateRef monBaseSelect;
        TemplateRef monVisionRange;
        TemplateRef guideEntranceEffect;

        template <class V>
        void Fields(V& v) {
            v("monBaseEffs", monBaseEffs);
            v("mainUnknownEffect", mainUnknownEffect);
            v("monBaseSelect", monBaseSelect);
            v("monVisionRange", monVisionRange);
            v("guideEntranceEffect", guideEntranceEffect);
        }
    };

    struct SpecialMaterials {
        MaterialRef hsv;
        MaterialRef gray;
        MaterialRef black;
        MaterialRef emitBlack;
        MaterialRef emitGray;
        MaterialRef monStealth;
        MaterialRef monIgnoreBullet;
        MaterialRef monReviving;

        template <class V>
        void Fields(V& v) {
            v("hsv", hsv);
            v("gray", gray);
            v("black", black);
            v("emitBlack", emitBlack);
            v("emitGray", emitGray);
            v("monStealth", monStealth);
            v("monIgnoreBullet", monIgnoreBullet);
            v("monReviving", monReviving);
        }
    };

    // Kept as a record although it has one member, because that gives the reference its own level:
    // a visitor meets numerical inside this record. Moving the member up into the owner would
    // change the path under which it is found.
    struct SpecialAbilities {
        AssetRef<Settings::AbilitySetting>
            numerical;  // replaces every learned ability under the numerical developer setting

        template <class V>
        void Fields(V& v) {
            v("numerical", numerical);
        }
    };

    struct SpecialSkills {
        AssetRef<Settings::SkillSetting> join;  // carried by a monster the player can take into the team
        AssetRef<Settings::SkillSetting> learnSkill;
        AssetRef<Settings::SkillSetting> learnAbility;
        AssetRef<Settings::SkillSetting> learnAbilityConsumeMaxHealth;
        // The spelling Shiled occurs in the member and in its key alike. The key is data as well
        // as code, so alter it only together with whatever is matched against it.
        AssetRef<Settings::SkillSetting> learnAbilityConsumeMaxShiled;
        std::vector<AssetRef<Settings::SkillSetting>> commonSkills;

        template <class V>
        void Fields(V& v) {
            v("join", join);
            v("learnSkill", learnSkill);
            v("learnAbility", learnAbility);
            v("learnAbilityConsumeMaxHealth", learnAbilityConsumeMaxHealth);
            v("learnAbilityConsumeMaxShiled", learnAbilityConsumeMaxShiled);
            v("commonSkills", commonSkills);
        }
    };

    struct SpecialIcons {
        // Reached through the key elements of the enclosing record, so a visitor sees o, h and ai
        // one level down and not beside coin or attack. This record needs its own Fields for that
        // step to work.
        struct Elements {
            SpriteRef o;
            SpriteRef h;
            SpriteRef ai;

            template <class V>
            void Fields(V& v) {
                v("o", o);
                v("h", h);
                v("ai", ai);
            }
        };

        SpriteRef coin;
        SpriteRef attack;
        SpriteRef talk;
        // The lists in this record carry neither keys nor fixed lengths, so position is the only
        // thing that tells their entries apart. Inserting an entry at the front moves the former
        // entry 2 to 3, and each use that counts on a position has to follow.
        std::vector<SpriteRef> filters;
        std::vector<SpriteRef> monBases;
        std::vector<SpriteRef> monRarities;
        std::vector<SpriteRef> monTypeBases;
        SpriteRef gene;
        SpriteRef medal;
        SpriteRef ads;
        SpriteRef iap;
        SpriteRef blueprint;
        Elements elements;
        SpriteRef randomMonIcon;
        SpriteRef harmEye;
        SpriteRef neutralEye;
        // Holds templates where the neighbouring lists hold sprites, so its entries cannot be
        // passed to code that expects a SpriteRef.
        std::vector<TemplateRef> monQuaIcons;
        std::vector<SpriteRef> monCategoryIcons;
        SpriteRef randomMode;
        SpriteRef rankUp;
        SpriteRef firstClear;
        SpriteRef noad;
        // This list and the two after it are independent and may differ in length. An index that
        // is valid in one must be checked again before it is used in another.
        std::vector<SpriteRef> breakingHearts;
        std::vector<SpriteRef> breakingLoyaltyHearts;
        std::vector<SpriteRef> breakingRespectHearts;
        SpriteRef loyaltyHeart;
        SpriteRef healthIcon;
        SpriteRef damageIcon;
        SpriteRef bulletIcon;
        SpriteRef shieldIcon;
        std::vector<SpriteRef> subAttIcons;
        SpriteRef skin;
        SpriteRef releaseIcon;
        SpriteRef gift;
        SpriteRef ciphertext;
        SpriteRef mainBed;
        SpriteRef bless;
        std::vector<SpriteRef> dailyTaskReward;

        template <class V>
        void Fields(V& v) {
            v("coin", coin);
            v("attack", attack);
            v("talk", talk);
            v("filters", filters);
            v("monBases", monBases);
            v("monRarities", monRarities);
            v("monTypeBases", monTypeBases);
            v("gene", gene);
            v("medal", medal);
            v("ads", ads);
            v("iap", iap);
            v("blueprint", blueprint);
            v("elements", elements);
            v("randomMonIcon", randomMonIcon);
            v("harmEye", harmEye);
            v("neutralEye", neutralEye);
            v("monQuaIcons", monQuaIcons);
            v("monCategoryIcons", monCategoryIcons);
            v("randomMode", randomMode);
            v("rankUp", rankUp);
            v("firstClear", firstClear);
            v("noad", noad);
            v("breakingHearts", breakingHearts);
            v("breakingLoyaltyHearts", breakingLoyaltyHearts);
            v("breakingRespectHearts", breakingRespectHearts);
            v("loyaltyHeart", loyaltyHeart);
            v("healthIcon", healthIcon);
            v("damageIcon", damageIcon);
            v("bulletIcon", bulletIcon);
            v("shieldIcon", shieldIcon);
            v("subAttIcons", subAttIcons);
            v("skin", skin);
            v("releaseIcon", releaseIcon);
            v("gift", gift);
            v("ciphertext", ciphertext);
            v("mainBed", mainBed);
            v("bless", bless);
            v("dailyTaskReward", dailyTaskReward);
        }
    };

    // The element type decides what a reference can be used for: abilities, skills and monsters
    // have separate lottery classes. The plain, Blue and Purple variants are separate references
    // too, and nothing here makes an unset one fall back to another.
    struct SpecialLotterys {
        AssetRef<AbilityLotterySetting> allAbilities;
        AssetRef<SkillLotterySetting> allSkills;
        AssetRef<MonsterLotterySetting> master;
        AssetRef<MonsterLotterySetting> ghost;
        AssetRef<MonsterLotterySetting> alphaFight;  // summoned when the alpha boss dies in the target room
        AssetRef<MonsterLotterySetting>
            hugeNightmareTailBeast;  // summoned when the tail-beast boss dies in the target room
        AssetRef<MonsterLotterySetting> availableMonsters;
        AssetRef<MonsterLotterySetting> availableBlueMonsters;
        AssetRef<MonsterLotterySetting> availablePurpleMonsters;
        AssetRef<AbilityLotterySetting> availableAbilities;
        AssetRef<AbilityLotterySetting> availableBlueAbilities;
        AssetRef<AbilityLotterySetting> availablePurpleAbilities;

        template <class V>
        void Fields(V& v) {
            v("allAbilities", allAbilities);
            v("allSkills", allSkills);
            v("master", master);
            v("ghost", ghost);
            v("alphaFight", alphaFight);
            v("hugeNightmareTailBeast", hugeNightmareTailBeast);
            v("availableMonsters", availableMonsters);
            v("availableBlueMonsters", availableBlueMonsters);
            v("availablePurpleMonsters", availablePurpleMonsters);
            v("availableAbilities", availableAbilities);
            v("availableBlueAbilities", availableBlueAbilities);
            v("availablePurpleAbilities", availablePurpleAbilities);
        }
    };

    struct SpecialBehaviors {
        BehaviorTreeRef player;  // the player's actor
        BehaviorTreeRef follow;
        // With three entries, cost 1 gives index 0 and cost 5 gives 4, which is clamped to 2. An
        // empty list has no index to clamp to and needs its own check.
        std::vector<BehaviorTreeRef> defaults;  // by the main attack's cost - 1, clamped to the list

        template <class V>
        void Fields(V& v) {
            v("player", player);
            v("follow", follow);
            v("defaults", defaults);
        }
    };

    // Each pointer starts null and stays so until something assigns it, so test it before use.
    // Copying this record copies the pointers and not the SummonInfo objects: a change made
    // through one copy shows in the other.
    struct SpecialSummons {
        std::shared_ptr<SummonInfo> abilitySummonOverrideTeam;
        std::shared_ptr<SummonInfo> bomb;  // the player's bomb
        std::shared_ptr<SummonInfo> ghost;
        std::shared_ptr<SummonInfo> firedBomb;

        // The visitor receives the shared_ptr itself, not the object behind it. A visitor that
        // fills the record must therefore create the SummonInfo before writing into it, and one
        // that reads must handle null.
        template <class V>
        void Fields(V& v) {
            v("abilitySummonOverrideTeam", abilitySummonOverrideTeam);
            v("bomb", bomb);
            v("ghost", ghost);
            v("firedBomb", firedBomb);
        }
    };

    // Templates of the managers, instantiated on first use.
    struct Managers {
        TemplateRef data;
        TemplateRef audio;
        TemplateRef advertise;
        TemplateRef antiaddiction;

        // Visiting creates no manager here; the visitor is given the template references alone.
        template <class V>
        void Fields(V& v) {
            v("data", data);
            v("audio", audio);
            v("advertise", advertise);
            v("antiaddiction", antiaddiction);
        }
    };

    // Further assets an owner refers to.
    struct Reference {
        // GlobalTypes::Reference has the same four members and keys but is a distinct C++ type, so
        // the two cannot be assigned to each other, and a field added to one has to be added to
        // the other by hand if they are to stay alike.
        std::vector<AssetRef<Settings::AbilitySetting>> ability;
        std::vector<AssetRef<Settings::SkillSetting>> skill;
        std::vector<AssetRef<MonsterLotterySetting>> mon;
        std::vector<TemplateRef> effect;

        template <class V>
        void Fields(V& v) {
            v("ability", ability);
            v("skill", skill);
            v("mon", mon);
            v("effect", effect);
        }
    };
};

} // namespace game
