#include <algorithm>

#include "game/actors/MonsterController.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"

namespace game {

// --- carried skill and trade ---

void MonsterController::SetTrade(int32_t trade) {
    // The price follows the trade once skill prices are configured.
    if (trade != skill.trade) skill.trade = trade;
}

bool MonsterController::LearnSkill(const AssetRef<Settings::SkillSetting>& setting,
                                   const AssetRef<SkillLotterySetting>& lottery, int32_t rooms, bool,
                                   bool cooldown, bool disappear) {
    if (!setting && !lottery) return false;
    // A known skill is set now; a lottery alone is drawn when the skill is first needed.
    skill.pending = !setting;
    skill.skill = setting;
    skill.lottery = lottery;
    skill.cooldown = cooldown;
    skill.disappear = disappear;
    const Settings::SkillSetting* s = setting.get();
    skill.times = (s && s->times > 0) ? std::clamp(s->times, 0, 99) : 0;
    skill.rooms = (s && cooldown) ? s->rooms : rooms;
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
    return true;
}

} // namespace game
