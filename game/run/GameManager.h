#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SeededRandom.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "game/common/SingletonComponent.h"
#include "engine/physics/Collider.h"
#include "game/data/DataManagerTypes.h"
#include "game/data/GameData.h"
#include "game/settings/GameManagerTypes.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/GameSetting.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/common/DynamicAttribute.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/data/MonsterData.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/SkillInfo.h"

namespace engine {
class CanvasGroup;
class Collider;
class ParticleSystem;
class SphereCollider;
class GameObject;
class Template;
class Transform;
} // namespace engine

namespace game {

class AudioManager;
class CameraController;
class DataManager;
class LotterySetting;
class RoomLotterySetting;
class CurveEffect;
class MonsterController;
class Room;
class MainBullet;
namespace Settings {
class AbilitySetting;
class SkillSetting;
}

// The run controller: the run's player, its save, the floor grid and the
// current room, world effects, slow motion and hit-stop.
class GameManager : public SingletonComponent<GameManager>, public GameManagerTypes {
public:
    // A world effect by name.
    struct NamedEffect {
        std::string name;
        TemplateRef effect;
    };

    // Where the player appears on entering a room.
    enum class EnterInitPos : int32_t {
        Auto = 0,
        Center = 1,
        RandomEntrance = 2,
        LeftEntrance = 3,
        TopEntrance = 4,
        RightEntrance = 5,
        DownEntrance = 6,
        RandomValidPos = 7,
    };

    // Progress of the set-up: how the save was taken, and whether the
    // first floor has been entered (later floors then skip building the player).
    struct InitArgs {
        enum class Type : int32_t { New = 0, Continue = 1, Debug = 2 };
        Type type = Type::New;
        bool done = false;
    };

    // A room with its grid cell.
    struct RoomInfo {
        RoomInfo() = default;
        RoomInfo(Room* room, int32_t x, int32_t y);
        engine::Ref<Room> room;
        int32_t x = 0;
        int32_t y = 0;
    };

    // The run's developer configuration, authored on the run controller;
    // `enable` is cleared when the controller is created.
    struct DebugConfig {
        bool enable = false;
        int32_t mode = 1;  // -1 also switches the music off
        int32_t rank = 2;
        int32_t revive = 1;
        bool fight = true;      // fight rooms start their fight on entry
        bool discover = false;  // every room shown and discovered
        bool kill = false;      // hostile actors die one second into their fight
        bool numerical = false;
        bool ultimateAbilities = false;
        int32_t level = 0;
        int32_t floor = 0;
        std::optional<std::vector<int32_t>> scene;
        int32_t seed = 0;
        std::vector<MonsterData::Monster> monsters;
        std::vector<AbilityTypes::Info> abilities;
        std::vector<GameData::Save::RunFactor> runFactors;
        AssetRef<Settings::SkillSetting> skill;
        int32_t minAttCount = 0;
        int32_t maxAttCount = 8;
        int32_t randomMonCount = 0;
        int32_t randomAbilityCount = 0;
        Settings::AbilitySetting::DropPool randomAbilityPool = static_cast<Settings::AbilitySetting::DropPool>(0);
        int32_t growMonCount = 1;
        int32_t growAbsCount = 1;

        template <class V>
        void Fields(V& v) {
            v("enable", enable);
            v("mode", mode);
            v("rank", rank);
            v("revive", revive);
            v("fight", fight);
            v("discover", discover);
            v("kill", kill);
            v("numerical", numerical);
            v("ultimateAbilities", ultimateAbilities);
            v("level", level);
            v("floor", floor);
            v("scene", scene);
            v("seed", seed);
            v("monsters", monsters);
            v("abilities", abilities);
            v("runFactors", runFactors);
            v("skill", skill);
            v("minAttCount", minAttCount);
            v("maxAttCount", maxAttCount);
            v("randomMonCount", randomMonCount);
            v("randomAbilityCount", randomAbilityCount);
            v("randomAbilityPool", randomAbilityPool);
            v("growMonCount", growMonCount);
            v("growAbsCount", growAbsCount);
        }
    };

