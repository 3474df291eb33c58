#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/settings/MonsterControllerTypes.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillSettingTypes.h"

namespace game {

class SkillLotterySetting;
namespace Settings {
class AbilitySetting;
class SkillSetting;
}

// The nested types of the skill engine's Skill, which derives from this so
// that Skill::Info names the record below. Skills that teach a skill carry one.
struct SkillTypes {
    // The skill an actor carries, with its price, uses, cooldown and lottery.
    struct Info {
        int32_t trade = 0;  // per mille; above 0 makes the actor a trader
        int32_t frees = 0;  // free sales left
        int32_t price = 0;
        int32_t times = 0;  // remaining uses
        int32_t rooms = 0;  // remaining room cooldown, in cleared fights
        int32_t consume = 0;
        bool pending = false;
        bool cooldown = false;
        bool disappear = false;
        float lastused = 0.0f;
        int32_t timesused = 0;
        int32_t ciphertext = -1;  // the run's ciphertext entry bound to the skill; -1 none
        Settings::SkillSettingTypes::PriceType priceType =
            Settings::SkillSettingTypes::PriceType::Coin;  // copied from the skill
        AssetRef<SkillLotterySetting> lottery;
        AssetRef<Settings::SkillSetting> skill;
        std::vector<AssetRef<Settings::SkillSetting>> confuseSkills;

        template <class V>
        void Fields(V& v) {
            v("trade", trade);
            v("frees", frees);
            v("price", price);
            v("times", times);
            v("rooms", rooms);
            v("consume", consume);
            v("pending", pending);
            v("cooldown", cooldown);
            v("disappear", disappear);
            v("lastused", lastused);
            v("timesused", timesused);
            v("ciphertext", ciphertext);
            v("priceType", priceType);
            v("lottery", lottery);
            v("skill", skill);
            v("confuseSkills", confuseSkills);
        }
    };
};

// The nested types of the ability engine's Ability, which derives from this.
struct AbilityTypes {
    // An offered ability: a setting with the quality it is offered at.
    struct Info {
        AssetRef<Settings::AbilitySetting> ability;
        MonsterControllerTypes::AbilityQuality quality = MonsterControllerTypes::AbilityQuality::Bad;

        template <class V>
        void Fields(V& v) {
            v("ability", ability);
            v("quality", quality);
        }
    };
};

} // namespace game
