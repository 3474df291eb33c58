#include <algorithm>
#include <limits>

#include "game/abilities/Ability.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

// --- ability slots ---

bool MonsterController::HasAbility(const Settings::AbilitySetting* setting) const {
    if (!setting) return false;
    const auto holds = [&](const AbilitySlotPtr& slot) {
        const Ability* a = slot ? slot->ability.get() : nullptr;
        return a && a->setting.get() == setting;
    };
    return std::any_of(abilities.begin(), abilities.end(), holds) ||
           std::any_of(clonedAbilities.begin(), clonedAbilities.end(), holds) ||
           std::any_of(hiddenAbilities.begin(), hiddenAbilities.end(), holds) || holds(skillAbility);
}

bool MonsterController::LearnCertainAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                            int32_t pos, bool, LearnTrigger trigger) {
    if (!setting) return false;
    // Negative positions learn into the hidden slots, at ~pos.
    std::vector<AbilitySlotPtr>& list = pos < 0 ? hiddenAbilities : abilities;
    if (pos < 0) pos = ~pos;
    if (!setting->repeat && HasAbility(setting.get())) return false;
    if (Defensing()) Defended(true, false);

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

    ability->OnEnter();
    if ((static_cast<int32_t>(trigger) & static_cast<int32_t>(LearnTrigger::OnLearn)) != 0)
        Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnLearn);
    OnLearnAbilityArgs args{engine::Ref<Ability>(ability)};
    SendMessage("OnLearnAbility", args);
    TryDoShield(false);
    OnAbilityChanges();
    return true;
}

void MonsterController::OnAbilityChanges() {
    // What follows the slots: the defend kind, the magazine size and the tag-driven stats.
    defendType(DefendType());
    if (const game::Monster* m = monster.get())
        bulletNumber.Attribute(m->attackAction().number + GetAbilityTagSum("BulletNumber", false));
    OnAbilityTagChanges();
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
    const auto take = [&](const AbilitySlotPtr& slot) {
        if (slot && slot->ability && (withDisabled || slot->ability->isenabled)) slots.push_back(slot);
    };
    for (const std::vector<AbilitySlotPtr>* list : {&abilities, &clonedAbilities, &hiddenAbilities})
        for (const AbilitySlotPtr& slot : *list) take(slot);
    take(skillAbility);
    return slots;
}

void MonsterController::CollectAbilities(std::vector<engine::Ref<Ability>>& out) const {
    const auto take = [&](const AbilitySlotPtr& slot) {
        if (slot && slot->ability) out.push_back(slot->ability);
    };
    for (const std::vector<AbilitySlotPtr>* list : {&abilities, &clonedAbilities, &hiddenAbilities})
        for (const AbilitySlotPtr& slot : *list) take(slot);
    take(skillAbility);
}

bool MonsterController::ForgetAbility(int32_t index, bool recycle) {
    return index < 0 ? ForgetAbilityInternal(~index, hiddenAbilities, recycle)
                     : ForgetAbilityInternal(index, abilities, recycle);
}

bool MonsterController::ForgetAbility(Ability* ability) {
    if (!ability) return false;
    for (std::vector<AbilitySlotPtr>* list : {&abilities, &clonedAbilities, &hiddenAbilities})
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] && (*list)[i]->ability.get() == ability)
                return ForgetAbilityInternal(static_cast<int32_t>(i), *list, false);
    return false;
}

void MonsterController::ForgetAllAbilities() {
    while (abilities.size() > 1)
        if (!ForgetAbility(std::numeric_limits<int32_t>::max(), false)) break;
}

void MonsterController::ForgetAllHiddenAbilities() {
    while (!hiddenAbilities.empty())
        if (!ForgetAbility(std::numeric_limits<int32_t>::min(), false)) break;
}

bool MonsterController::ForgetLatestAbility() {
    return ForgetAbility(static_cast<int32_t>(abilities.size()) - 1, false);
}

bool MonsterController::IsAbilityFull() const {
    return static_cast<int32_t>(abilities.size()) >= GameSetting::instance()->maxAbilityCount;
}

bool MonsterController::ForgetAbilityInternal(int32_t index, std::vector<AbilitySlotPtr>& list, bool recycle) {
    if (list.empty()) return false;
    index = std::clamp(index, 0, static_cast<int32_t>(list.size()) - 1);
    const AbilitySlotPtr slot = list[static_cast<size_t>(index)];
    if (Ability* ability = slot ? slot->ability.get() : nullptr) {
        Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnForget);
        const Settings::AbilitySetting::Effect* config = ability ? ability->config() : nullptr;
        if (recycle && config && config->recycle > 0)
            if (GameManager* run = GameManager::instance())
                run->PlayLostCoinEffect(transform()->position(), config->recycle);
    }
    // The forget trigger may have changed the list: remove the slot itself.
    const auto at = std::find(list.begin(), list.end(), slot);
    if (at == list.end()) return false;
    list.erase(at);
    if (Ability* ability = slot ? slot->ability.get() : nullptr) {
        ability->OnExit();
        engine::DestroyImmediate(ability);
    }
    OnAbilityChanges();
    return true;
}

bool MonsterController::ResetAbilityCooldowns() {
    bool any = false;
    const float now = engine::Time::time();
    for (size_t i = 0; i < abilities.size(); ++i) {
        const AbilitySlotPtr slot = abilities[i];
        Ability* a = slot ? slot->ability.get() : nullptr;
        if (!a || a->lastused < 0.0f) continue;
        const float cooldown = a->GetCooldown();
        if (cooldown > 0.0f && now - a->lastused < cooldown) {
            any = true;
            // Early in the run now - cooldown is negative and would read as
            // no cooldown at all: the cooldown ends here instead.
            if (now - cooldown >= 0.0f)
                a->SetLastused(now - cooldown);
            else
                OnAbilitySlotAvailable(slot, static_cast<int32_t>(i));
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
    fresh->save = old->save;
    old->OnExit();
    engine::DestroyImmediate(old);
    slot->ability = fresh;
    fresh->OnEnter();
    actor.OnAbilityChanges();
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
    if (!setting) return false;  // nothing to learn: the old ability stays
    for (size_t i = 0; i < abilities.size(); ++i)
        if (abilities[i] && abilities[i]->ability.get() == ability) {
            // The new one is learned first, so a refused learn keeps the old.
            const AbilitySlotPtr old = abilities[i];
            if (!LearnCertainAbility(setting, old->init, static_cast<int32_t>(i), true,
                                     LearnTrigger::OnLearn))
                return false;
            const auto at = std::find(abilities.begin(), abilities.end(), old);
            if (at != abilities.end())
                ForgetAbilityInternal(static_cast<int32_t>(at - abilities.begin()), abilities, false);
            return true;
        }
    return false;
}

} // namespace game
