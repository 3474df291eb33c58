/*
 * Moves bullets between an actor's loaded magazine, its stored reserve and its count of exceed
 * bullets, and layers bullet effects onto what is loaded. DecStoreBullet is the common way out of
 * the reserve: converting and stealing both go through it, so their bullets reach the consume
 * passives, while clearing bypasses it. The front of `bullets` is the end that effect pushes work
 * on. Most changes end in onUpdateBullet so that listeners see the new counts.
 */
#include <cmath>

#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"

// The reserve, the debt and the magazine changes that skill effects make,
// in their least form beside the shot loop.

namespace game {

void MonsterController::IncExceedBullet(int32_t count) {
    exceedBullets += count;
    onUpdateBullet.Invoke();
    TryDoingBullet();
}

// Returns what was really removed, not what was asked: with 3 exceeding and a count of 5, the
// field stops at 0 and the result is 3.
int32_t MonsterController::DecExceedBullet(int32_t count) {
    const int32_t old = exceedBullets;
    exceedBullets = std::max(0, exceedBullets - count);
    onUpdateBullet.Invoke();
    return old - exceedBullets;
}

int32_t MonsterController::DecStoreBullet(int32_t count, bool withEffect) {
    if (count <= 0) return 0;
    const int32_t s = storedBullets;
    SetStoredBullet(std::max(s - count, 0));
    // Measured from the field after the setter ran, so the passives, the effect and the result
    // agree on the real loss. With 2 stored and a count of 5, taken is 2 and OnConsumeBullet runs
    // twice.
    const int32_t taken = s - storedBullets;
    if (taken == 0) return 0;
    for (int32_t i = 0; i < taken; ++i) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnConsumeBullet);
    if (withEffect)
        if (GameManager* run = GameManager::instance()) run->PlayLostPowerEffect(transform()->position(), taken);
    return taken;
}

void MonsterController::ClearStoreBullet() {
    if (storedBullets <= 0) return;
    // Written directly and not through DecStoreBullet, so no OnConsumeBullet passive runs for
    // bullets lost this way.
    storedBullets = 0;
    onUpdateBullet.Invoke();
}

bool MonsterController::ConvertStoredToBullet() {
    bool any = false;
    // Room is tested before the reserve is touched; the other order would take a stored bullet
    // that has no place in the magazine.
    while (static_cast<int32_t>(bullets.size()) < bulletNumber.Attribute() && DecStoreBullet(1, false) > 0) {
        any = true;
        LoadBullet(1);
    }
    return any;
}

bool MonsterController::StealBullet(int32_t count, bool requireEnough) {
    if (immueSteal.Attribute()) return false;
    GameManager* const run = GameManager::instance();
    if (requireEnough) {
        // Checked before anything is taken, so a refused theft leaves the reserve whole.
        if (storedBullets < count) return false;
        const int32_t taken = DecStoreBullet(count, false);
        if (run) run->PlayLostPowerEffect(transform()->position(), count);
        return taken >= count;
    }
    const int32_t taken = DecStoreBullet(count, false);
    if (taken > 0 && run) run->PlayLostPowerEffect(transform()->position(), taken);
    // True here means the actor was not immune; the reserve may have been empty and nothing taken.
    return true;
}

bool MonsterController::DropAllBullets() {
    BulletEffects dropped;
    return DropBullet(static_cast<int32_t>(bullets.size()), dropped, BulletDropRule::Default) <= 0;
}

void MonsterController::ReloadAllBullet(bool keepCount) {
    // Read before the clear, since keepCount loads this same number again; without it, loading
    // goes on until LoadBullet reports that nothing went in.
    const auto count = static_cast<int32_t>(bullets.size());
    bullets.clear();
    if (keepCount) {
        if (count > 0) LoadBullet(count);
        return;
    }
    while (LoadBullet(1)) {
    }
}

void MonsterController::PushBullet(const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>& effects) {
    if (bulletNumber.Attribute() <= 0) return;
    // A full magazine gives up its last bullet, so the new one at the front does not push it over
    // capacity.
    if (FullBullet() && !bullets.empty()) bullets.pop_back();
    BulletEffects bullet;
    ComposeBullet(bullet, effects, 0);
    bullets.insert(bullets.begin(), bullet);
    // Listeners get a pointer into the vector, which holds only until the magazine next grows or
    // shrinks.
    onLoadBullet.Invoke(&bullets.front());
    if (game::Monster* m = monster.get()) m->PlayEffectOnRoot("LoadBullet");
    TryDoingBullet();
}

void MonsterController::PushBulletEffect(
    const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>& effects) {
    for (BulletEffects& bullet : bullets) ComposeBullet(bullet, effects, 0);
    onUpdateBullet.Invoke();
}

void MonsterController::PushBulletEffectSingle(
    const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>& effects) {
    if (!bullets.empty()) ComposeBullet(bullets.front(), effects, 0);
    onUpdateBullet.Invoke();
}

void MonsterController::GenBulletEffects() {
    for (const AbilitySlotPtr& slot : GetAbilitySlots(false)) {
        const Settings::AbilitySetting::Effect* config = slot->ability->config();
        if (!config) continue;
        for (BulletEffects& bullet : bullets) ComposeBullet(bullet, config->bullet, 0);
    }
    onUpdateBullet.Invoke();
}

bool MonsterController::InstantAttack(int32_t bullet, const engine::Vector3& pos) {
    game::Monster::ShotInfoPtr info = GetShotInfo();
    if (!info) return false;
    info->center = pos;
    info->bullet = false;
    info->force = true;
    const int32_t n = std::max(info->cost + info->plus, 1);
    const auto k = static_cast<int32_t>(std::ceil(static_cast<float>(bullet) / static_cast<float>(n)));
    // Whole shots only: 7 bullets at 3 per shot need 3 shots, or 9 bullets, and the 2 extra become
    // exceed bullets. That is refused while earlier ones are outstanding.
    if (n * k != bullet && exceedBullets != 0) return false;
    IncExceedBullet(n * k - bullet);
    const engine::Vector3 saved = faceDir;
    const float base = std::atan2(saved.y, saved.x) * 57.29578f;
    for (int32_t j = 0; j < k; ++j) {
        const float angle = j == 0 ? base : base + static_cast<float>(k - j) * 360.0f / static_cast<float>(k);
        const float r = angle * 0.017453292f;
        Face(engine::Vector2(std::cos(r), std::sin(r)), true, true);
        if (game::Monster* m = monster.get()) info->angle = m->ActualFaceDegree();
        ShotBullet(info);
    }
    faceDir = engine::Vector3(saved.x, saved.y, 0.0f);
    return true;
}

bool MonsterController::Shoot(bool once, bool, float) {
    // The continuous shot loop comes with shooting; one attack fires the default shot now.
    if (shooting || !CanAct() || (onAttack && once)) return false;
    if (!once) shooting = true;
    return ShotBullet(GetShotInfo()) > 0 || !once;
}

} // namespace game
