#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/dungeon/RoomData.h"
#include "game/dungeon/RoomRoster.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/VoxelSetting.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class GameManager;
class Hole;
class Monster;
class MonsterController;
class RoomEntrance;
class RoomGenerator;
class RoomLotterySetting;
class Voxel;
class Wall;

// One room of a floor and the base of every room kind. The run controller
// asks it to build (GenerateRoom): the layout is drawn on the main thread,
// its terrain plan computed on a worker, and the result taken back on the
// main thread where the terrain, monsters, rewards and doors are created
// (RoomBuild.cpp). In play (Room.cpp, RoomTerrain.cpp) it notices entering
// and leaving, keeps its doors, its monster list and its terrain grid, and
// walks the tutorial steps its layout carries (RoomGuide.cpp).
class Room : public engine::Component {
public:
    using Kind = VoxelSetting::VoxelType;
    using Trigger = RoomSetting::Guide::Transition::Trigger;

    // One finished worker result and the main-thread function that consumes it.
    template <class T>
    struct MapThreadInfo {
        std::function<void(T)> callback;
        T parameter;
        std::string error;  // why the worker failed; empty on success
    };

    // The event through which tutorial triggers reach the room.
    class GuideTrigger : public engine::Event<Trigger> {};

    // A node of the grid path search.
    struct Path {
        int32_t g = 0;  // steps from the start
        int32_t h = 0;  // estimated steps to the target
        std::shared_ptr<Path> parent;
        int32_t x = 0;
        int32_t y = 0;
        Path() = default;
        Path(int32_t g, int32_t h, std::shared_ptr<Path> parent, int32_t x, int32_t y)
            : g(g), h(h), parent(std::move(parent)), x(x), y(y) {}
        int32_t f() const { return g + h; }
    };

    static constexpr int32_t RoomLayerCount = 2;

    // --- doors ---
    engine::Ref<RoomEntrance> topEntrance, downEntrance, leftEntrance, rightEntrance;

    // --- identity and authored settings ---
    bool active = false;  // the current room (set by the run controller)
    std::string file;     // the chosen layout's raw data name
    std::shared_ptr<RoomSetting> room;  // the chosen layout
    engine::Ref<engine::Transform> effect;
    AssetRef<VoxelSetting> setting;  // the terrain catalogue
    std::vector<std::shared_ptr<FloorSetting::Theme>> theme;
    AssetRef<RoomLotterySetting> lottery;
    engine::Vector2Int position;  // the room's cell on the floor grid

    // --- events and links ---
    engine::Event<> onReady;
    engine::Ref<GameManager> game;
    GuideTrigger onGuideTrigger;

    // --- build hand-off (the mutex is the queue's lock) ---
    std::deque<MapThreadInfo<RoomData>> roomDataThreadInfoQueue;

    // --- terrain registry, per cell index x + y * width ---
    std::vector<engine::Vector2Int> validPositions;  // free cells of layer 1
    std::vector<engine::Ref<engine::GameObject>> grounds;
    std::vector<engine::Ref<Wall>> walls;
    std::vector<engine::Ref<Hole>> holes;
    std::vector<engine::Ref<Wall>> staticWalls;  // placed in the template
    struct CellOrder {
        bool operator()(const engine::Vector3Int& a, const engine::Vector3Int& b) const {
            if (a.z != b.z) return a.z < b.z;
            if (a.y != b.y) return a.y < b.y;
            return a.x < b.x;
        }
    };
    std::map<engine::Vector3Int, engine::Ref<engine::GameObject>, CellOrder> voxels;

    // --- run state ---
    bool ready = false;
    bool inActive = false;  // the enter step ran and the exit step has not
    bool inLocked = false;  // the doors are shut by the room
    // Written only through AddMonster, RemoveMonster and ReplaceMonster,
    // which tell the roster of the nearest-member asks.
    std::vector<engine::Ref<Monster>> mons;
    std::vector<engine::Ref<Monster>> rewards;  // parked until the room clears
    int32_t guideStep = 0;
    bool receiveTrigger = true;

