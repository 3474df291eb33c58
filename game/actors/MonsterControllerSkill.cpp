#include <algorithm>

#include "game/actors/MonsterController.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/run/GameManager.h"
#include "game/skills/Skill.h"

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

namespace game {

// --- what the skill engine needs of the carried skill ---

bool MonsterController::HasSkill() {
    if (skill.pending) {
        skill.pending = false;
        skill.skill = MonsterGenerator::GenerateSkill(skill.lottery);
        if (const Settings::SkillSetting* s = skill.skill.get()) skill.times = s->times > 0 ? std::clamp(s->times, 0, 99) : 0;
    }
    return static_cast<bool>(skill.skill);
}

bool MonsterController::SkillUsed() {
    if (!HasSkill()) return true;
    const Settings::SkillSetting& s = *skill.skill;
    if (skill.rooms > 0) return true;
    if (s.cooldown > 0.0f && skill.timesused > 0 && engine::Time::time() - skill.lastused < s.cooldown) return true;
    return s.times > 0 && skill.times <= 0;
}

void MonsterController::ForgetSkill() {
    SetSkillConsume(false, false);
    skill.skill = nullptr;
    skill.lottery = nullptr;
    skill.pending = false;
    skill.rooms = 0;
    offeredSkill.reset();
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
}

int32_t MonsterController::ChargeSkill(int32_t rooms, bool includeUnchargeable) {
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s || rooms <= 0 || skill.rooms <= 0) return 0;
    if (s->unchargeable && !includeUnchargeable) return 0;
    const int32_t charged = std::min(rooms, skill.rooms);
    skill.rooms -= charged;
    return charged;
}

bool MonsterController::SetSkillConsume(bool flag, bool) {
    // The ability granted with the skill joins with the carried-skill slot;
    // the counter says whether it is on.
    if (flag == (skill.consume > 0)) return false;
    skill.consume = flag ? 1 : 0;
    return true;
}

void MonsterController::SetFrees(int32_t times) { skill.frees = times; }

const Settings::SkillSetting::Effect* MonsterController::GetKeySkillEffect() {
    if (!HasSkill()) return nullptr;
    using Type = Settings::SkillSetting::Effect::Type;
    for (const auto& e : skill.skill->effects)
        if (e && (e->type == Type::LearnSkill || e->type == Type::LearnAbility || e->type == Type::JoinTeam))
            return e.get();
    return nullptr;
}

bool MonsterController::UseSkill(MonsterController* target, bool apply) {
    if (SkillUsed()) return false;
    const std::shared_ptr<Settings::SkillSetting> used = skill.skill.shared();
    ++skill.timesused;
    skill.lastused = engine::Time::time();
    if (used->times > 0) --skill.times;
    skill.rooms = used->rooms;
    if (apply) Skill::ApplySkill(used, this, target, transform()->position());
    onSkillUsed.Invoke();
    if (skill.disappear) Disappear();
    return true;
}

int32_t MonsterController::GetSkillSelectBonus(const std::vector<std::string>& tags) {
    const GameManager* run = GameManager::instance();
    const bool mapKnown = run && run->AlreadyGetFloorMap();
    if (mapKnown && std::find(tags.begin(), tags.end(), "Map") != tags.end()) return -1;
    if (std::find(tags.begin(), tags.end(), "Plant") != tags.end()) return 0;
    int64_t sum = 0;
    for (const std::string& tag : tags) sum += GetAbilityTagSum(tag, false);
    return static_cast<int32_t>(sum);
}

} // namespace game