    using RoomType = GameSettingLevelTypes::Level::Room::Type;
    using Grid = std::vector<std::vector<RoomCell>>;

    // --- grid position ---
    int32_t curX = -1, curY = -1;  // current cell; -1 when none
    int32_t preX = -1, preY = -1;  // previous cell
    // The mode the next game scene starts in.
    static inline int32_t NextGameMode = 1;
    // A skill applied to the player when the next set-up completes.
    static inline AssetRef<Settings::SkillSetting> restoreSkill;
    // A run save handed to the next game scene outside the data manager.
    static inline std::shared_ptr<GameData::Save> cache;

    // The run's player actor; actors compare with it.
    engine::Ref<MonsterController> player;
    // Until a run save is handed over: a normal run on the first floor.
    std::shared_ptr<GameData::Save> save = [] {
        auto fresh = std::make_shared<GameData::Save>();
        fresh->mode = 1;
        fresh->curLevel = 1;
        fresh->curFloor = 1;
        fresh->totalFloor = 1;
        return fresh;
    }();
    // Root of world effects.
    engine::Ref<engine::Transform> effect;
    engine::Ref<CameraController> camera;
    // Root of the run; actors taken out of a room go here.
    engine::Ref<engine::GameObject> game;
    engine::Ref<engine::GameObject> snapshotObject;
    // The player's pick-up trigger and the particle templates of the four
    // bursts; the collected ones (coinDrop, powerDrop) carry an ItemDrop.
    engine::Ref<engine::SphereCollider> playerTrigger;
    TemplateRef coinLost, coinDrop, powerLost, powerDrop;
    std::vector<NamedEffect> effects;
    DebugConfig debug;
    // While on, no actor but the player's moves.
    bool noMove = false;
    // While on, only the player's actor (or a forced shot) attacks.
    bool noAttack = false;
    // Whether harmful terrain also hurts enemies.
    DynamicStatusAttribute negativeTrapsAffectEnemies;
    std::vector<std::string> ExcludedSelectNames;
    // Abilities that ability draws skip.
    std::vector<AssetRef<Settings::AbilitySetting>> ExcludedAbilities;
    std::vector<AssetRef<Settings::AbilitySetting>> abilityDrops;
    std::vector<engine::Ref<engine::GameObject>> monsterDrops;
    // Skills lying dropped and not yet taken.
    std::vector<AssetRef<Settings::SkillSetting>> skillDrops;
    // Abilities every hostile monster of the run also gets.
    std::vector<AssetRef<Settings::AbilitySetting>> enemyExtraAbilities;
    engine::Event<> onCiphertextInterpreted;
    // Start of the current play-time stretch (game time).
    float gameStartTime = 0.0f;
    bool floorMap = false;
    DataManager* data = nullptr;
    AudioManager* audio = nullptr;

    // --- set-up and floor ---
    int32_t initingRooms = 0;
    InitArgs init;
    engine::Ref<engine::GameObject> floor;
    // The floor grid, cells[x][y].
    Grid cells;
    engine::Vector2Int sourcePoint{-1, -1};
    engine::Vector2Int targetPoint{-1, -1};
    std::optional<engine::Vector2Int> pollutedPoint;
    // Free cells while a floor is laid out, row by row from the bottom.
    std::vector<engine::Vector2Int> validRoomPositions;
    // One seeded generator per floor of the run, and the chosen candidate per level slot.
    std::vector<std::shared_ptr<engine::SeededRandom>> randoms;
    std::vector<int32_t> levelSelects;
    // Seconds of hit-stop left, counted in unscaled time.
    float timeStandStill = 0.0f;

