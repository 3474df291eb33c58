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

// --- bullet effects ---

void Ability::ApplyActiveAbilityWillShoot(const BulletSetting& setting, int32_t, float& speed, bool& slowdown) {
    speed = std::max(0.2f, speed * (1.0f + setting.speedup));
    if (setting.slowdown) slowdown = true;
}

void Ability::ApplyActiveAbilityOnShoot(const BulletSetting& setting, MonsterController* src, int32_t& shoots,
                                        bool& ignoreWall) {
    if (setting.ignoreWall) ignoreWall = true;
    if (setting.comboCost > 0) {
        const Monster* const model = src ? src->Monster() : nullptr;
        if (!model) return;
        const int32_t c = setting.comboCost;
        if (src->GetDefaultStoredBullet() < c * model->attackAction().plus) return;
        src->IncExceedBullet(c * model->attackAction().cost);
        src->DecStoreBullet(c * model->attackAction().plus, false);
    }
    shoots += setting.combo;
}

void Ability::ApplyActiveAbilityDidShoot(const BulletSetting&, MonsterController*, MonsterController*,
                                         const engine::Vector3&) {
    // shotSkill: applied from the shooter to the shooting actor by the skill engine (Skill.ApplySkill).
}

void Ability::ApplyActiveAbilityWillHit(const BulletSetting& setting, MonsterController*, MonsterController*,
                                        const FiringParam*, float& fix, float& per) {
    if (setting.value == BulletSetting::ValueType::Fix)
        fix = setting.start;
    else if (setting.value == BulletSetting::ValueType::Per)
        per = setting.start;
}

bool Ability::ApplyActiveAbility(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                                 const FiringParam*, const engine::Vector3&, int32_t, float& force, bool& active,
                                 std::vector<const BulletSetting::Spatter*>& spatters) {
    bool applied = false;
    for (const auto& r : setting.recover) {
        if (!src || r.percent <= 0) continue;
        applied = src->Health(src->health.Attribute() * r.percent / 100, true, false) > 0 || applied;
    }
    for (const auto& b : setting.buff) {
        MonsterController* const to = b.target == BulletSetting::Buff::Target::Src ? src
                                      : b.target == BulletSetting::Buff::Target::Dst ? dst
                                                                                     : nullptr;
        if (!to) continue;
        applied = !to->InsertBuff(b.type, b.removeType, b.stackType, b.duration, b.rooms, b.stack, false, false, src)
                       .empty() ||
                  applied;
    }
    for (const auto& f : setting.force) {
        force += f.value;
        if (f.active) active = true;
        applied = true;
    }
    for (const auto& s : setting.spatter) spatters.push_back(&s);
    return applied;
}

} // namespace game