    template <class V>
    void Fields(V& v) {
        v("effect", effect);
        v("setting", setting);
        v("theme", theme);
        v("lottery", lottery);
    }

    const std::vector<engine::Ref<Monster>>& Monsters() const { return mons; }

    // --- life cycle ---
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Waits for a worker still computing this room's plan.
    void OnDestroy() override;

    // --- build (RoomBuild.cpp) ---
    // The cached generator, else the first on the room's object or children.
    RoomGenerator* GetGenerator();
    // The searches of the room's hierarchy for its generator so far: a room
    // keeps a miss as well as a hit, until a generator is made or an object
    // gets a new parent.
    uint64_t generatorSearches() const { return generatorSearches_; }
    int32_t Width() const;
    int32_t Height() const;
    void GenerateRoom(std::function<void()> onReady);
    bool Ready() const { return ready; }
    void RequestRoomData(std::function<void(RoomData)> callback);
    void RoomDataThread(std::string room, std::shared_ptr<RoomSetting::Variety> variety,
                        std::shared_ptr<RoomSetting> settings, std::function<void(RoomData)> callback);
    virtual void InitRoom(RoomData data);
    void InitGeneralRoom(const RoomData& data);
    void CreateLayerAndGenValidPositions(const RoomData& data, int32_t z);
    bool CheckPositionValid(const RoomData& data, Kind type, int32_t x, int32_t y, int32_t z) const;
    // The new object; a second object for a cell and layer that already hold
    // one is destroyed and none is returned.
    virtual engine::GameObject* CreateVoxelAt(Kind type, int32_t x, int32_t y, int32_t z, bool randomRotate = false,
                                              const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes = nullptr);
    engine::GameObject* CreateVoxelOf(Kind type, bool& randomRotation,
                                      const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes);
    static Kind ApplyTheme(Kind voxel, const FloorSetting::Theme* theme);
    static const engine::Template* GenerateVoxel(const VoxelSetting::VoxelData::Select& select, bool& randomRotation);
    Monster* CreateMonsterAt(int32_t x, int32_t y);
    Monster* CreateClearRewardAt(int32_t x, int32_t y);
    // Parks a monster as a clear reward: inactive, out of the fight.
    bool AddReward(Monster* mon);
    void CreateEntrances(const RoomData& data);
    virtual Kind TypeOfEntranceOfNeighbors();
    virtual RoomEntrance* CreateEntranceAt(Kind type, const engine::Vector3Int& cell);
    RoomEntrance* CreateEntranceAt(int32_t x, int32_t y,
                                   const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes);
    virtual std::shared_ptr<RoomLotterySetting> GetLottery();
    virtual void OnMonsterCreated(Monster*) {}
    virtual void OnClearRewardCreated(Monster*) {}
    virtual void OnVoxelCreated(engine::GameObject*) {}
    // Draws (and removes) a cell of list, or of validPositions; the list must not be empty.
    engine::Vector2Int RandomValidPosition(std::vector<engine::Vector2Int>* list = nullptr);
    void CreateVoxel(Kind type, int32_t z, bool randomRotate);
    static float VoxelHeightOf(Kind type) { return type == Kind::Ground ? 0.0f : -10.0f; }
    int32_t GetBonus(const std::string& name) const;

    // Cells are 10 units square, centred on the generator's origin; each
    // layer 10 units nearer the camera.
    engine::Vector3 PointToPosition(int32_t x, int32_t y, int32_t z) const;
    engine::Vector3 PointToPosition(float x, float y, float z) const;
    engine::Vector3Int PositionToPoint(float x, float y, float z) const;
    engine::Vector3Int PositionToPoint(const engine::Vector3& local) const {
        return PositionToPoint(local.x, local.y, local.z);
    }

