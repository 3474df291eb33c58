#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"

namespace game {

// --- ammunition ---

void MonsterController::ComposeBullet(
    BulletEffects& bullet, const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Bullet>>& effects,
    int32_t bonus) {
    const int32_t t = GetAbilityTagSum("ComposeBulletBonus", false);
    const auto& shared = GameSetting::instance()->monBulletSetting.bullets;
    for (const auto& e : effects) {
        if (!e) continue;
        // A named effect takes the game's shared record of that name.
        const Settings::AbilitySetting::Effect::Bullet* s = e.get();
        if (!e->id.empty()) {
            const auto found = std::find_if(shared.begin(), shared.end(),
                                            [&](const auto& b) { return b && b->id == e->id; });
            if (found != shared.end()) s = found->get();
        }
        const bool held = std::any_of(bullet.begin(), bullet.end(), [&](const auto& have) {
            return have && have->ability && have->ability->id == s->id;
        });
        if (held) continue;
        const int32_t r = engine::Random::Range(0, 1000);
        const float chance = static_cast<float>(t + bonus + 1000) * static_cast<float>(e->probability) / 1000.0f;
        if (static_cast<float>(r) >= std::floor(chance)) continue;
        auto effect = std::make_shared<BulletEffect>();
        effect->ability = s;
        effect->key = e->key;
        effect->strong = e->strong;
        effect->color = s->color;
        bullet.push_back(effect);
    }
}

MonsterController::BulletEffects MonsterController::BuildBullet(int32_t bonus) {
    BulletEffects bullet;
    for (const AbilitySlotPtr& slot : abilities) {
        Ability* const ability = slot ? slot->ability.get() : nullptr;
        if (!ability || !ability->isenabled) continue;
        const Settings::AbilitySetting::Effect* config = ability->config();
        if (!config) continue;
        ComposeBullet(bullet, config->bullet, bonus);
        if (ability->inStatus)
            for (const auto& status : config->status)
                if (status) ComposeBullet(bullet, status->bullet, bonus);
    }
    return bullet;
}

bool MonsterController::LoadBullet(int32_t count) {
    if (count <= 0) {
        return LoadAllBullet() > 0;
    }
    if (!bulletReloadable.Attribute()) return false;
    const int32_t capacity = std::min(bulletNumber.Attribute(), GameSetting::instance()->maxBulletCount);
    if (static_cast<int64_t>(bullets.size()) + count > capacity) return false;
    for (int32_t i = 0; i < count; ++i) bullets.push_back(BuildBullet(0));
    onLoadBullet.Invoke(nullptr);
    return true;
}

int32_t MonsterController::LoadAllBullet() {
    int32_t loaded = 0;
    while (LoadBullet(1)) ++loaded;
    return loaded;
}

// --- shots ---

game::Monster::ShotInfoPtr MonsterController::GetShotInfo(game::Monster* model) {
    auto info = std::make_shared<game::Monster::ShotInfo>();
    info->monster = this;
    // Summons paying with their summoner's ammunition join with the summons.
    info->shooter = this;
    if (model) {
        info->cost = model->attackAction().cost;
        info->plus = model->attackAction().plus;
        info->shotTemplate = model->mainBullet();
    }
    info->local = true;
    info->dmgf = dmgf;
    MonsterController* const s = summoner.get();
    info->shoots = s ? s->SummonBasicShoots() : basicShootCount.Attribute();
    return info;
}

int32_t MonsterController::ShotBullet(const game::Monster::ShotInfoPtr& info) {
    if (!info) return 0;
    if (onAttack) {
        // A scripted attack: its callback instead of a shot.
        auto callback = std::move(onAttack);
        onAttack = nullptr;
        callback();
        return 0;
    }
    if (!CanAttack(info.get())) {
        TryDoingBullet();
        return 0;
    }
    game::Monster* const m = monster.get();
    if (m && m->attackAction().continueAiming) info->angle = m->ActualFaceDegree();
    if (!info->effects) info->effects = std::make_shared<BulletEffects>();
    MonsterController* const payer = info->shooter ? info->shooter.get() : this;
    if (info->bullet) payer->DropBullet(info->cost, *info->effects, BulletDropRule::Default);
    if (m && !HasAbilityTag("DisableOriginBullet")) m->DoShot(info);
    payer->onShotBullet.Invoke(info->effects.get());
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnAttack);
    SendMessage("OnAttack");
    SendEventToBehavior("OnAttack");
    return 0;
}