    // --- kills and loot ---
    // One counted kill, as the data manager will record it.
    struct KilledRecord {
        int32_t id = 0;
        int32_t type = 0;
        int32_t variation = -1;
    };
    // One task record as it passed through the run (the tests read them).
    struct TaskRecord {
        std::string name;
        int32_t value = 0;
        DataManagerTypes::RecordMergeType merge = DataManagerTypes::RecordMergeType::COUNT;
        int32_t pos = 0;
        bool withAbility = false;
    };
    // A dead body's collider takes this surface.
    engine::PhysicMaterial deadMaterial;
    std::vector<KilledRecord> killedMonsters;
    std::vector<TaskRecord> taskRecords;
    // Coins and power points burst in a room this run for the player to
    // collect (the run's report and the tests read them).
    int32_t burstCoins = 0;
    int32_t burstPower = 0;

    void Update() override;
    // The run is over: what it shared among shots goes with it.
    void OnDestroy() override;

    void Awake() override;
    void Start() override;

    // --- set-up (GameManagerSetup.cpp) ---
    // Takes the run save and places the player's team; a scene without a
    // run save logs a clear error and stops the set-up there.
    void InitData();
    void InitEnemyExtraAbilities();
    // Chooses the levels, derives the per-floor generators, lays out the floor.
    void InitLevel();
    // The level choice and the per-floor generators from the run seed; the
    // master generator draws one choice per level slot, then one seed per floor.
    void InitRandoms();
    // A room's "generated" report; the last one lets the player in.
    void InitedRoom();
    void InitPlayer();
    void InitializeMonsters();
    void InitUI();
    void Inited();
    engine::Routine DelayEnterSourceRoom();
    // Run checkpoint; in a tutorial run only the callback runs.
    // A checkpoint that does not hold runs onFailed instead of callback.
    void BackupGameSave(std::function<void()> callback, std::function<void()> onFailed = {});
    int32_t checkpointsWritten = 0;  // checkpoints that reached the file
    void OnFixJoystickValueChanges(bool = false);
    void OnIndependentInteractiveButtonValueChanges(bool = false);
    const std::vector<AssetRef<Settings::AbilitySetting>>& ExtraAbilitiesOfEnemy() const { return enemyExtraAbilities; }
    // Set when the set-up could not go on (no run save); empty otherwise.
    std::string setupError;
    // Off for a scene that stands a room by hand (the main command's demo):
    // the first frame then sets nothing up.
    bool setUpOnFirstFrame = true;

    // The current floor's seeded generator: floors are counted through the
    // chosen levels' real floor counts, and a floor past them gets a
    // generator derived from the run seed, so every floor repeats with the seed.
    std::shared_ptr<engine::SeededRandom> GetCurrentRandom();
    // Index of the current floor's generator, counted through the chosen levels.
    int32_t CurrentRandomIndex() const;
    static const GameSetting::LevelSetting& GetLevelSetting(int32_t mode);
    const GameSetting::LevelSetting& GetLevelSetting() const;
    int32_t GetLevelSelectIdx(int32_t idx) const;
    std::shared_ptr<GameSetting::Level> GetLevel(int32_t idx) const;
    std::shared_ptr<GameSetting::Level> GetCurrentLevelSetting() const { return GetLevel(save->curLevel - 1); }
    int32_t GetCurrentLevelSelectIdx() const { return GetLevelSelectIdx(save->curLevel - 1); }
    // The floors of a level at the run's rank (none without ranks).
    const std::vector<AssetRef<FloorSetting>>* FloorsOf(const GameSetting::Level* level) const;
    const std::vector<AssetRef<FloorSetting>>* GetCurrentFloorSettings() const;
    std::shared_ptr<FloorSetting> GetCurrentFloorSetting() const;
    std::shared_ptr<GameSetting::Level::Boss> GetLevelBoss() const;
    std::shared_ptr<FloorSetting::Theme> GetCurrentFloorTheme() const;
    const FloorSetting::Theme& GetCurrentBasicTheme() const { return save->theme; }
    const std::vector<GameSetting::Level::Room>* GetCurrentRoomData() const;
    Grid& AllCells() { return cells; }
    std::shared_ptr<RoomLotterySetting> GetCurrentRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentChallengeRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentShopRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentSkillRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentBossRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentHiddenRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentPollutedRoomLottery() const;
    std::shared_ptr<RoomLotterySetting> GetCurrentLuckRoomLottery();
    std::shared_ptr<RoomLotterySetting> GetCurrentGrowRoomLottery();
    std::shared_ptr<RoomLotterySetting> GetCurrentMeetRoomLottery();
    std::shared_ptr<LotterySetting> GetCurrentGuideLottery() const;
    float GetGrowAbsCount();
    float GetGrowMonCount();
    // A whole count from a float one: the fraction is one draw on the floor's generator.
    int32_t DrawCount(float count);