    // --- run time: doors, enter and exit (Room.cpp) ---
    virtual bool RoomShouldOpen();
    virtual bool RoomIsDone();
    bool HasKeyInRoom() const;
    bool LockedByCurGuide() const;
    void OpenEntrance();
    void CloseEntrance();
    virtual void OnEnter();
    virtual void OnExit();
    virtual void OnDiscover() {}
    virtual bool RoomShouldDiscoverWhenEnterNeighbors() { return true; }

    // --- monster list ---
    // False for none or a monster already here. The model moves under the
    // room, its actor's room is set, and the room follows its death.
    virtual bool AddMonster(Monster* mon);
    // Takes a monster out: under the run controller, no room.
    virtual bool RemoveMonster(Monster* mon);
    // Swaps two models of one actor in the list.
    virtual bool ReplaceMonster(Monster* fm, Monster* to);
    virtual bool HasMonster(const Monster* mon) const;
    std::vector<Monster*> FindMonster(const std::function<bool(Monster*)>& match) const;
    void DidMonsterDead(Monster* mon);
    // The named tree event, with sender, to every member whose opposition
    // to sender equals `opposite`.
    void SendEventToBehavior(const std::string& name, MonsterController* sender, bool opposite);
    void SendEventToBehavior(const std::string& name);
    void WaitMonsters();
    void AutoMonsters();
    // Wakes the parked rewards and reports the clear to the run controller.
    void ClearRoom();
    // Calls step on the actor of each member, over a copy of the list: a
    // step may add or remove monsters.
    template <class Step>
    void ForEachActor(Step&& step) const {
        for (const engine::Ref<Monster>& mon : std::vector<engine::Ref<Monster>>(mons))
            if (MonsterController* actor = ActorOf(mon.get())) step(actor);
    }

    // --- monster queries (RoomQueries.cpp) ---
    std::vector<MonsterController*> GetValidTargetMonsters(const MonsterController* target, float distance) const;
    MonsterController* GetNearestValidTargetMonsters(const MonsterController* target, float distance) const;
    std::vector<MonsterController*> GetMonsters(MonsterControllerTypes::Stand stand, bool withRewards) const;
    std::vector<MonsterController*> GetMonstersExceptSourceInRoom(const MonsterController* source) const;
    std::vector<MonsterController*> GetOppositeMonsters(const MonsterController* target, float distance,
                                                         bool includeStealthing) const;
    // The same into found (emptied first), for callers that keep their buffer.
    void GetOppositeMonsters(const MonsterController* target, float distance, bool includeStealthing,
                             std::vector<MonsterController*>& found) const;
    std::vector<MonsterController*> GetNotOppositeMonsters(const MonsterController* target) const;
    Monster* GetNearestOppositeMonster(const Monster* target, float distance, bool includingInvisible) const;
    Monster* GetNearestOppositeMonster(const engine::Vector3& position, const Monster* target,
                                       bool includeIgnoreBullet,
                                       float distance = std::numeric_limits<float>::infinity()) const;
    std::vector<MonsterController*> GetOppositeMonstersWithBuff(int32_t buffMask,
                                                                const MonsterController* target) const;
    // The roster the nearest-member asks read (tests tell a shared reading by it).
    const RoomRoster& Roster() const { return roster_; }
    // A free cell's local position (the cell stays free); the origin without one.
    engine::Vector3 GetRandomValidPosition() const;
    engine::Vector3 GetRandomValidPositionInWorldSpace() const;
    std::vector<std::shared_ptr<Path>> GetAdjacentSquares(const std::shared_ptr<Path>& p, const engine::Vector2Int& tar,
                                                          bool flyer) const;
    static int32_t BlocksToTarget(const engine::Vector2Int& from, const engine::Vector2Int& to);
    bool CheckForCollision(const engine::Vector2Int& start, const engine::Vector2Int& end, bool flyer) const;

