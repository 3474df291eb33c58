/*
 * Drives two passive abilities through the hooks and messages of Ability. The first keeps
 * restarting a quiet-time clock when its owner is hit or shoots. When it becomes available it
 * summons a stronger copy, which a timer later takes away. The list of live copies links the
 * steps: while it holds one the ability is switched off, and once it is empty the clock starts
 * afresh. The second turns the number of learned abilities into health and body size through two
 * modifier zones, and enables itself at a cap.
 */
#include "game/abilities/ABMirror.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/SummonInfo.h"

namespace game {

// --- mirror ---

void ABMirror::OnEnter() {
    // The base stamps the clock from the record's cooldown or on enabling. An owner out of battle
    // may get neither, so the quiet time is started here explicitly.
    Ability::OnEnter();
    SetLastused(engine::Time::time());
}

void ABMirror::OnExit() {
    RemoveMirror();
    Ability::OnExit();
}

void ABMirror::Update() {
    MonsterController* owner = source.get();
    std::erase_if(mirrors, [](const engine::Ref<game::Monster>& m) { return !m; });
    // SetEnabled restarts the clock when it switches on, so the quiet time counts from the end of
    // the last copy. A copy made at 14 s ends at 20 s, and the next can come at about 24 s.
    SetEnabled(owner && owner->InBattle() && mirrors.empty());
    if (remainTime > 0.0f) remainTime -= engine::Time::deltaTime();
    if (remainTime <= 0.0f) RemoveMirror();
}

void ABMirror::OnAvailable() {
    Ability::OnAvailable();
    SetLastused(engine::Time::time());
    MonsterController* owner = source.get();
    if (!owner) return;
    CreateMirror(owner->transform()->position());
    remainTime = MirrorTime;
    if (setting) owner->ShowIconTrigger(setting->icon.shared());
}

void ABMirror::CreateMirror(const engine::Vector3& position) {
    MonsterController* owner = source.get();
    if (!owner) return;
    auto recipe = std::make_shared<SummonInfo>();
    recipe->types = {MonsterController::Type::Default};
    recipe->depand = true;
    recipe->persist = true;
    recipe->attackForSummoner = true;
    GameManager* run = GameManager::instance();
    for (game::Monster* m : owner->Summon(recipe, position, -1)) {
        MonsterController* c = m ? m->Controller() : nullptr;
        if (!c) continue;
        c->dmgf *= DamageFactor;
        if (owner->Shooting()) c->Shoot(false, true, 1.0f);
        if (run) run->PlayEffect("Appear", m->transform()->position());
        mirrors.emplace_back(m);
    }
}

engine::Vector3 ABMirror::RemoveMirror() {
    MonsterController* owner = source.get();
    // The place falls back to the owner's, and then to a default vector, so a caller gets a
    // position even when no copy is left alive.
    engine::Vector3 last = owner ? owner->transform()->position() : engine::Vector3();
    for (const engine::Ref<game::Monster>& m : mirrors)
        if (MonsterController* c = m ? m->Controller() : nullptr) {
            last = m->transform()->position();
            c->Disappear();
        }
    mirrors.clear();
    return last;
}

void ABMirror::OnDamagedMsg(MonsterController::OnDamagedMsgArgs& msg) {
    // Indirect damage leaves the clock alone, so it does not delay the next copy.
    if (!msg.args.indirect) SetLastused(engine::Time::time());
}

void ABMirror::OnMonsterPlayShot() { SetLastused(engine::Time::time()); }

void ABMirror::OnPlayerExchange() {
    if (mirrors.empty()) return;
    // The old copy is removed first and its place feeds the new one. remainTime is not touched, so
    // the replacement lives only for what was left of the six seconds.
    CreateMirror(RemoveMirror());
}

ENGINE_MESSAGES(ABMirror, Ability, ENGINE_RECEIVER(ABMirror, "OnDamagedMsg", OnDamagedMsg),
                ENGINE_RECEIVER(ABMirror, "OnMonsterPlayShot", OnMonsterPlayShot),
                ENGINE_RECEIVER(ABMirror, "OnPlayerExchange", OnPlayerExchange))
ENGINE_REGISTER_COMPONENT(ABMirror)

// --- healthy growth ---

void ABGrowHealthily::OnEnter() {
    // The zones must exist before the base runs: Ability::OnEnter ends in Load, and SetGrowth
    // skips a null zone.
    if (MonsterController* owner = source.get()) {
        healthZone = owner->health.GetModifyZone();
        bodySizeZone = owner->bodySize.GetModifyZone();
    }
    Ability::OnEnter();
    if (MonsterController* owner = source.get()) SetGrowth(static_cast<int32_t>(owner->abilities.size()));
}

void ABGrowHealthily::OnExit() {
    if (healthZone) healthZone->Clear();
    if (bodySizeZone) bodySizeZone->Clear();
    healthZone.reset();
    bodySizeZone.reset();
    Ability::OnExit();
}

void ABGrowHealthily::SetGrowth(int32_t value) {
    // Growth stays within 0 to 15. A value of 5 gives 40 health and 0.1 body size, the cap 120 and
    // 0.3.
    value = std::clamp(value, 0, MaxGrowth);
    if (value != growth) {
        growth = value;
        if (healthZone) healthZone->Attribute(growth * HealthPerGrowth);
        if (bodySizeZone) bodySizeZone->Attribute(static_cast<float>(growth) * BodySizePerGrowth);
    }
    if (growth >= MaxGrowth) SetEnabled(true);
}

void ABGrowHealthily::OnLearnAbility(MonsterController::OnLearnAbilityArgs&) {
    MonsterController* owner = source.get();
    if (!owner) return;
    // Counts the slots again instead of adding one, so a repeated message cannot inflate the
    // growth.
    const auto count = std::count_if(owner->abilities.begin(), owner->abilities.end(),
                                     [](const MonsterController::AbilitySlotPtr& s) { return s && !s->init; });
    SetGrowth(static_cast<int32_t>(count));
}

std::string ABGrowHealthily::Des() {
    return isenabled ? std::string() : engine::Format("{0}/{1}", growth, MaxGrowth);
}

void ABGrowHealthily::Save() {
    Ability::Save();
    SetSave(SaveKey, growth);
}

void ABGrowHealthily::Load() {
    Ability::Load();
    if (HasSave(SaveKey)) SetGrowth(GetSave(SaveKey));
}

ENGINE_MESSAGES(ABGrowHealthily, Ability, ENGINE_RECEIVER(ABGrowHealthily, "OnLearnAbility", OnLearnAbility))
ENGINE_REGISTER_COMPONENT(ABGrowHealthily)

} // namespace game
