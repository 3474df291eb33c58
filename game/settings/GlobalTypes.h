#pragma once
#include <vector>

#include "game/settings/SettingRefs.h"

namespace game {

class MonsterLotterySetting;
namespace Settings {
class AbilitySetting;
class SkillSetting;
}

// An empty holder of shared nested types.
struct GlobalTypes {
    // Further assets an owner refers to.
    struct Reference {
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
