#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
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
        bool any = false;
        while (LoadBullet(1)) any = true;
        return any;
    }
    if (!bulletReloadable.Attribute()) return false;
    const int32_t capacity = std::min(bulletNumber.Attribute(), GameSetting::instance()->maxBulletCount);
    if (static_cast<int64_t>(bullets.size()) + count > capacity) return false;
    for (int32_t i = 0; i < count; ++i) bullets.push_back(BuildBullet(0));
    return true;
}

int32_t MonsterController::LoadAllBullet() {
    int32_t loaded = 0;
    while (LoadBullet(1)) ++loaded;
    return loaded;
}

} // namespace game