    // --- neutral traders ---
    virtual bool RefreshCurrentRoomNeuturalMonsters(MonsterController* except);
    virtual bool RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type type,
                                                 int32_t keySkillEffectType);
    bool RandomGoodsFreeInCurrentRoom();
    int32_t TakeInCount() const;

    // --- walls and terrain edits (RoomTerrain.cpp) ---
    bool HasGround(int32_t x, int32_t y, int32_t width, int32_t height) const;
    bool IsEdge(int32_t idx) const;
    void HideGroundAt(int32_t x, int32_t y);
    engine::GameObject* GetVoxelAt(const engine::Vector3& local) const;
    engine::GameObject* ChangeVoxel(Kind type, engine::GameObject* voxel,
                                    const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes = nullptr);
    RoomEntrance* ChangeEntrance(RoomEntrance* entrance,
                                 const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes = nullptr);
    void CreateRandomWalls(Kind type, int32_t count, bool lottery);
    Wall* GetRandomWall(bool includeUndestroyable) const;
    bool RemoveWall(Wall* wall);
    void DestroyRandomWall(int32_t count, bool includeUndestroyable);
    void DestroyRandomWall(int32_t count, int32_t damage, MonsterController* source);
    virtual void DestroyAllWall(bool includeUndestroyable, bool includeEdge);
    virtual void DestroyAllEdges();
    void DamageAllWall(MonsterController* source);
    void UpdateWallEyes();
    void LotteryWalls();
    // The cell index of a wall in `walls`, or -1.
    int32_t IndexOfWall(const Wall* wall) const;

    // --- tutorial steps (RoomGuide.cpp) ---
    const RoomSetting::Guide* CurGuide() const;
    void ToGuide(int32_t step);
    void PrevGuide() { ToGuide(guideStep - 1); }
    void NextGuide() { ToGuide(guideStep + 1); }
    const RoomSetting::Guide* LoadGuide();
    void OnGuideTrigger(Trigger trigger);
    void DelayInvokeTrigger(float time, Trigger trigger);
    void DelayEnableTrigger(float time);
    static void MissionBegin(const std::string& mission);
    static void MissionCompleted(const std::string& mission);

protected:
    static MonsterController* ActorOf(Monster* mon);
    // Sizes the per-cell lists to the generator's grid, all empty.
    void ResetTerrain();

private:
    // GetGenerator without the error line, for queries and set-up.
    RoomGenerator* GetGeneratorQuietly() const;
    void FinishBuild();
    void DrainBuildQueue();
    // A monster drawn from the lottery the generator recorded for the cell.
    Monster* GenerateMonsterAt(int32_t x, int32_t y);
    void ParentUnderRun(Monster* mon);
    bool InGrid(int32_t x, int32_t y) const;
    static void ClearGuideState();

    // Rooms in the order they asked for their build: results are consumed
    // in this order (the run controller asks in grid order), whatever order
    // the workers finish in.
    static std::deque<engine::Ref<Room>>& BuildOrder();

    std::mutex queueLock_;
    std::condition_variable workerDone_;
    int32_t inFlight_ = 0;                     // workers running for this room
    RoomGenerator* workerGenerator_ = nullptr;  // the generator a worker reads
    mutable engine::Ref<RoomGenerator> generator_;
    // The counts of generators made and of new parents when a search found none.
    struct GeneratorMiss {
        uint64_t made = 0;
        uint64_t parents = 0;
        bool operator==(const GeneratorMiss&) const = default;
    };
    mutable std::optional<GeneratorMiss> generatorMiss_;
    mutable uint64_t generatorSearches_ = 0;
    mutable RoomRoster roster_;  // the members as the nearest-member asks read them
    int32_t buildSeed_ = 0;  // the build's draws, fixed before the worker runs
    uint64_t guideListener_ = 0;
public:
    int32_t guideLoads = 0;  // counts step loads: a wait of an earlier load does nothing

private:
    bool tapWaiting_ = false;      // a Tap wait blocks triggers and has not ended
    int32_t appliedSkillStep_ = -1;  // the step whose player skill was applied
    static bool& GuideShowing();   // a step's state is on the screen
};

} // namespace game