    // --- floor layout (GameManagerFloor.cpp) ---
    void GenerateFloor(int32_t level, int32_t floorNumber, bool backup);
    // The seeded layout of the floor alone, rooms not built: a fresh grid,
    // the defined rooms or target, polluted room, source, path, branches, hidden rooms.
    void LayoutFloor(int32_t level, int32_t floorNumber);
    Grid Initialize(int32_t level, int32_t floorNumber);
    void CreateBossRoom(Grid& grid) { CreateTarget(grid, RoomType::Boss); }
    void CreateMeetRoom(Grid& grid) { CreateTarget(grid, RoomType::Meet); }
    void CreateUpStairRoom(Grid& grid) { CreateTarget(grid, RoomType::UpStair); }
    void CreatePollutedRoom(Grid& grid);
    void CreateDownStairRoom(Grid& grid);
    void CreatePathRoom(Grid& grid);
    using Path = std::vector<engine::Vector2Int>;
    // Every self-avoiding path of exactly step moves from fm to to, entering
    // no constraint cell but by the last move; depth-first, neighbours left,
    // right, down, top. At most maxPaths are kept (0: no limit).
    std::vector<Path> FindPaths(engine::Vector2Int fm, engine::Vector2Int to, int32_t step,
                                std::vector<engine::Vector2Int> constraint, size_t maxPaths = 0) const;
    // Past this many moves no floor path is looked for; more than the cells of any grid.
    static constexpr int32_t MaxPathStep = 40;
    void CreateBranchRoom(Grid& grid);
    void CreateHiddenRoom(Grid& grid);
    void ConnectRoom(engine::Vector2Int one, engine::Vector2Int another);
    std::optional<engine::Vector2Int> RandomValidRoomPosition();
    engine::Vector2Int RandomValidRoomPositionExcept(const std::vector<engine::Vector2Int>& except);
    bool RandomValidRoomPositionConnectTargetPoint(engine::Vector2Int& pos);
    bool RandomValidRoomPositionConnectMainAndExcept(const std::vector<engine::Vector2Int>& except,
                                                     engine::Vector2Int& pos);
    bool RandomValidRoomPositionConnectWith(const std::vector<engine::Vector2Int>& connectWith,
                                            engine::Vector2Int& one, engine::Vector2Int& another);
    bool RandomValidRoomPositionWithMoreConnectAndExcept(const std::vector<engine::Vector2Int>& except,
                                                         engine::Vector2Int& pos);
    void RemoveValidRoomPosition(engine::Vector2Int pos);
    static std::vector<engine::Vector2Int> Neighbors(engine::Vector2Int src, engine::Vector2Int min,
                                                     engine::Vector2Int max, bool includeLeft = true,
                                                     bool includeRight = true, bool includeDown = true,
                                                     bool includeTop = true);
    bool WithinFloor(float x, float y) const;
    void GenerateRooms(Grid& grid);
    Room* CreateRandomRoomAt(const RoomCell& cell, float x, float y);
    engine::GameObject* CreateRandomRoomOf(RoomType type);
    void DiscoverNeighbors(const RoomCell& cell);
    void DiscoverCell(RoomCell& cell);
    std::vector<RoomCell> GetNeighborCells() const;
    // The grid as text, top row first: one letter per room kind and its doors.
    std::string LayoutText() const;

