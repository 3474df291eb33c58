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
class Monster;
class MonsterController;
class PlayerController;
class Room;
}

// Plays the run as a person would: it looks at what the screen shows (the
// room the player is in, its doors and whether they are open, the hostiles
// and where they stand, the actors offering something and their prices, the
// player's own health and coins, the floor map of rooms already discovered)
// and answers with touches and buttons. One finger holds the joystick for the
// whole run; the first attack button is held while a hostile stands in the
// room (the shots aim by themselves), it taps the dodge across a hostile shot
// that would hit and, in a fight, the skill button when it carries a skill.
// It walks round walls and holes and off spikes and fire. With the room clear
// it takes what the room's traders, teachers and other actors offer when it
// can pay (walking up to each and tapping the skill button), then walks to an
// open door toward the nearest discovered room it has not been in (not
// through doors it has seen stay shut, such as hidden and polluted ones), and
// once every room it can reach is known, to the stair of the floor's exit.
// A cracked wall where a door would stand hides a door: holding a bomb, it
// walks up to one, makes the bomb carrier its skill source and fires a bomb
// there, and goes back for cracked walls it passed once it holds a bomb.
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
    // How to fight the nearest hostile: where to walk and whether to fire.
    // Firing holds the player in place, so it fires in bursts from where the
    // line is clear and walks between them.
    struct FightMove {
        engine::Vector2 direction;
        bool fire = false;
    };
    FightMove Fight(game::Room& room, const engine::Vector3& at, const engine::Vector3& hostile, float distance,
                    int64_t hostileHealth);
    // The nearest actor of the room offering what the player can take (a
    // talk, or a skill whose coin price it can pay) that it has not answered.
    game::MonsterController* Offer(game::Room& room, game::PlayerController& player);
    // Walks up to the offer and taps the skill button at it: the direction.
    engine::Vector2 TakeOffer(game::Room& room, game::PlayerController& player, game::MonsterController& offer,
                              const engine::Vector3& at, std::vector<engine::InputOp>& ops);
    // Notes which doors of the room stay shut once it is calm, and which of
    // them are cracked walls.
    void SeeDoors(game::Room& room, const std::tuple<int32_t, int32_t, int32_t>& cell);
    // Walks to a cracked wall of the room and fires a bomb at it while it
    // holds one: the direction, or none when there is nothing to blow open.
    Goal BombDoor(game::Room& room, game::PlayerController& player, const std::tuple<int32_t, int32_t, int32_t>& cell,
                  const engine::Vector3& at, std::vector<engine::InputOp>& ops);
    // The side of a cracked wall of the room at (floor, x, y) still worth a bomb; -1: none.
    int32_t Cracked(int32_t floor, int32_t x, int32_t y) const;
    static constexpr int MaxBombsAtAWall = 2;
    // Makes the player's own carried skill the skill button's again when a
    // summon's took its place.
    void OwnSkill(game::PlayerController& player, std::vector<engine::InputOp>& ops);
    void Steer(engine::Vector2 direction, std::vector<engine::InputOp>& ops);
    // Presses or lets go a named button whose state `held` keeps.
    void Button(const char* name, bool on, bool& held, std::vector<engine::InputOp>& ops);
    void Shoot(bool on, std::vector<engine::InputOp>& ops);
    void Dodge(bool on, std::vector<engine::InputOp>& ops);
    void Skill(bool on, std::vector<engine::InputOp>& ops);
    void NextSkill(bool on, std::vector<engine::InputOp>& ops);
    void MainSkill(bool on, std::vector<engine::InputOp>& ops);
    // The stair object of the room, searched once per room.
    engine::GameObject* Stair(game::Room& room, const std::tuple<int32_t, int32_t, int32_t>& cell);

    RoomWalk walk_;
    bool touching_ = false;
    bool shooting_ = false;
    bool dodging_ = false;
    bool skilling_ = false;
    bool nexting_ = false;   // the next-skill-source button
    bool maining_ = false;   // the own-skill button
    long long quietShotFrames_ = 0;  // frames the attack has been held with no shot leaving
    // A fight that makes no progress: the hostiles' health when it last fell,
    // the frame it did, and until when the pilot walks instead of firing.
    int64_t hostileHealth_ = 0;
    long long lastHurt_ = 0;
    long long walkUntil_ = 0;
    bool flank_ = false;  // the side it walks round to
    int32_t direction_ = -1;  // the joystick's sector, -1 at rest
    long long frames_ = 0;
    std::set<std::tuple<int32_t, int32_t, int32_t>> visited_;  // (total floor, x, y)
    std::tuple<int32_t, int32_t, int32_t> lastCell_{-1, -1, -1};
    engine::Ref<game::Monster> lastBody_;  // the fighter steered last frame
    // The stair found in a room by (total floor, x, y); an empty handle when none.
    std::map<std::tuple<int32_t, int32_t, int32_t>, engine::Ref<engine::GameObject>> stairs_;
    // Doors seen shut in a room without hostiles, by (total floor, x, y, side):
    // the way over the floor map does not lead through them.
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> shut_;
    // Of those, the cracked walls, and the bombs fired at each (given up after two).
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> cracked_;
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int> bombsAt_;
    long long nextBombTap_ = 0;
    long long roomSince_ = 0;  // the frame the current room was entered
    // Offers: the actors answered (by instance id), the one walked to, since
    // when, the taps given it, and the rooms where a team member was taken.
    std::set<int> answered_;
    int offerId_ = 0;
    long long offerSince_ = 0;
    int taps_ = 0;
    long long nextTap_ = 0;
    int32_t interactionsBefore_ = 0;
    std::set<std::tuple<int32_t, int32_t, int32_t>> joined_;
    // Unsticking: where it stood a second ago and for how long a sidestep lasts.
    engine::Vector3 lastAt_;
    long long sidestepUntil_ = 0;
    bool sidestepLeft_ = false;
    int stuckSeconds_ = 0;
    long long onGoalFrames_ = 0, stepOffUntil_ = 0;  // standing on the goal, and stepping off it
};
