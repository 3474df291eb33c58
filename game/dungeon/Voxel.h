#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "game/settings/VoxelSetting.h"

namespace game {

// A terrain cell. A solid wall (quality above 0) needs that many strong hits.
class MonsterController;

// A negative quality cannot be destroyed.
class Voxel : public engine::Component {
public:
    int32_t quality = 0;
    VoxelSetting::VoxelType type = VoxelSetting::VoxelType::None;
    int32_t x = 0;
    int32_t y = 0;
    int32_t layer = 0;

    // A strong hit from source: a solid wall loses one quality and goes at 0.
    static bool DamageStrong(Voxel* voxel, MonsterController* source);

    template <class V>
    void Fields(V& v) {
        v("quality", quality);
    }
};

} // namespace game
