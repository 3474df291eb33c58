#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// The room's layout generator: its size in cells and its four doors, set by
// the floor before the room is built.
class RoomGenerator : public engine::Component {
public:
    int32_t width = 0;
    int32_t height = 0;
    bool toLeft = false;
    bool toTop = false;
    bool toRight = false;
    bool toDown = false;

    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("height", height);
        v("toLeft", toLeft);
        v("toTop", toTop);
        v("toRight", toRight);
        v("toDown", toDown);
    }
};

} // namespace game
