#include "game/abilities/Ability.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/actors/MonsterController.h"

namespace game {

std::shared_ptr<Settings::AbilitySetting::Effect> Ability::GetConfig(const Settings::AbilitySetting* setting,
                                                                    AbilityQuality quality) {
    std::shared_ptr<Settings::AbilitySetting::Effect> found = setting ? setting->GetConfig(quality) : nullptr;
    if (!found)
        engine::Log::Error(engine::Format("config is null:{0}-{1}", setting ? setting->name : std::string(),
                                          static_cast<int32_t>(quality)));
    return found;
}

const Settings::AbilitySetting::Effect* Ability::config() {
    if (!configLooked_) {
        config_ = GetConfig(setting.get(), quality);
        configLooked_ = true;
    }
    return config_.get();
}

float Ability::GetCooldown() {
    const auto* c = config();
    return c ? c->cooldown : 0.0f;
}

bool Ability::ContainsTag(const std::string& key) {
    const auto* c = config();
    if (!c) return false;
    return std::any_of(c->tag.begin(), c->tag.end(), [&](const auto& t) { return t && t->key == key; });
}

int32_t Ability::GetTag(const std::string& key) {
    const auto* c = config();
    if (!c) return 0;
    for (const auto& t : c->tag)
        if (t && t->key == key) return t->val;
    return 0;
}

void Ability::OnPassive(MonsterController*, MonsterController*, When, bool, const engine::Vector3&) {}

void Ability::Awake() {
    if (MonsterController* actor = gameObject()->GetComponent<MonsterController>()) actor->AttachAbility(this);
}

void Ability::OnDestroy() {
    if (MonsterController* actor = gameObject()->GetComponent<MonsterController>()) actor->DetachAbility(this);
}

void Ability::ApplyPassiveAbilities(MonsterController* source, MonsterController* target, When when, bool force,
                                    const engine::Vector3& pos) {
    if (!source) return;
    if (source->HP <= 0 && when != When::OnDead) return;
    if (source->abilityComponents.empty()) return;
    std::vector<Ability*> held;
    held.reserve(source->abilityComponents.size());
    for (const engine::Ref<Ability>& a : source->abilityComponents)
        if (a) held.push_back(a.get());
    std::reverse(held.begin(), held.end());
    std::stable_sort(held.begin(), held.end(), [](Ability* a, Ability* b) {
        const auto* ca = a->config();
        const auto* cb = b->config();
        return (ca ? ca->priority : 0) < (cb ? cb->priority : 0);
    });
    std::vector<engine::Ref<Ability>> order(held.begin(), held.end());
    for (const engine::Ref<Ability>& ability : order)
        if (ability && ability->isenabled) ability->OnPassive(source, target, when, force, pos);
}

void Ability::ApplyPassiveAbility(MonsterController* source, MonsterController* target, Ability* ability, When when,
                                  bool force, const engine::Vector3& pos) {
    if (ability) ability->OnPassive(source, target, when, force, pos);
}

Ability* Ability::CreateAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, AbilityQuality quality,
                                MonsterController* owner) {
    if (!setting || !owner) return nullptr;
    engine::GameObject* const go = owner->gameObject();
    Ability* const made = setting->custom.empty() ? go->AddComponent<Ability>() : go->AddComponentAs<Ability>(setting->custom);
    if (!made) return nullptr;
    made->source = owner;
    made->setting = setting;
    made->quality = quality;
    return made;
}

ENGINE_REGISTER_COMPONENT(Ability)

} // namespace game
