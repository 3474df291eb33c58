#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/settings/VoxelSetting.h"

namespace engine {
class GameObject;
}

namespace game {

class MonsterController;

// A terrain cell. A negative quality cannot be destroyed by hits; 0 is
// destroyed by soft damage; a solid wall (quality above 0) goes after that
// many strong hits. Least form: soft damage is counted (cells have no hit
// points yet) and a particle touching the cell hands the contact to its shot.
class Voxel : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    int32_t quality = 0;
    VoxelSetting::VoxelType type = VoxelSetting::VoxelType::None;
    int32_t x = 0;
    int32_t y = 0;
    int32_t layer = 0;
    int32_t strongHits = 0;    // strong hits taken
    float weakDamage = 0.0f;   // soft damage taken

    template <class V>
    void Fields(V& v) {
        v("quality", quality);
    }

    // True when the hit counted or destroyed the cell.
    virtual bool DamageStrong(MonsterController* source);
    // True when the soft damage was applied.
    virtual bool DamageWeak(float damage, MonsterController* source);

private:
    void OnParticleCollision(engine::GameObject* other);
};

} // namespace game
