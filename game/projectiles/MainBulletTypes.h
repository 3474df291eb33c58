#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "game/common/EnumTraits.h"
#include "game/settings/AbilitySetting.h"

namespace game {

// Marks a field of a shot's settings for the settings inspector; no data, no behaviour.
struct BulletProperty {};

// The per-firing records of MainBullet that the species model's shot request
// carries too; MainBullet::BulletParam derives from BulletParamTypes so that
// MainBullet::BulletParam::BulletEffect names them.
struct MainBulletTypes {
    ENGINE_ENUM(BulletPlayMode, int32_t, Names,
        Continue = 0,
        Charge = 1,  // the attack animation does not fire the shot
    );

    struct BulletParamTypes {
        // The source's attributes when the shot was armed.
        struct AttributeSnapshot {
            int32_t damage = 0;
            float damageRate = 0.0f;
            int32_t bulletCount = 0;
            int32_t extraBulletCount = 0;
            float shield = 0.0f;
            float attackSpeedFactor = 0.0f;
        };

        // One bullet effect riding a loaded bullet into its hits.
        struct BulletEffect {
            const Settings::AbilitySetting::Effect::Bullet* ability = nullptr;
            bool key = false;
            bool strong = false;
            engine::Color color;
            float fix = 0.0f;  // flat damage bonus, computed before each hit
            float per = 0.0f;  // percent damage bonus
            bool applied = false;
        };

        using BulletEffectPtr = std::shared_ptr<BulletEffect>;
        // One loaded bullet: the effects it carries (shared by the shot request
        // and the firing, as the same list object).
        using BulletEffects = std::vector<BulletEffectPtr>;
    };
};

} // namespace game
