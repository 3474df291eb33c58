#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Room;

// A door of a room. Least form: its room, its side and whether it is open;
// passing through and the door kinds come with the doors' own behaviour.
class RoomEntrance : public engine::Component {
public:
    enum class Dir : int32_t { None = 0, ToTop = 1, ToLeft = 2, ToDown = 3, ToRight = 4 };

    engine::Ref<Room> room;
    Dir dir = Dir::None;
    bool open = false;

    // The side of the room the door stands on.
    void SetDir(Dir value) { dir = value; }
    // Opens unless the room's current tutorial step keeps this side shut.
    virtual void AutoOpen();
    // The player walks through: into the neighbouring room on this side, when open.
    virtual void Enter();
    virtual void OnActive() {}
    virtual void OnDisactive() {}
};

} // namespace game