    // --- run records and small services (GameManagerRecords.cpp) ---
    void KilledMonster(int32_t id, int32_t type, int32_t variation);
    void RecordTaskData(const std::string& name, int32_t value, DataManagerTypes::RecordMergeType merge,
                        int32_t pos = 0, bool withAbility = true);
    void DiscoverAbility(const std::shared_ptr<Settings::AbilitySetting>& ability);
    void RecordPlayerDamageTaken(int32_t damage);
    float GetPlayTime() const;
    void MarkAsGetFloorMap() { floorMap = true; }
    bool AlreadyGetFloorMap() const { return floorMap; }
    // A cipher configuration index drawn on the floor's generator; -1 without configurations.
    int32_t NewCiphertext();
    // False for an index off the list or one already interpreted.
    bool InterpreteCiphertext(int32_t idx);
    void GetReward(const GameData::Save::Reward& reward);
    void ClearRewards();
    void PushReviewRequest();
    void Save();
    void KillAllMonsterInCurrentRoom();
    void TestGameSaveFunc();
    void ShowAd(const std::function<void()>& callback) {
        if (callback) callback();
    }
    bool Done() const { return false; }
    // A burst of count coins (power points) at the position for the player to
    // collect: each particle that reaches the pick-up trigger gives one.
    // Nothing without a current room or a count above 0.
    void PlayCoinEffect(const engine::Vector3& position, int32_t count);
    void PlayPowerEffect(const engine::Vector3& position, int32_t count);
    // One burst of a template under the current room's effect node, 12 in
    // front of the position, its first burst of count particles; collected
    // ones take the pick-up trigger as trigger collider 0. None without a
    // current room, a template or its particle system.
    engine::ParticleSystem* PlayBurst(const TemplateRef& emitter, const engine::Vector3& position, int32_t count,
                                      bool collected);
    // None while the current cell is off the grid.
    Room* CurrentRoom() const;
    // Marks the current cell cleared when `room` is its room.
    void RoomDidClear(Room* room);

    engine::GameObject* PlayEffect(const std::string& name, const engine::Vector3& position,
                                   float randomOffset = 0.0f, bool randomRotation = false,
                                   float randomScale = 0.0f);
    engine::GameObject* PlayEffect(const std::string& name, engine::Transform* parent,
                                   const engine::Vector3& offset, float randomOffset = 0.0f,
                                   bool randomRotation = false, float randomScale = 0.0f);
    engine::GameObject* PlayEffect(const engine::Template& effectTemplate, const engine::Vector3& offset,
                                   float randomOffset = 0.0f, bool randomRotation = false,
                                   float randomScale = 0.0f);
    engine::GameObject* PlayEffect(const engine::Template& effectTemplate, engine::Transform* parent,
                                   const engine::Vector3& offset, float randomOffset = 0.0f,
                                   bool randomRotation = false, float randomScale = 0.0f);

    // A live object used as the template (a shot kept in a model), under the
    // effect root at offset plus its own local placement.
    engine::GameObject* PlayEffect(engine::GameObject* original, const engine::Vector3& offset,
                                   float randomOffset = 0.0f, bool randomRotation = false, float randomScale = 0.0f);
    // Under the current room's effect node; none without one.
    engine::GameObject* PlayEffectInRoom(const std::string& name, const engine::Vector3& position,
                                         float randomOffset = 0.0f, bool randomRotation = false,
                                         float randomScale = 0.0f);
    engine::GameObject* PlayEffectInRoom(const engine::Template& effectTemplate, const engine::Vector3& position,
                                         float randomOffset = 0.0f, bool randomRotation = false,
                                         float randomScale = 0.0f);

    // An effect flown from start to the target (it needs a CurveEffect); none when it cannot be made.
    CurveEffect* PlayCurveEffect(const engine::Template& effectTemplate, const engine::Vector3& start,
                                 engine::Transform* target);
    // The same with the first named effect of that name; none without one.
    CurveEffect* PlayCurveEffect(const std::string& name, const engine::Vector3& start, engine::Transform* target);


