#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputScript.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "RoomWalk.h"

namespace engine {
class GameObject;
class Transform;
}
namespace game {
class Room;
}

// Plays the run as a person would: it looks at what the screen shows (the
// room the player is in, its doors and whether they are open, the hostiles
// and where they stand, the player's own health, the floor map of rooms
// already discovered) and answers with touches and buttons. One finger holds
// the joystick for the whole run; the first attack button is held while a
// hostile stands in the room (the shots aim by themselves), and it taps the
// dodge across a hostile shot that would hit. It walks round
// walls and holes and off spikes and fire. With the room clear it walks to an open door, toward the nearest room it has not been
// in, and once every room is known, to the stair in the room that has one.
class Pilot {
public:
    // Where the joystick's finger rests, in screen pixels, and how far a
    // full push moves it.
    static constexpr float StickX = 180.0f, StickY = 150.0f, StickReach = 100.0f;

    // The changes to feed this frame, appended to ops.
    void Step(std::vector<engine::InputOp>& ops);

private:
    struct Goal {
        bool any = false;
        engine::Vector3 position;
    };
    // The way to walk: toward an open door or the stair; none to stand.
    Goal Wayfind(game::Room& room, const std::tuple<int32_t, int32_t, int32_t>& cell);
    engine::Vector2 Fight(game::Room& room, const engine::Vector3& at, const engine::Vector3& hostile, float distance);
    void Steer(engine::Vector2 direction, std::vector<engine::InputOp>& ops);
    void Shoot(bool on, std::vector<engine::InputOp>& ops);
    void Dodge(bool on, std::vector<engine::InputOp>& ops);
    // The stair object of the room, searched once per room.
    engine::GameObject* Stair(game::Room& room, const std::tuple<int32_t, int32_t, int32_t>& cell);

    RoomWalk walk_;
    bool touching_ = false;
    bool shooting_ = false;
    bool dodging_ = false;
    long long quietShotFrames_ = 0;  // frames the attack has been held with no shot leaving
    int32_t direction_ = -1;  // the joystick's sector, -1 at rest
    long long frames_ = 0;
    std::set<std::tuple<int32_t, int32_t, int32_t>> visited_;  // (total floor, x, y)
    std::tuple<int32_t, int32_t, int32_t> lastCell_{-1, -1, -1};
    // The stair found in a room by (total floor, x, y); an empty handle when none.
    std::map<std::tuple<int32_t, int32_t, int32_t>, engine::Ref<engine::GameObject>> stairs_;
    // Unsticking: where it stood a second ago and for how long a sidestep lasts.
    engine::Vector3 lastAt_;
    long long sidestepUntil_ = 0;
};
