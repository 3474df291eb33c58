#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/TriggerProxy.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class GameManager;
class MonsterController;

// A room with a fight: it starts when the room is entered with hostile
// bodies in it, pauses when the player leaves, and clears once no hostile
// body is left and nothing else holds the room. A room clears only once.
// Every room kind of a floor but the plain room derives from it.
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
    // The room's own lottery, else the floor's fight-room lottery.
    std::shared_ptr<RoomLotterySetting> GetLottery() override;

    // False when no hostile body is present or a fight already runs.
    virtual bool StartFight();
    virtual void PauseFight();
    // Ends the fight as won, also when none was running.
    virtual void ClearFight();
    // A Harm body still in the list, alive or not: the room drops a dead one
    // when its death sequence ends.
    bool HasHarmMonster() const;

    // The music goes back to the level's track.
    static void PlayLevelMusic();
    // The object of the player's fighting monster (what a stair or an area
    // of the room is touched by).
    static bool IsPlayerObject(const engine::GameObject* obj);

protected:
    // A trader (an option, a lottery monster) leaves quietly after a delay
    // of game time; the routine runs on the trader's own object.
    static engine::Routine TraderDisappear(float delay, engine::Ref<MonsterController> monster);
    // The vanishing roll of the player's tag over count candidates (at least
    // minCount): a per-mille chance and then the candidate, both on the
    // floor's seeded generator; the chosen index, or -1.
    static int32_t DrawVanishing(const char* tag, std::size_t count, std::size_t minCount);
    // Starts TraderDisappear (1 second) on the actor's object.
    static void Vanish(MonsterController* actor);
    // The vanishing roll over candidates: the chosen one leaves the list and
    // vanishes a second later; whether one was chosen.
    template <class T>
    static bool VanishOneOf(std::vector<engine::Ref<T>>& candidates, const char* tag, std::size_t minCount) {
        const int32_t pick = DrawVanishing(tag, candidates.size(), minCount);
        if (pick < 0) return false;
        const auto at = candidates.begin() + pick;
        T* chosen = at->get();
        candidates.erase(at);
        Vanish(ActorOf(chosen));
        return true;
    }
    static MonsterController* ActorOf(MonsterController* actor) { return actor; }
    using Room::ActorOf;
    // The room's own lottery when the template sets one, else the floor's of the kind.
    using FloorLottery = std::shared_ptr<RoomLotterySetting> (GameManager::*)() const;
    using DrawnFloorLottery = std::shared_ptr<RoomLotterySetting> (GameManager::*)();
    std::shared_ptr<RoomLotterySetting> OwnLotteryOr(FloorLottery floor) const;
    std::shared_ptr<RoomLotterySetting> OwnLotteryOr(DrawnFloorLottery floor) const;
    // The stair's trigger relay calls handler with the touching object while the room lives.
    template <class TRoom>
    void ListenToStair(engine::GameObject* stair, void (TRoom::*handler)(engine::GameObject*)) {
        TriggerProxy* proxy = StairProxy(stair);
        if (!proxy) return;
        engine::Ref<TRoom> self(static_cast<TRoom*>(this));
        proxy->onEnter.Add([self, handler](engine::GameObject* obj) {
            if (TRoom* r = self.get()) (r->*handler)(obj);
        });
    }
    static TriggerProxy* StairProxy(engine::GameObject* stair);
    // The tutorial's "go" marker as a child of parent.
    static void AddGoEffect(engine::Transform* parent);
    // Hides the ground cells at every pair of offsets from the room's centre.
    void HideGroundCells(const std::vector<int32_t>& rows, const std::vector<int32_t>& cols);
};

} // namespace game
