/*
 * Sets up the player's actor, runs its purse, takes payments out of maximum health and shield, and
 * fast-forwards cooldowns. Awake has to come first, since it fetches the two multiplier zones that
 * PolluteHealth and PolluteShield later lower. Thefts and the pickup message go through DecCoin
 * and IncCoin, so the interface and the receivers of OnPlayerCoinChanges learn of those changes
 * too. OnEnable and OnDisable are counterparts for control and damage.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerPowerUp.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"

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
    mass.onAttributeChanges.Add(this, &PlayerController::OnMassChanges);
    drag.onAttributeChanges.Add(this, &PlayerController::OnDragChanges);
    nightVisionRange.autoSync = true;
    nightVisionRange.onAttributeChanges.Add(this, &PlayerController::OnNightVisionRangeChanges);
    pollutedHealthMultiplier = health.GetMultiplierModifyZone();
    pollutedShieldMultiplier = shield.GetMultiplierModifyZone();
    // A factor of 1 means nothing has been paid yet; PayShare lowers it in hundredths.
    pollutedHealthMultiplier->Attribute(1.0f);
    pollutedShieldMultiplier->Attribute(1.0f);
    SetUpGrow();
}

void PlayerController::OnEnable() {
    MonsterController::OnEnable();
    controlable.Attribute(true);
    ignoreDamage.Attribute(false);
    // Commands, movement, velocity and force left from before are dropped, so the player starts at
    // rest.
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

GameUI* PlayerController::UI() const { return gameUI ? gameUI.get() : GameUI::instance(); }

bool PlayerController::IncCoin(int32_t count) {
    if (count <= 0) return false;
    const int32_t before = coin;
    coin = std::min(coin + count, MaxCoinCount);
    // Only what fits under the cap counts as gained: with 995 coins, adding 10 gives 999 and gains
    // 4, while GetGoldCount below still records 10.
    coinsGained += std::max(coin - before, 0);
    if (GameUI* ui = UI()) ui->SetCoinCount(coin);
    if (GameManager* run = GameManager::instance()) {
        run->RecordTaskData("GoldMaxPerPlay", coin, DataManagerTypes::RecordMergeType::MAX, 0, true);
        run->RecordTaskData("GetGoldCount", count, DataManagerTypes::RecordMergeType::COUNT, 0, true);
    }
    int32_t now = coin;
    SendMessage("OnPlayerCoinChanges", now);
    return true;
}

bool PlayerController::DecCoin(int32_t count, bool force) {
    if (count <= 0) return false;
    if (coin < count && !force) return false;
    // Only a forced payment can exceed the purse; it then stops at 0, yet the healing and refund
    // below still use the full count.
    coin = std::max(coin - count, 0);
    if (GameUI* ui = UI()) ui->SetCoinCount(coin);
    if (HasAbilityTag("EatGold")) Health(count, true, false);
    // Some of what was paid may come back as coins to pick up.
    if (engine::Random::Range(0, 1000) < GetAbilityTagSum("RestoreGold", false))
        if (GameManager* run = GameManager::instance()) run->PlayCoinEffect(transform()->position(), count);
    if (coin <= 0) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnPlayerOutOfGold);
    int32_t now = coin;
    SendMessage("OnPlayerCoinChanges", now);
    return true;
}

bool PlayerController::StealCoin(int32_t count) {
    if (immueSteal.Attribute()) return false;
    // Up to twice the theft leaves the purse, and the part above count comes back as coins. With 8
    // coins and count 5, min(10, 7) takes 7 and returns 2.
    const int32_t taken = std::min(2 * count, coin - 1);
    // The player keeps at least one coin; a theft of nothing still succeeds.
    if (taken <= 0) return true;
    if (DecCoin(taken, false) && taken > count)
        if (GameManager* run = GameManager::instance()) run->PlayCoinEffect(transform()->position(), taken - count);
    return true;
}

int32_t PlayerController::CoinPrice(int32_t price, int32_t trade) {
    // The trade factor and the discount are in thousandths: price 50, trade 1200 and discount 100
    // give 60 * 0.9 = 54. The small addition keeps floor from losing a coin when the double lands
    // just under a whole number.
    const double cost = static_cast<double>(trade) / 1000.0 * price * (1000 - shopDiscount.Attribute()) / 1000.0;
    return static_cast<int32_t>(std::floor(cost + 1e-9));
}

namespace {
// Pays whole percentage points from the share left; false when fewer remain
// (or for a negative payment, which would give a share back).
bool PayShare(DynamicMultiplierAttribute::ZonePtr& zone, int32_t points) {
    if (points < 0) return false;
    // Whole points only, so the run save keeps exactly what was paid.
    const float left = std::round(zone->Attribute() * 100.0f);
    if (left < static_cast<float>(points)) return false;
    // A share of 0.93 paying 5 reads as 93 points and becomes 0.88; paying all that is left is
    // allowed and gives 0.
    zone->Attribute((left - static_cast<float>(points)) / 100.0f);
    return true;
}
} // namespace

bool PlayerController::PolluteHealth(int32_t points) {
    if (!PayShare(pollutedHealthMultiplier, points)) return false;
    // Sync comes first so that the lowered maximum is in place when SetHP applies the current HP
    // again.
    health.Sync();
    SetHP(HP);
    return true;
}

bool PlayerController::PolluteShield(int32_t points) {
    if (!PayShare(pollutedShieldMultiplier, points)) return false;
    shield.Sync();
    return true;
}

void PlayerController::ResetDefenseCooldown() {
    if (defend) defend->ResetCooldown();
}

void PlayerController::TimeElapse(float duration) {
    if (defend) defend->CooldownElapse(duration);
    for (size_t i = 0; i < abilities.size(); ++i) {
        Ability* a = abilities[i] ? abilities[i]->ability.get() : nullptr;
        if (!a) continue;
        const float c = a->GetCooldown();
        // A cooldown of zero would make the loop below endless, as r would never shrink.
        if (c <= 0.0f) continue;
        float r = duration;
        // Each whole cooldown inside the duration makes the ability available once. With c = 4 and
        // 10 seconds it fires twice and leaves r = 2, which then moves a non-negative lastused
        // back by 2.
        while (c <= r) {
            a->OnAvailable();
            Ability::ApplyPassiveAbility(this, nullptr, a, Ability::When::OnAvaliable);
            r -= c;
        }
        if (r > 0.0f && a->lastused >= 0.0f) a->SetLastused(a->lastused - r);
        RestartAvailableEffect(static_cast<int32_t>(i));
    }
}

int32_t PlayerController::ChargeActiveSkill(int32_t rooms) { return GetActiveSkillSource()->ChargeSkill(rooms, false); }

void PlayerController::OnIncCoinMsg(int& count) { IncCoin(count); }

// Messages find their receiver by these strings, so a renamed one must be renamed at its senders
// too.
ENGINE_MESSAGES(PlayerController, MonsterController,
                ENGINE_RECEIVER(PlayerController, "IncCoin", OnIncCoinMsg),
                ENGINE_RECEIVER(PlayerController, "OnBombReady", OnBombReadyMsg),
                ENGINE_RECEIVER(PlayerController, "OnBombHit", OnBombHitMsg),
                ENGINE_RECEIVER(PlayerController, "OnTriggerEnter", OnTriggerEnter),
                ENGINE_RECEIVER(PlayerController, "OnTriggerStay", OnTriggerStay),
                ENGINE_RECEIVER(PlayerController, "OnTriggerExit", OnTriggerExit))

ENGINE_REGISTER_COMPONENT(PlayerController)

} // namespace game
