// What the player adds to the actor's hooks.
#include <algorithm>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
constexpr int32_t kResonanceSound = 31;
} // namespace

void PlayerController::OnAbilityChanges() {
    MonsterController::OnAbilityChanges();
    CheckResonances();
    CalLevel();
    RecordAbilities();
    onPlayerAbilitiesChanges.Invoke();
}

void PlayerController::RecordAbilities() {
    GameManager* run = GameManager::instance();
    if (!run) return;
    using Merge = DataManagerTypes::RecordMergeType;
    int32_t purple = 0;
    // The first slot is the species' own and is not recorded.
    for (size_t i = 1; i < abilities.size(); ++i) {
        const Ability* ab = abilities[i] ? abilities[i]->ability.get() : nullptr;
        if (!ab) continue;
        const int32_t id = GameSetting::instance()->GetAbilityId(ab->setting.get());
        const auto q = static_cast<int32_t>(ab->quality);
        run->RecordTaskData("AbilityIdSet", id, Merge::SET, 0, true);
        if (q >= 1) run->RecordTaskData("AbilityBlueIdSet", id, Merge::SET, 0, true);
        if (q >= 2) {
            run->RecordTaskData("AbilityPurpleIdSet", id, Merge::SET, 0, true);
            ++purple;
        }
    }
    if (purple > 0) run->RecordTaskData("PurpleAbMaxPerPlay", purple, Merge::MAX, 0, true);
}

void PlayerController::InvokeGuideTrigger(GuideTrigger trigger) {
    ++guideTriggers;
    if (GameManager* run = GameManager::instance()) run->InvokeGuideTrigger(trigger);
}

void PlayerController::UpdateGrow() {
    OnHealthChanges(phealth.Attribute(), phealth.Attribute());
    OnAttackChanges(pattack.Attribute(), pattack.Attribute());
    OnSpeedChanges(pspeed.Attribute(), pspeed.Attribute());
    OnTradeChanges(ptrade.Attribute(), ptrade.Attribute());
}

// --- team resonances ---

std::map<std::string, int32_t> PlayerController::CountResonances() {
    std::map<std::string, int32_t> counts;
    for (const AbilitySlotPtr& slot : GetAbilitySlots(true)) {
        if (slot->init) continue;
        const Ability::Effect* config = slot->ability->config();
        if (!config) continue;
        // A name listed twice counts twice.
        for (const auto& r : config->resonance)
            if (r) ++counts[r->name];
    }
    return counts;
}

int32_t PlayerController::GetResonanceCurrent(const std::string& name) {
    const auto counts = CountResonances();
    const auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

void PlayerController::CheckResonances() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return;
    const auto counts = CountResonances();
    for (const auto& resonance : GameSetting::instance()->monResonanceSetting.resonances) {
        if (!resonance) continue;
        const auto& fired = run->save->resonances;
        if (std::find(fired.begin(), fired.end(), resonance->name) != fired.end()) continue;
        const auto it = counts.find(resonance->name);
        if (it != counts.end() && it->second >= resonance->count) StartCoroutine(OnResonance(resonance));
    }
}

engine::Routine PlayerController::OnResonance(std::shared_ptr<GameSetting::MonResonanceSetting::Resonance> resonance) {
    // Taken at once, so a second check before the skill lands skips it.
    if (GameManager* run = GameManager::instance(); run && run->save) run->save->resonances.push_back(resonance->name);
    PlayEffect(kResonanceSound, 1.0f);
    co_await engine::NextFrame{};
    Skill::ApplySkill(resonance->skill, this, this, transform()->position());
    if (GameUI* hud = GameUI::instance()) hud->Dirty();
}

int32_t PlayerController::ClearResonances() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return 0;
    const auto n = static_cast<int32_t>(run->save->resonances.size());
    run->save->resonances.clear();
    return n;
}

} // namespace game