    // --- actor queries and run services the skill engine uses (GameManagerWorld.cpp) ---
    // Live members of every room of the floor with that stand, row by row.
    std::vector<MonsterController*> GetMonstersInFloor(MonsterControllerTypes::Stand stand, bool withRewards) const;
    std::vector<MonsterController*> GetOppositeMonstersInRoom(const MonsterController* target, float distance,
                                                              bool includeStealthing) const;
    void GetOppositeMonstersInRoom(const MonsterController* target, float distance, bool includeStealthing,
                                   std::vector<MonsterController*>& found) const;
    std::vector<MonsterController*> GetMonstersExceptSourceInRoom(const MonsterController* source) const;
    // Up to count of the current room's opposite monsters within distance,
    // the rest dropped one by one with the engine's random source.
    std::vector<MonsterController*> GetRandomOppositeMonsterInRoom(const MonsterController* target, int32_t count,
                                                                   float distance) const;
    // Cells holding a room whose kind is in types.
    std::vector<RoomCell> GetRoomsOfType(const std::vector<GameSettingLevelTypes::Level::Room::Type>& types,
                                         bool includeCurrent = true, bool includeDiscover = true) const;
    // The level setting's damage curve at the run's total floor, rounded down.
    int32_t GetLevelDamage() const;
    // The level setting's cooldown curve at the run's total floor: what tree cooldowns are multiplied by.
    float GetLevelCooldownFactor() const;
    // Coins and power that leave the player (not collected).
    void PlayLostCoinEffect(const engine::Vector3& position, int32_t count);
    void PlayLostPowerEffect(const engine::Vector3& position, int32_t count);
    int32_t lostCoins = 0;
    int32_t lostPower = 0;  // stored bullets shown lost this run

    // --- entering rooms (GameManagerNavigation.cpp) ---
    // The move itself: refused (false, nothing changed) for the current cell
    // without force, a player with no live fighting monster, a cell off the
    // grid, an empty grid, a cell without a room or a room not yet built.
    // A scene without a player actor (a room demo) is not refused for it.
    bool EnterRoom(int32_t x, int32_t y, EnterInitPos initPos = EnterInitPos::Auto, bool force = false);
    bool EnterRoom(const engine::Vector2Int& cell, bool force) {
        return EnterRoom(cell.x, cell.y, EnterInitPos::Auto, force);
    }
    // The floor's first entry: the player shown, the source cell entered with force.
    bool EnterSourceRoom();
    bool EnterTargetRoom();
    bool BackToPrevRoom();
    // Every cell with a room becomes discovered; whether any changed.
    bool Discover() { return DiscoverAllRooms(); }
    Room* SourceRoom() const;
    // The kind of the cell; None off the grid.
    RoomType GetTypeOfRoomAt(const engine::Vector2Int& position) const;

    bool RefreshCurrentRoomNeuturalMonsters(MonsterController* except);
    bool RandomGoodsFreeInCurrentRoom();
    bool RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type type,
                                         int32_t keySkillEffectType);
    // The room of a grid cell; none off the grid or for a cell without one.
    Room* RoomAt(int32_t x, int32_t y) const;
    // The cells behind the doors of a cell that hold a room.
    std::vector<RoomCell> GetNeighborCells(const engine::Vector2Int& cell) const;
    // A tutorial trigger for the current room.
    void InvokeGuideTrigger(RoomSetting::Guide::Transition::Trigger trigger);
    // Drops counted per name over the run (the skill drop effect's "all dropped" reads them).
    int32_t GetDropsCount(const std::string& name) const;
    void CountDrops(const std::string& name);
    std::map<std::string, int32_t> drops;
    // Shot templates that skills fire, kept live and inactive under the run
    // once per template asset (the shot pools need a live template object).
    MainBullet* TemplateShot(const engine::Template& asset);
    std::map<const engine::Template*, engine::Ref<MainBullet>> templateShots;
    // Hands an analytics event to the data manager, which sends it later;
    // nothing while the run has no data manager.
    void SendTEvent(const std::string& name, const std::map<std::string, std::string>& data);

