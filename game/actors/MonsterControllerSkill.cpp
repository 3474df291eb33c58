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
    if (!s || (s->unchargeable && !includeUnchargeable)) return 0;
    if (skill.rooms <= 0) {
        // No room cooldown: a running time cooldown ends at once.
        if (skill.lastused > 0.0f) skill.lastused = 0.0f;
        return 0;
    }
    const int32_t old = skill.rooms;
    skill.rooms = std::clamp(old - std::max(rooms, 0), 0, std::max(s->rooms, 0));
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
    return old - skill.rooms;
}

int32_t MonsterController::ConsumeSkill(int32_t rooms) {
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s || skill.rooms >= s->rooms) return 0;
    const int32_t old = skill.rooms;
    skill.rooms = std::clamp(old + rooms, 0, s->rooms);
    // A consumed skill runs up to a full room cooldown and loses its ability there.
    if (skill.rooms >= s->rooms) SetSkillConsume(false, true);
    return skill.rooms - old;
}

int32_t MonsterController::AddSkillTimes(int32_t times) {
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s || s->times <= 0) return 0;
    const int32_t old = skill.times;
    skill.times = std::clamp(old + times, 0, 99);
    if (skill.times == old) return 0;
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(true);
    return skill.times - old;
}

int32_t MonsterController::DelSkillTimes(int32_t times) {
    if (!skill.skill) return 0;
    const int32_t old = skill.times;
    skill.times = std::clamp(old - times, 0, 99);
    if (skill.times == old) return 0;
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(true);
    return skill.times - old;
}

void MonsterController::SkillCooldown(const Settings::SkillSetting& s, int32_t r, int32_t& room, float& time) {
    const int32_t R = s.rooms;
    const int32_t m = s.minRooms;
    if (R - r > 0) {
        room = std::max(R - r, m);
        time = 0.0f;
    } else if (r >= 1 && R == r) {
        room = std::max(0, m);
        time = 30.0f;
    } else if (R >= 1) {
        room = std::max(R - r, m);
        time = 30.0f * static_cast<float>(100 - 20 * std::min(r - R, 4)) / 100.0f;
    } else {
        room = 0;
        time = s.cooldown * static_cast<float>(100 - 20 * std::min(r, 4)) / 100.0f;
    }
}

void MonsterController::SkillCooldown(int32_t& room, float& time) {
    room = 0;
    time = 0.0f;
    if (const Settings::SkillSetting* s = skill.skill.get()) SkillCooldown(*s, SkillCooldownReduce(), room, time);
}

int32_t MonsterController::SkillCooldownReduce() {
    MonsterController* const s = summoner.get();
    return s && s->IsPlayer() ? s->SkillCooldownReduce() : 0;
}

void MonsterController::ChargeOrConsumeSkill() {
    if (HP <= 0) return;
    if (skill.consume <= 0)
        ChargeSkill(1, true);
    else
        ConsumeSkill(skill.consume);
}

bool MonsterController::SetSkillConsume(bool flag, bool triggerOnLearn) {
    const Settings::SkillSetting* s = skill.skill.get();
    if (!s || s->abilities.empty() || !s->abilities.front().ability || s->abilities.front().consume < 1) return false;
    if (!skillAbility) skillAbility = std::make_shared<AbilitySlot>();
    if (Ability* old = skillAbility->ability.get()) {
        Ability::ApplyPassiveAbility(this, nullptr, old, Ability::When::OnForget);
        old->OnExit();
        engine::DestroyImmediate(old);
        skillAbility->ability = nullptr;
        skill.consume = 0;
    }
    const Settings::SkillSetting::Ability& entry = s->abilities.front();
    if (flag) {
        if (Ability* made = Ability::CreateAbility(entry.ability.shared(), entry.quality, this)) {
            skillAbility->ability = made;
            made->OnEnter();
            skill.consume = entry.consume;
            if (triggerOnLearn) Ability::ApplyPassiveAbility(this, nullptr, made, Ability::When::OnLearn);
            TryDoShield(false);
        }
    } else {
        skill.consume = 0;
    }
    OnAbilityChanges();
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
    float time = 0.0f;
    SkillCooldown(skill.rooms, time);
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
