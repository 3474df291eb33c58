#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// A terrain cell. A solid wall (quality above 0) needs that many strong hits.
class Voxel : public engine::Component {
public:
    int32_t quality = 0;

    template <class V>
    void Fields(V& v) {
        v("quality", quality);
    }
};

} // namespace game
