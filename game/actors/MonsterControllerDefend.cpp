// The actor's defend action and the figures it reads.
#include "game/actors/MonsterController.h"
#include "game/abilities/Ability.h"
#include "game/settings/GameSetting.h"

namespace game {

// Setting the kind already in use changes nothing, so a defence under way is not cut short.
// Otherwise the old action is disposed of before its successor is made.
void MonsterController::defendType(DefendKind value) {
    if (value == _defendType) return;
    if (defend) defend->Dispose();
    _defendType = value;
    defend = IDefendFactory::Create(value, this);
    defendTells_ = defend && value == DefendKind::Dodge;
    defending_ = false;
}

bool MonsterController::Defend(const engine::Vector2& direction, float distance, float speed) {
    // A complete tap: a press that is accepted is released at once, one that is refused raises
    // onDefendFailed.
    const bool ok = defend && defend->Press(direction, distance, speed);
    if (ok) {
        defend->Release();
    } else {
        onDefendFailed.Invoke(monster.get());
    }
    return ok;
}

bool MonsterController::CanDefend(int32_t) { return defend && defend->Valid(); }

bool MonsterController::Defended(bool, bool) { return defend && defend->Interrupt(); }

float MonsterController::GetDefendDuration(float speed) {
    const GameSetting& settings = *GameSetting::instance();
    // Faster actors defend for a shorter time: at twice the initial move speed and `speed` 1 the
    // result is half of defendDuration.
    return settings.defendDuration / (moveSpeed.Attribute() / settings.attSetting.moveSpeed.init * speed);
}

float MonsterController::GetDefendDistance(float distance) {
    // The tag counts in thousandths on top of the whole: 500 makes the distance 1.5 times as long.
    const float tag = static_cast<float>(GetAbilityTagSum("DefendDistance", false));
    return GameSetting::instance()->defendDistance * (tag + 1000.0f) / 1000.0f * distance;
}

// The base cost is 2 and the tag shifts it: a sum of -1 gives 1.
int32_t MonsterController::GetDefendConsume() { return GetAbilityTagSum("DefendConsume", false) + 2; }

std::vector<std::shared_ptr<Settings::SkillSetting>> MonsterController::DefendReplaceSkills() {
    std::vector<std::shared_ptr<Settings::SkillSetting>> skills;
    const std::vector<AbilitySlotPtr> slots = GetAbilitySlots(true);
    // Walks backwards, so skills from later slots come first.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        const Ability::Effect* config = (*it)->ability->config();
        if (!config) continue;
        for (const auto& entry : config->skill)
            if (entry && entry->skill) skills.push_back(entry->skill.shared());
    }
    return skills;
}

float MonsterController::GetDefendInputInterval() {
    // Thousandths again: a sum of 250 gives 0.25.
    return static_cast<float>(GetAbilityTagSum("DefendInputInterval", false)) / 1000.0f;
}

} // namespace game
