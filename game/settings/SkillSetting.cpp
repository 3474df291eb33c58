/*
 * Registers the skill asset and checks each effect after it is read, reporting problems on the
 * reader.
 */
#include "game/settings/SkillSetting.h"

#include "game/settings/LotterySetting.h"
#include "game/settings/SettingBounds.h"

// The given name leaves out the namespaces.
ENGINE_REGISTER_ASSET_AS(game::Settings::SkillSetting, "SkillSetting")

namespace game::Settings {

void SkillSetting::Effect::OnAfterRead(engine::JsonReader& reader) {
    // Checked for every kind of effect, before the kind is looked at.
    SettingBounds::kPercent.Check(reader, "probability", probability);
    // Only the parameters of the effect's own kind are read; check those.
    switch (type) {
    case Type::Attack: SettingBounds::kBullets.Check(reader, "attack.bulletCount", attack.bulletCount); break;
    // An effect of another kind may leave this reference null without a report.
    case Type::UseSkill:
        if (!useSkill.skill) reader.Report("useSkill.skill: missing required reference");
        break;
    case Type::Summon:
        // This looks at the pointer in the summon record, not at the effect's separate summonInfo.
        if (!summon.info) reader.Report("summon.info: missing required record");
        break;
    case Type::LearnRandomAbility:
        if (!learnRandomAbility.lottery) reader.Report("learnRandomAbility.lottery: missing required reference");
        break;
    default:
        break;
    }
}

} // namespace game::Settings
