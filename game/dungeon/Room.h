#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

class Monster;
class MonsterController;

// One room of the floor: its grid cell, the monsters it holds and the node
// under which its effects play. The run controller sets `active` while the
// room is the current one; the per-frame step notices the change and runs
// the enter or exit step.
class Room : public engine::Component {
public:
    engine::Vector2Int position;  // grid cell
    std::vector<engine::Ref<Monster>> mons;
    engine::Ref<engine::Transform> effect;
    bool active = false;    // the current room
    bool ready = false;     // its build finished
    bool inActive = false;  // the enter step ran and the exit step has not
    bool inLocked = false;  // its doors are shut

    void Update() override;
    virtual bool RoomShouldOpen();
    virtual bool RoomIsDone();
    virtual void OnEnter();
    virtual void OnExit();

    // False for none or a monster already here. The model moves under the
    // room, its actor's room is set, and the room follows its death.
    virtual bool AddMonster(Monster* mon);
    // Takes a monster out: under the run controller, no room, deactivated.
    virtual bool RemoveMonster(Monster* mon);
    // Swaps two models of one actor in the list.
    virtual bool ReplaceMonster(Monster* old, Monster* replacement);
    bool HasMonster(const Monster* mon) const;
    // The nearest live, visible, shootable monster opposite to target's actor
    // whose squared distance to position is below distance.
    // The named tree event, with sender, to every member whose opposition
    // to sender equals `opposite`.
    void SendEventToBehavior(const std::string& name, MonsterController* sender, bool opposite);
    void SendEventToBehavior(const std::string& name);
    // Wakes the parked rewards and reports the clear to the run controller.
    void ClearRoom();
    // Calls step on the actor of each member, over a copy of the list: a
    // step may add or remove monsters.
    template <class Step>
    void ForEachActor(Step&& step) const {
        for (const engine::Ref<Monster>& mon : std::vector<engine::Ref<Monster>>(mons))
            if (MonsterController* actor = ActorOf(mon.get())) step(actor);
    }
    // Live actors opposite to target within distance of it, not Neutral;
    // stealthed ones only with includeStealthing.
    std::vector<MonsterController*> GetOppositeMonsters(const MonsterController* target, float distance,
                                                         bool includeStealthing) const;
    Monster* GetNearestOppositeMonster(const engine::Vector3& position, const Monster* target,
                                       bool includeIgnoreBullet,
                                       float distance = std::numeric_limits<float>::infinity()) const;

private:
    static MonsterController* ActorOf(Monster* mon);
    void OnMonsterDead(Monster* mon);
    void ParentUnderRun(Monster* mon);
};

} // namespace game