    // --- game time, explosions and floor queries (GameManagerTime.cpp) ---
    // Global hit-stop for GameSetting.globalHardStandStillFactor x strength
    // seconds of real time; its end gives back the scale in force (a pause
    // or resume asked for meanwhile waits for that end).
    void StandStill(float strength);
    // Slow motion through the camera's animation, speed clamped to 0.1 .. 5.
    void SlowDown(float speed = 1.0f);
    void LongTimeSlowDown() { SlowDown(0.5f); }
    void ResetTime();
    // Game time stands still until ResumeTime.
    void PauseTime();
    void ResumeTime(bool instant = false);
    // The hit-stop count-down, then the run's timed events.
    void TickTime();
    void QueryCircle(float x, float y, float radius, const QueryHandler& handler) const;
    // The "Explosion" effect scaled by radius / 20, then damage (and a push
    // away from source) for every monster opposite to source in the circle.
    void CauseExplosion(MonsterController* source, const engine::Vector3& pos, float radius, int32_t damage,
                        float force);
    // Discovered and explored cells with a room.
    std::vector<RoomCell> GetSafeRooms(bool includeCurrent = true) const;
    // A run sent to the background writes its checkpoint first (the phone
    // may end it there); a normal run in battle then opens the pause panel.
    void OnApplicationPause(bool pause) override;
    // The pause panel's sound switch: the level's track back, or silence.
    void OnSoundValueChanges(bool value);

    // --- floors, levels and the run's end (GameManagerRunEnd.cpp) ---
    // Leaves the floor: the team vanishes and DoNextFloor runs. A second call
    // before the next floor is laid out is refused (false), so one floor is
    // never left twice.
    bool NextFloor(bool backup = true);
    engine::Routine DoNextFloor(bool backup);
    // Floors left this run (each NextFloor that started).
    int32_t floorsLeft = 0;
    void GameClear(int32_t clear);
    // The run is lost; finial forbids a revive.
    void GameOver(bool finial);
    int32_t gameOvers = 0;
    using FinishGameCallback = std::function<void(std::shared_ptr<DataManagerTypes::FinishGameResp>)>;
    void GameDone(FinishGameCallback callback);
    void ReviveAdGame(const std::function<void()>& callback = nullptr);
    void ReviveMedalGame(const std::function<void()>& callback = nullptr);
    // A revive is spent only once it is paid for: a refused ad, a failed
    // payment or a failed checkpoint keeps it.
    void ReviveGame(bool ad, const std::function<void()>& callback = nullptr);
    void OnRevive();
    void IncReviveTimes(int32_t count = 1) { save->reviveTimes += count; }
    bool GameCanRevivie() const { return save->reviveTimes > 0; }
    bool IsLastLevel() const { return save->curLevel == static_cast<int32_t>(GetLevelSetting().levels.size()); }
    void OnExitClick();
    void ExitGameWithoutAD() { OnExitClick(); }
    void OnEndingClick();
    void OnRestartClick() { StartNewGame(save->mode); }
    void StartNewGame(int32_t mode);
    void ClaimGameSave(bool force, const std::function<void()>& callback = nullptr);
    void ForceShutDownToScene(int32_t sceneidx);
    engine::Routine DoDispose();
    // Restarts from the stored checkpoint with a new seed, the skill kept
    // to be applied when the new set-up completes.
    void RestoreToSourceRoomAndResetRandomSeed(const AssetRef<Settings::SkillSetting>& skill);
    engine::Routine AutoNextFloor();
    std::vector<int32_t> GetRecordData(const std::string& name) const;

