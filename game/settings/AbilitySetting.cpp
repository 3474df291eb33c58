/*
 * Looks up an ability's effect record by quality and reports triggers whose type needs a skill or
 * lottery reference that is not set.
 */
#include "game/settings/AbilitySetting.h"

#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"

ENGINE_REGISTER_ASSET_AS(game::Settings::AbilitySetting, "AbilitySetting")

namespace game::Settings {

// Null entries are skipped, and the first match wins when two records share a quality.
std::shared_ptr<AbilitySetting::Effect> AbilitySetting::GetConfig(AbilityQuality quality) const {
    for (const auto& config : effects)
        if (config && config->quality == quality) return config;
    return nullptr;
}

void AbilitySetting::Effect::Trigger::OnAfterRead(engine::JsonReader& reader) {
    if (type == Type::UseSkill && !useSkill.skill) reader.Report("useSkill.skill: missing required reference");
    if (type == Type::ReplaceAbility && !replaceAbility.lottery)
        reader.Report("replaceAbility.lottery: missing required reference");
}

} // namespace game::Settings