// --- the magazine ---

MonsterController::BulletEffects& MonsterController::DropBulletEffects(BulletEffects& effects) {
    const auto& shared = GameSetting::instance()->monBulletSetting.bullets;
    if (shared.empty()) return effects;
    for (const auto& effect : effects) {
        if (!effect || !effect->ability || !effect->ability->random) continue;
        const auto& drawn = shared[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shared.size())))];
        if (drawn) effect->ability = drawn.get();
    }
    return effects;
}

int32_t MonsterController::DropBullet(int32_t count, BulletEffects& effects, BulletDropRule dropRule) {
    if (count <= 0 || bullets.empty()) return count;
    int32_t dropped = 0;
    for (size_t i = 0; i < bullets.size() && dropped < count;) {
        BulletEffects& bullet = bullets[i];
        const bool strong = std::any_of(bullet.begin(), bullet.end(), [](const auto& e) { return e && e->strong; });
        if (Has(dropRule, BulletDropRule::KeepStrong) && strong) {
            ++i;
            continue;
        }
        BulletEffects& passed = DropBulletEffects(bullet);
        effects.insert(effects.end(), passed.begin(), passed.end());
        bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
        ++dropped;
    }
    const int32_t remaining = count - dropped;
    onDropBullet.Invoke(&effects);
    TryDoingBullet();
    if (Has(dropRule, BulletDropRule::KeepAllEffects) && !bullets.empty()) {
        bullets.front().insert(bullets.front().end(), effects.begin(), effects.end());
        effects.clear();
    }
    if (!Has(dropRule, BulletDropRule::DisableTriggers)) {
        Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnDropBullet);
        for (int32_t i = 0; i < dropped; ++i)
            Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnConsumeBullet);
    }
    if (IsPlayer()) return remaining;
    LoadAllBullet();
    return 0;
}

bool MonsterController::DropBullet(int32_t count, BulletDropRule dropRule) {
    BulletEffects effects;
    return DropBullet(count, effects, dropRule) <= 0;
}

void MonsterController::SetStoredBullet(int32_t count) {
    storedBullets = count;
    onUpdateBullet.Invoke();
}

void MonsterController::IncStoredBullet(int32_t count) {
    if (count <= 0) return;
    const int32_t s = storedBullets;
    const int32_t kept = std::clamp(s + count, 0, std::max(s, bullet.Attribute()));
    SetStoredBullet(kept);
    for (int32_t i = kept; i < s + count; ++i) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnWasteBullet);
}

// --- the reload routine ---

void MonsterController::TryDoingBullet() {
    if (doingBullet || !gameObject()->activeInHierarchy()) return;
    if (bulletRoutine_) StopCoroutine(bulletRoutine_);
    bulletRoutine_ = StartCoroutine(DoBullet());
}

engine::Routine MonsterController::DoBullet() {
    doingBullet = true;
    // Only disabling the component ends it.
    while (doingBullet) {
        co_await engine::WaitForSeconds{std::max(bulletRecover.Attribute(), 0.0f)};
        if (FullBullet()) {
            if (inStealthing.Attribute()) {
                IncStoredBullet(1);
                DropBullet(1, BulletDropRule::KeepStrong | BulletDropRule::KeepAllEffects |
                                  BulletDropRule::DisableTriggers);
            } else {
                DropBullet(1, BulletDropRule::KeepStrong | BulletDropRule::DisableTriggers);
                Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnWasteBullet);
            }
        }
        if (exceedBullets > 0) {
            --exceedBullets;
            onUpdateBullet.Invoke();
        }
        LoadBullet(1);
    }
}

} // namespace game
