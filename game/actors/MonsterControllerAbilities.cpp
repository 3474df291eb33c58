#include <algorithm>

#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"

namespace game {

// --- ability slots ---

bool MonsterController::HasAbility(const Settings::AbilitySetting* setting) const {
    if (!setting) return false;
    return std::any_of(abilities.begin(), abilities.end(), [&](const AbilitySlotPtr& slot) {
        const Ability* a = slot ? slot->ability.get() : nullptr;
        return a && a->setting.get() == setting;
    });
}

bool MonsterController::LearnCertainAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                            int32_t pos, bool, LearnTrigger trigger) {
    // Hidden abilities (negative positions) have no list yet.
    if (pos < 0) return false;
    if (!setting) return false;
    if (!setting->repeat && HasAbility(setting.get())) return false;

    // Every ability learned into a list starts at quality Bad.
    Ability* const ability = Ability::CreateAbility(setting, AbilityQuality::Bad, this);
    if (!ability) return false;
    auto slot = std::make_shared<AbilitySlot>();
    slot->init = init;
    slot->ability = ability;
    const auto count = static_cast<int32_t>(abilities.size());
    if (pos < count)
        abilities.insert(abilities.begin() + std::clamp(pos, 0, count - 1), slot);
    else
        abilities.push_back(slot);

    if ((static_cast<int32_t>(trigger) & static_cast<int32_t>(LearnTrigger::OnLearn)) != 0)
        Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnLearn);
    OnLearnAbilityArgs args{engine::Ref<Ability>(ability)};
    SendMessage("OnLearnAbility", args);
    TryDoShield(false);

    // What follows the slots: the magazine size and the tag-driven stats.
    if (const game::Monster* m = monster.get())
        bulletNumber.Attribute(m->attackAction().number + GetAbilityTagSum("BulletNumber", false));
    OnAbilityTagChanges();
    return true;
}

void MonsterController::OnAbilitySlotAvailable(const AbilitySlotPtr& slot, int32_t) {
    Ability* const ability = slot ? slot->ability.get() : nullptr;
    if (!ability) return;
    ability->SetLastused(-1.0f);
    ability->OnAvailable();
    const Settings::EffectSetting& shown = ability->setting->availableEffect;
    if (game::Monster* m = monster.get(); m && shown.effect) m->PlayEffect(*shown.effect, shown.mode);
    Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnAvaliable);
}

} // namespace game
