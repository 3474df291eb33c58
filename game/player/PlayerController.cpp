#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerPowerUp.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

void PlayerController::Awake() {
    powerUp = gameObject()->GetComponent<PlayerPowerUp>();
    MonsterController::Awake();
    shopDiscount.autoSync = true;
    moveAcc.Attribute(0.2f);
    moveBra.Attribute(0.3f);
    mass.Attribute(GameSetting::instance()->playerMass);
    drag.Attribute(10.0f);
    mass.autoSync = true;
    drag.autoSync = true;
    mass.onAttributeChanges.Add([this](float to, float) {
        if (engine::Rigidbody* body = rigidBody.get()) body->SetMass(to);
    });
    drag.onAttributeChanges.Add([this](float to, float) {
        if (engine::Rigidbody* body = rigidBody.get()) body->SetDrag(to);
    });
    pollutedHealthMultiplier = health.GetMultiplierModifyZone();
    pollutedShieldMultiplier = shield.GetMultiplierModifyZone();
    pollutedHealthMultiplier->Attribute(1.0f);
    pollutedShieldMultiplier->Attribute(1.0f);
    SetUpGrow();
}

void PlayerController::OnEnable() {
    MonsterController::OnEnable();
    controlable.Attribute(true);
    ignoreDamage.Attribute(false);
    if (GameInput* input = gameInput.get()) input->ClearInputCommands();
    MonsterController::Move(engine::Vector3());
    if (rigidBody) SetVelocity(engine::Vector2());
    ClearForce();
}

void PlayerController::OnDisable() {
    MonsterController::OnDisable();
    controlable.Attribute(false);
    ignoreDamage.Attribute(true);
    Interrupt(false, true);
    Defended(false, false);
}

bool PlayerController::ShouldDropPowerWhenCauseRealDamage() const {
    const PlayerPowerUp* p = powerUp.get();
    return !(p && p->InPowerUp());
}

bool PlayerController::IncCoin(int32_t count) {
    if (count <= 0) return false;
    coin = std::min(coin + count, MaxCoinCount);
    if (GameManager* run = GameManager::instance()) {
        run->RecordTaskData("GoldMaxPerPlay", coin, DataManagerTypes::RecordMergeType::MAX, 0, true);
        run->RecordTaskData("GetGoldCount", count, DataManagerTypes::RecordMergeType::COUNT, 0, true);
    }
    int32_t now = coin;
    SendMessage("OnPlayerCoinChanges", now);
    return true;
}

bool PlayerController::DecCoin(int32_t count, bool force) {
    if (count < 0) return false;
    if (coin < count && !force) return false;
    coin = std::max(coin - count, 0);
    return true;
}

bool PlayerController::StealCoin(int32_t count) {
    if (immueSteal.Attribute()) return false;
    const int32_t taken = std::min(2 * count, coin - 1);
    // The player keeps at least one coin; a theft of nothing still succeeds.
    if (taken <= 0) return true;
    if (DecCoin(taken, false) && taken > count)
        if (GameManager* run = GameManager::instance()) run->PlayCoinEffect(transform()->position(), taken - count);
    return true;
}

int32_t PlayerController::CoinPrice(int32_t price, int32_t trade) {
    const double cost = static_cast<double>(trade) / 1000.0 * price * (1000 - shopDiscount.Attribute()) / 1000.0;
    return static_cast<int32_t>(std::floor(cost + 1e-9));
}

int32_t PlayerController::AddBomb(int32_t count) {
    const int32_t added = std::clamp(count, 0, std::max(maxBombs - bombs, 0));
    bombs += added;
    return added;
}

void PlayerController::DelBomb(int32_t count) { bombs = std::max(bombs - std::max(count, 0), 0); }

bool PlayerController::UseBomb(const engine::Vector3& position) {
    if (bombs <= 0) return false;
    --bombs;
    bombsFired.push_back(position);
    return true;
}

void PlayerController::PolluteHealth(int32_t points) {
    if (points <= 0) return;
    // Whole points only, so the run save keeps exactly what was paid.
    const float left = std::round(pollutedHealthMultiplier->Attribute() * 100.0f) - static_cast<float>(points);
    pollutedHealthMultiplier->Attribute(std::max(left, 0.0f) / 100.0f);
    health.Sync();
    SetHP(HP);
}

void PlayerController::PolluteShield(int32_t points) {
    if (points <= 0) return;
    const float left = std::round(pollutedShieldMultiplier->Attribute() * 100.0f) - static_cast<float>(points);
    pollutedShieldMultiplier->Attribute(std::max(left, 0.0f) / 100.0f);
    shield.Sync();
}

void PlayerController::ShowPlayerInfo(const AbilityTypes::Info*, int32_t, InfoMode mode) { panels.push_back(mode); }

void PlayerController::TimeElapse(float duration) {
    for (const AbilitySlotPtr& slot : abilities) {
        Ability* a = slot ? slot->ability.get() : nullptr;
        if (!a) continue;
        const float c = a->GetCooldown();
        if (c <= 0.0f) continue;
        const auto whole = static_cast<int32_t>(std::floor(duration / c));
        for (int32_t i = 0; i < whole; ++i) {
            a->OnAvailable();
            Ability::ApplyPassiveAbility(this, nullptr, a, Ability::When::OnAvaliable);
        }
        if (a->lastused >= 0.0f) a->SetLastused(a->lastused - (duration - static_cast<float>(whole) * c));
    }
}

int32_t PlayerController::ChargeActiveSkill(int32_t rooms) {
    MonsterController* source = activeSkillSource ? activeSkillSource.get() : this;
    return source->ChargeSkill(rooms, false);
}

void PlayerController::OnIncCoinMsg(int& count) { IncCoin(count); }

void PlayerController::OnBombReady(engine::Object*& bomb) {
    engine::Object* arg = bomb;
    SendMessage("OnPlayerBombReadyMsg", arg);
}

void PlayerController::OnBombHit(engine::Object*& target) {
    engine::Object* arg = target;
    SendMessage("OnPlayerExplosionHitMsg", arg);
}

// A burn the player set hurts an actor again: abilities hear of it.
void PlayerController::OnBurnHit(MonsterController* target) {
    engine::Object* arg = target;
    if (target) SendMessage("OnPlayerBurnHitMsg", arg);
}

ENGINE_MESSAGES(PlayerController, MonsterController,
                ENGINE_RECEIVER(PlayerController, "IncCoin", OnIncCoinMsg),
                ENGINE_RECEIVER(PlayerController, "OnBombReady", OnBombReady),
                ENGINE_RECEIVER(PlayerController, "OnBombHit", OnBombHit))

ENGINE_REGISTER_COMPONENT(PlayerController)

} // namespace game
