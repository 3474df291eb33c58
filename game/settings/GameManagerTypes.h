#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "game/settings/GameSettingLevel.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Collider;
} // namespace engine

namespace game {

class Room;
class RoomLotterySetting;

// The nested types of the run controller GameManager, which derives from this
// so that GameManager::RoomCell names the cell below. Floor settings store
// cells by value for their fixed rooms.
struct GameManagerTypes {
    // (collider) -> true stops a query.
    using QueryHandler = std::function<bool(engine::Collider*)>;

    // One cell of the floor grid.
    struct RoomCell {
        int32_t x = 0;
        int32_t y = 0;
        GameSettingLevelTypes::Level::Room::Type type = GameSettingLevelTypes::Level::Room::Type::None;
        bool toLeft = false;
        bool toTop = false;
        bool toRight = false;
        bool toDown = false;
        bool discover = false;
        bool explored = false;
        bool cleared = false;
        engine::Ref<Room> room;  // the live room; never stored
        AssetRef<RoomLotterySetting> lottery;

        template <class V>
        void Fields(V& v) {
            v("x", x);
            v("y", y);
            v("type", type);
            v("toLeft", toLeft);
            v("toTop", toTop);
            v("toRight", toRight);
            v("toDown", toDown);
            v("discover", discover);
            v("explored", explored);
            v("cleared", cleared);
            v("lottery", lottery);
        }
    };
};

} // namespace game
