#include <algorithm>

#include "game/abilities/Ability.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/actors/MonsterController.h"

namespace game {

// --- ability slots ---

bool MonsterController::HasAbility(const Settings::AbilitySetting* setting) const {
    if (!setting) return false;
    const auto holds = [&](const AbilitySlotPtr& slot) {
        const Ability* a = slot ? slot->ability.get() : nullptr;
        return a && a->setting.get() == setting;
    };
    return std::any_of(abilities.begin(), abilities.end(), holds) ||
           std::any_of(hiddenAbilities.begin(), hiddenAbilities.end(), holds);
}

bool MonsterController::LearnCertainAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                            int32_t pos, bool, LearnTrigger trigger) {
    if (!setting) return false;
    // Negative positions learn into the hidden slots, at ~pos.
    std::vector<AbilitySlotPtr>& list = pos < 0 ? hiddenAbilities : abilities;
    if (pos < 0) pos = ~pos;
    if (!setting->repeat && HasAbility(setting.get())) return false;

    // Every ability learned into a list starts at quality Bad.
    Ability* const ability = Ability::CreateAbility(setting, AbilityQuality::Bad, this);
    if (!ability) return false;
    auto slot = std::make_shared<AbilitySlot>();
    slot->init = init;
    slot->ability = ability;
    const auto count = static_cast<int32_t>(list.size());
    if (pos < count)
        list.insert(list.begin() + std::clamp(pos, 0, count - 1), slot);
    else
        list.push_back(slot);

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

// --- slot changes the skill effects make ---

std::vector<MonsterController::AbilitySlotPtr> MonsterController::GetAbilitySlots(bool withDisabled) {
    std::vector<AbilitySlotPtr> slots;
    for (const std::vector<AbilitySlotPtr>* list : {&abilities, &hiddenAbilities})
        for (const AbilitySlotPtr& slot : *list)
            if (slot && slot->ability && (withDisabled || slot->ability->isenabled)) slots.push_back(slot);
    return slots;
}

bool MonsterController::ForgetAbility(int32_t index, bool recycle) {
    return index < 0 ? ForgetAbilityInternal(~index, hiddenAbilities, recycle)
                     : ForgetAbilityInternal(index, abilities, recycle);
}

bool MonsterController::ForgetAbilityInternal(int32_t index, std::vector<AbilitySlotPtr>& list, bool) {
    if (list.empty()) return false;
    index = std::min(index, static_cast<int32_t>(list.size()) - 1);
    const AbilitySlotPtr slot = list[static_cast<size_t>(index)];
    list.erase(list.begin() + index);
    if (Ability* ability = slot ? slot->ability.get() : nullptr) {
        Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnForget);
        engine::DestroyImmediate(ability);
    }
    OnAbilityTagChanges();
    return true;
}

bool MonsterController::ResetAbilityCooldowns() {
    bool any = false;
    const float now = engine::Time::time();
    for (const AbilitySlotPtr& slot : abilities) {
        Ability* a = slot ? slot->ability.get() : nullptr;
        if (!a || a->lastused < 0.0f) continue;
        const float cooldown = a->GetCooldown();
        if (cooldown > 0.0f && now - a->lastused < cooldown) {
            a->SetLastused(now - cooldown);
            any = true;
        }
    }
    return any;
}

namespace {

// The slot's ability made again at another quality, in place.
bool Relearn(MonsterController& actor, const MonsterController::AbilitySlotPtr& slot, int32_t step) {
    Ability* old = slot ? slot->ability.get() : nullptr;
    if (!old) return false;
    const auto quality = static_cast<MonsterControllerTypes::AbilityQuality>(static_cast<int32_t>(old->quality) + step);
    const std::shared_ptr<Settings::AbilitySetting> setting = old->setting;
    Ability* fresh = Ability::CreateAbility(setting, quality, &actor);
    if (!fresh) return false;
    engine::DestroyImmediate(old);
    slot->ability = fresh;
    actor.OnAbilityTagChanges();
    return true;
}

} // namespace

bool MonsterController::LevelUp(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(abilities.size())) return false;
    const AbilitySlotPtr& slot = abilities[static_cast<size_t>(index)];
    if (!slot || !slot->ability || slot->ability->quality >= AbilityQuality::Excellent) return false;
    return Relearn(*this, slot, 1);
}

bool MonsterController::LevelDown(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(abilities.size())) return false;
    const AbilitySlotPtr& slot = abilities[static_cast<size_t>(index)];
    if (!slot || !slot->ability || slot->ability->quality <= AbilityQuality::Bad) return false;
    return Relearn(*this, slot, -1);
}

bool MonsterController::Evolution() {
    const int32_t hp = HP;
    const int32_t sd = SD;
    const bool done = LevelUp(0);
    if (done) {
        SetHP(hp);
        SD = sd;
    }
    return done;
}

bool MonsterController::ReplaceAbility(Ability* ability, const std::shared_ptr<Settings::AbilitySetting>& setting) {
    for (size_t i = 0; i < abilities.size(); ++i)
        if (abilities[i] && abilities[i]->ability.get() == ability) {
            const bool init = abilities[i]->init;
            ForgetAbilityInternal(static_cast<int32_t>(i), abilities, false);
            return LearnCertainAbility(setting, init, static_cast<int32_t>(i), true, LearnTrigger::OnLearn);
        }
    return false;
}

} // namespace game
