#pragma once
#include "game/dungeon/Room.h"

namespace game {

// A room with a fight: it starts when the room is entered with hostile
// bodies in it, pauses when the player leaves, and clears once no hostile
// body is left and nothing else holds the room. A room clears only once.
class FightRoom : public Room {
public:
    bool fighting = false;
    bool cleared = false;  // never reset

    void Update() override;
    // The terrain, monsters, rewards and doors first, then the room is ready.
    void InitRoom(RoomData data) override;
    bool RoomShouldOpen() override;
    bool RoomIsDone() override;
    void OnEnter() override;
    void OnExit() override;
    bool AddMonster(Monster* mon) override;
    bool RemoveMonster(Monster* mon) override;

    // False when no hostile body is present or a fight already runs.
    virtual bool StartFight();
    virtual void PauseFight();
    // Ends the fight as won, also when none was running.
    virtual void ClearFight();
    // A Harm body still in the list, alive or not: the room drops a dead one
    // when its death sequence ends.
    bool HasHarmMonster() const;
};

} // namespace game
