#include "engine/core/Time.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/settings/GameSetting.h"

namespace game {

// --- activity stamps (scaled game time) ---

void MonsterController::Act() { lastActTime = engine::Time::time(); }

void MonsterController::Mov() {
    const float now = engine::Time::time();
    lastMovTime = now;
    lastActTime = now;
}

void MonsterController::AtkBegin() { lastAtkBeginTime = engine::Time::time(); }

void MonsterController::Atk() {
    const float now = engine::Time::time();
    lastAtkTime = now;
    lastActTime = now;
}

void MonsterController::BeAtk() { lastBeAtkTime = engine::Time::time(); }

// --- the frame step ---

void MonsterController::StepStealth(float dt) {
    HotStats& hot = hotStats;
    if (stealth.Base(hot.stealth) != stealthing) stealth.Write(hot.stealth, stealthing);
    const bool s = stealth.Read(hot.stealth);
    if (s != _stealth) {
        if (s)
            OnEnterStealth();
        else
            OnExitStealth();
    } else if (s && _stealthDuration > 0.0f) {
        _stealthDuration -= dt;
        // The exit shows next frame, unless a zone keeps the stealth on.
        if (_stealthDuration <= 0.0f) stealthing = false;
    }
}

void MonsterController::Update() {
    const float dt = engine::Time::deltaTime();
    StepStealth(dt);

    // A pending teleport pauses the lifetime and the timed buffs.
    if (waitForGo < 0.0f) {
        UpdateBuffs(Buff::RemoveType::Duration);
        if (duration > 0.0f) {
            duration -= dt;
            if (duration <= 0.0f) {
                Kill(nullptr);
                return;
            }
        }
    }

    const GameSetting& setting = *GameSetting::instance();
    const float now = engine::Time::time();
    HotStats& hot = hotStats;
    inNoAct.Write(hot.inNoAct, now - lastActTime >= setting.globalNoActTime);
    inNoAtk.Write(hot.inNoAtk, now - lastAtkTime >= setting.globalNoAtkTime);
    inNoAtkOrBeAtk.Write(hot.inNoAtkOrBeAtk, now - lastAtkTime >= setting.globalNoAtkOrBeAtkTime &&
                                                 now - lastBeAtkTime >= setting.globalNoAtkOrBeAtkTime);
    inNoMov.Write(hot.inNoMov, now - lastMovTime >= setting.globalNoMovTime);
    inCtAtk.Write(hot.inCtAtk, doingShot && now - lastAtkBeginTime >= setting.globalCtAtkTime);
    inLuckBullet.Write(hot.inLuckBullet, exceedBullets > 0 || storedBullets <= 0);

    if (HP <= 0) return;
    // Cooldowns end here, once each: the hand-over clears the last use.
    for (size_t i = 0; i < abilities.size(); ++i) {
        // Read in place (the reads change nothing); the hand-over, which may
        // change the list, gets its own hold on the slot.
        const AbilitySlotPtr& slot = abilities[i];
        Ability* const ability = slot ? slot->ability.get() : nullptr;
        if (!ability || !ability->isenabled || !ability->setting) continue;
        const float cd = ability->GetCooldown();
        if (cd > 0.0f && ability->lastused >= 0.0f && now - ability->lastused - cd >= 0.0f)
            OnAbilitySlotAvailable(AbilitySlotPtr(slot), static_cast<int32_t>(i));
    }
}

// --- flag listeners: only turning on does something ---

void MonsterController::FirePassive(int32_t when) {
    Ability::ApplyPassiveAbilities(this, nullptr, static_cast<Ability::When>(when));
}

void MonsterController::OnNoActChanges(bool to, bool) {
    if (to) FirePassive(static_cast<int32_t>(Ability::When::OnNoActEnter));
}

void MonsterController::OnNoAtkChanges(bool to, bool) {
    if (to) FirePassive(static_cast<int32_t>(Ability::When::OnNoAtkEnter));
}

void MonsterController::OnNoAtkOrBeAtkChanges(bool to, bool) {
    if (to) lastBeAtkTime = engine::Time::time();
}

// These reset their own stamp, so they pulse once per threshold.
void MonsterController::OnNoMovChanges(bool to, bool) {
    if (!to) return;
    FirePassive(static_cast<int32_t>(Ability::When::OnNoMovEnter));
    const float now = engine::Time::time();
    lastMovTime = now;
    lastActTime = now;
}

void MonsterController::OnCtAtkChanges(bool to, bool) {
    if (!to) return;
    FirePassive(static_cast<int32_t>(Ability::When::OnCtAtkEnter));
    lastAtkBeginTime = engine::Time::time();
}

} // namespace game
