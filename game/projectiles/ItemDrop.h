#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game {

// Pickups flung out as particles: they scatter for half a second, then the
// authored force fields and trigger collect them for the player.
class ItemDrop : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    ENGINE_ENUM(Type, int32_t, Names, Coin = 0, Power = 1);
    static constexpr float ScatterTime = 0.5f;

    Type type = Type::Coin;
    AudioClipRef clip;
    engine::Ref<engine::ParticleSystem> ps;
    std::vector<engine::ParticleSystem::Particle> pars;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("clip", clip);
    }

    void Start() override;
    // Coins reach the player's actor as the message "IncCoin" (an int), which
    // its economy answers; stored bullets go straight to its reserve.
    void OnParticleTrigger();

private:
    engine::Routine Release();
};

} // namespace game