    // --- moves through doors and delayed moves (GameManagerNavigation.cpp) ---
    // Through a door: with the player's "EnterWrongRoom" chance (per mille,
    // engine random) any cell with a door on the pos side but an up-stair,
    // entered with force; else (x, y).
    bool EnterEntrance(int32_t x, int32_t y, EnterInitPos pos);
    bool EnterLeftRoom() { return EnterEntrance(curX - 1, curY, EnterInitPos::RightEntrance); }
    bool EnterTopRoom() { return EnterEntrance(curX, curY + 1, EnterInitPos::DownEntrance); }
    bool EnterRightRoom() { return EnterEntrance(curX + 1, curY, EnterInitPos::LeftEntrance); }
    bool EnterDownRoom() { return EnterEntrance(curX, curY - 1, EnterInitPos::TopEntrance); }
    // The player's team vanishes at the end of the frame and, a real second
    // later, reappears entering (x, y); false off the grid or with a dead player.
    bool EnterRoomWithDelay(int32_t x, int32_t y);
    bool EnterPreviousRoom();
    bool EnterNearbyRandomUnexploredRoom() { return EnterPreviousRoom(); }
    // The first cell of that kind (x outer, y inner), entered with delay.
    bool EnterRoomOfType(RoomType type);
    engine::Routine DoEnterRoom(int32_t x, int32_t y);
    Room* PreviousRoom() const { return preX < 0 || preY < 0 ? nullptr : RoomAt(preX, preY); }
    Room* TopRoom() const { return RoomAt(curX, curY + 1); }
    Room* DownRoom() const { return RoomAt(curX, curY - 1); }
    Room* LeftRoom() const { return RoomAt(curX - 1, curY); }
    Room* RightRoom() const { return RoomAt(curX + 1, curY); }
    // Copies of the cells holding a room that pass, row by row from y = 0, x rightward.
    std::vector<RoomCell> GetRooms(const std::function<bool(const RoomCell&)>& predicate) const;
    // Discovers the cell; false off the grid or when it already was.
    bool DiscoverRoom(const engine::Vector2Int& position);
    bool DiscoverAllRooms();

    // --- what the camera's cut-scenes hide and show again ---
    // The in-run interface's canvas groups.
    std::vector<engine::Ref<engine::CanvasGroup>> canvases;

    // --- what the lotteries read and keep of the run (GameManagerLottery.cpp) ---
    // Sum of the run's lottery bonuses and global tags named tag.
    int32_t GetGlobalTagSum(const std::string& tag) const;
    bool HasGlobalTag(const std::string& tag) const;

private:
    // The current cell of the floor grid; none while it is off the grid.
    const RoomCell* CurrentCell() const;
    RoomCell* CurrentCell() { return const_cast<RoomCell*>(std::as_const(*this).CurrentCell()); }
    const engine::Template* FindEffect(const std::string& name) const;
    void CreateTarget(Grid& grid, RoomType type);
    // One of the candidates drawn on the floor's generator and taken off the free list.
    engine::Vector2Int TakeDrawn(const std::vector<engine::Vector2Int>& candidates);
    bool IsOccupied(engine::Vector2Int pos) const;
    bool IsInside(engine::Vector2Int pos) const {
        return pos.x >= 0 && pos.y >= 0 && pos.x < static_cast<int>(cells.size()) &&
               pos.y < static_cast<int>(cells[static_cast<size_t>(pos.x)].size());
    }
    RoomCell& CellAt(engine::Vector2Int pos) { return cells[static_cast<size_t>(pos.x)][static_cast<size_t>(pos.y)]; }
    // Counts draws on one of the floor's count lists.
    int32_t CountDraw(const std::vector<int32_t>& weights);
    // The generator beyond the chosen levels' floors, derived from the seed.
    std::map<int32_t, std::shared_ptr<engine::SeededRandom>> extraRandoms_;
    // Set by NextFloor until the next floor is laid out.
    bool leavingFloor_ = false;
    // The time scale a running hit-stop hides, given back at its end.
    float scaleUnderStandStill_ = 1.0f;
    bool standingStill_ = false;
    void EndStandStill();
    void SetTimeScale(float scale);
    // The stretch of play since the last bank goes into the run save.
    void BankPlayTime();
    void StartNextLevel(bool backup);
    void WriteLevelRecords(int32_t level, float playTime);
    void ShowResult(bool canRevive, int32_t clear);
    // The team stops and vanishes (a move or the floor's end).
    void HidePlayerTeam();
};

} // namespace game
