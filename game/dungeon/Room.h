#pragma once
#include <functional>
#include <memory>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "game/actors/MonsterControllerTypes.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/VoxelSetting.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

class Monster;
class MonsterController;
class RoomGenerator;
class RoomLotterySetting;
class Voxel;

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
    // The room's own lottery; the floor cell's when the template has none.
    AssetRef<RoomLotterySetting> lottery;

    // --- the build (least forms in RoomBuild.cpp) ---
    // The layout generator beside the room; none when the template has none.
    RoomGenerator* GetGenerator();
    // Builds the room; onReady runs on a later frame, once the room is ready.
    void GenerateRoom(std::function<void()> onReady);
    virtual bool RoomShouldDiscoverWhenEnterNeighbors();
    virtual void OnDiscover();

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
    // The same into found (emptied first), for callers that keep their buffer.
    void GetOppositeMonsters(const MonsterController* target, float distance, bool includeStealthing,
                             std::vector<MonsterController*>& found) const;
    Monster* GetNearestOppositeMonster(const engine::Vector3& position, const Monster* target,
                                       bool includeIgnoreBullet,
                                       float distance = std::numeric_limits<float>::infinity()) const;

    // --- rewards, walls and free cells (least forms the room build grows; RoomTerrain.cpp) ---
    std::vector<engine::Ref<Monster>> rewards;  // parked until the room clears
    std::vector<engine::Ref<Voxel>> walls;      // walls on layer 1
    std::vector<engine::Ref<Voxel>> voxels;     // every terrain cell
    std::vector<engine::Vector2Int> validPositions;  // free cells
    // The four doors, none where the room has no door on that side.
    engine::Ref<engine::Transform> left, top, right, down;
    int32_t width = 0;   // in cells; edge cells lie on the outline
    int32_t height = 0;
    // Parks a monster as a clear reward: inactive, out of the fight.
    bool AddReward(Monster* mon);
    std::vector<MonsterController*> GetMonsters(MonsterControllerTypes::Stand stand, bool withRewards) const;
    std::vector<MonsterController*> GetMonstersExceptSourceInRoom(const MonsterController* source) const;
    // Cells are 10 units; cell (x, y) of layer z lies at (10x, 10y, -10z) in the room.
    static engine::Vector3 PointToPosition(int32_t x, int32_t y, int32_t z);
    static engine::Vector2Int PositionToPoint(const engine::Vector3& local);
    // A node of the path search over the room's cells.
    struct Path {
        int32_t x = 0;
        int32_t y = 0;
        int32_t g = 0;  // steps from the start
        int32_t h = 0;  // Manhattan estimate to the goal
        std::shared_ptr<Path> parent;
        int32_t f() const { return g + h; }
    };
    // The four straight neighbours of cur (x - 1, y - 1, y + 1, x + 1) inside
    // the room and passable (walls stop all but flyers).
    std::vector<std::shared_ptr<Path>> GetAdjacentSquares(const std::shared_ptr<Path>& cur,
                                                          const engine::Vector2Int& goal, bool flyer) const;
    bool IsPassable(int32_t x, int32_t y, bool flyer) const;
    // A free cell's local position (the cell stays free); the origin without one.
    engine::Vector3 GetRandomValidPosition() const;
    engine::Vector3 GetRandomValidPositionInWorldSpace() const;
    bool IsEdge(const Voxel* voxel) const;
    Voxel* GetRandomWall(bool includeUndestroyable) const;
    bool RemoveWall(Voxel* wall);
    void DestroyRandomWall(int32_t count, bool includeUndestroyable);
    virtual void DestroyAllWall(bool includeUndestroyable, bool includeEdge);
    void DamageAllWall(MonsterController* source);
    // Walls of the kind on random free cells (each cell taken).
    void CreateRandomWalls(VoxelSetting::VoxelType type, int32_t count, bool lottery);
    Voxel* CreateVoxelAt(VoxelSetting::VoxelType type, int32_t x, int32_t y, int32_t layer);
    Voxel* GetVoxelAt(int32_t x, int32_t y, int32_t layer) const;
    // The cell's voxel replaced in place by one of the kind; none when absent.
    Voxel* ChangeVoxel(Voxel* voxel, VoxelSetting::VoxelType type);
    // A named lottery bonus of the room's layout at the run's rank; the
    // room keeps no layout yet, so every bonus is 0.
    int32_t GetBonus(const std::string& name) const;
    bool RefreshCurrentRoomNeuturalMonsters(MonsterController* except);
    bool RandomGoodsFreeInCurrentRoom();
    bool RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type type,
                                         int32_t keySkillEffectType);

private:
    static MonsterController* ActorOf(Monster* mon);
    void OnMonsterDead(Monster* mon);
    void ParentUnderRun(Monster* mon);
};

} // namespace game
