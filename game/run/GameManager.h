#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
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
#include "game/actors/MonsterControllerTypes.h"

namespace engine {
class Collider;
class GameObject;
class Template;
class Transform;
} // namespace engine

namespace game {

class CameraController;
class CurveEffect;
class MonsterController;
class Room;
class MainBullet;
namespace Settings {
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

    // The run's developer configuration, authored on the run controller.
    struct DebugConfig {
        bool enable = false;
        int32_t mode = 1;
        bool fight = true;      // fight rooms start their fight on entry
        bool discover = false;  // every room shown and discovered
        bool kill = false;      // hostile actors die one second into their fight
        bool numerical = false;

        template <class V>
        void Fields(V& v) {
            v("enable", enable);
            v("mode", mode);
            v("fight", fight);
            v("discover", discover);
            v("kill", kill);
            v("numerical", numerical);
        }
    };


    // The run's player actor; actors compare with it.
    engine::Ref<MonsterController> player;
    // Until a run save is handed over: a normal run on the first floor.
    std::shared_ptr<GameData::Save> save = [] {
        auto fresh = std::make_shared<GameData::Save>();
        fresh->mode = 1;
        fresh->curLevel = 1;
        fresh->totalFloor = 1;
        return fresh;
    }();
    // Root of world effects.
    engine::Ref<engine::Transform> effect;
    engine::Ref<CameraController> camera;
    std::vector<NamedEffect> effects;
    DebugConfig debug;
    // While on, no actor but the player's moves.
    bool noMove = false;
    // While on, only the player's actor (or a forced shot) attacks.
    bool noAttack = false;
    // The current floor of the level, counted from 1.
    int32_t curFloor = 1;
    // One seeded generator per floor of the run.
    std::vector<std::shared_ptr<engine::SeededRandom>> randoms;
    // The floor grid, map[x][y], and the current cell.
    std::vector<std::vector<RoomCell>> map;
    engine::Vector2Int current{-1, -1};
    // Seconds of hit-stop left, counted in unscaled time.
    float timeStandStill = 0.0f;

    // --- kills and loot ---
    // One counted kill, as the data manager will record it.
    struct KilledRecord {
        int32_t id = 0;
        int32_t type = 0;
        int32_t variation = -1;
    };
    // One task record waiting for the data manager.
    struct TaskRecord {
        std::string name;
        int32_t value = 0;
        DataManagerTypes::RecordMergeType merge = DataManagerTypes::RecordMergeType::COUNT;
        int32_t pos = 0;
        bool withAbility = false;
    };
    // The cell of the floor's target room: a boss dying there plays its entrance sequence.
    engine::Vector2Int targetPoint{-1, -1};
    // A dead body's collider takes this surface.
    engine::PhysicMaterial deadMaterial;
    std::vector<KilledRecord> killedMonsters;
    std::vector<TaskRecord> taskRecords;
    // Coins and power points burst this run and not yet collected.
    int32_t burstCoins = 0;
    int32_t burstPower = 0;

    // Counts a kill of species id at rank type (and colour variation).
    void KilledMonster(int32_t id, int32_t type, int32_t variation);
    void RecordTaskData(const std::string& name, int32_t value, DataManagerTypes::RecordMergeType merge,
                        int32_t pos, bool withAbility);
    // A burst of count coins (power points) at the position for the player to collect.
    void PlayCoinEffect(const engine::Vector3& position, int32_t count);
    void PlayPowerEffect(const engine::Vector3& position, int32_t count);

    void Update() override;
    // The run is over: what it shared among shots goes with it.
    void OnDestroy() override;

    // The current floor's generator; every draw advances its sequence. A
    // missing one is replaced by a fresh generator from the engine's random.
    std::shared_ptr<engine::SeededRandom> GetCurrentRandom();
    const GameSetting::LevelSetting& GetLevelSetting() const;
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

    void SlowDown(float speed);
    void LongTimeSlowDown() { SlowDown(0.5f); }
    // Global hit-stop for GameSetting.globalHardStandStillFactor x strength seconds.
    void StandStill(float strength);
    void QueryCircle(float x, float y, float radius, const QueryHandler& handler) const;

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

    // --- room navigation and floors, least forms that the run's issues grow ---
    // The cell the player was in before the current one; off the grid for none.
    engine::Vector2Int previous{-1, -1};
    // The player enters the room of the cell; false off the grid or without a room.
    bool EnterRoom(const engine::Vector2Int& cell, bool force);
    bool BackToPrevRoom();
    // Every cell with a room becomes discovered; whether any changed.
    bool Discover();
    // The run leaves the floor with a checkpoint.
    void NextFloor();
    int32_t floorsLeft = 0;
    void IncReviveTimes(int32_t count);
    // Restarts from the source room with a new seed, the skill kept to be claimed.
    void RestoreToSourceRoomAndResetRandomSeed(const AssetRef<Settings::SkillSetting>& skill);
    AssetRef<Settings::SkillSetting> restoredSkill;
    int32_t restores = 0;
    bool RefreshCurrentRoomNeuturalMonsters(MonsterController* except);
    bool RandomGoodsFreeInCurrentRoom();
    bool RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type type,
                                         int32_t keySkillEffectType);
    // The room of a grid cell; none off the grid or for a cell without one.
    Room* RoomAt(int32_t x, int32_t y) const;
    // The cells behind the doors of a cell that hold a room.
    std::vector<RoomCell> GetNeighborCells(const engine::Vector2Int& cell) const;
    // The run's basic terrain theme (the run save's) and the current floor's (none yet).
    const FloorSetting::Theme* GetCurrentBasicTheme() const;
    const FloorSetting::Theme* GetCurrentFloorTheme() const;
    // Harmful terrain also hurts enemies while on; the event gets (to, from).
    bool negativeTrapsAffectEnemies = false;
    engine::Event<bool, bool> onNegativeTrapsAffectEnemiesChanges;
    void SetNegativeTrapsAffectEnemies(bool value);
    // A tutorial trigger for the current room.
    void InvokeGuideTrigger(RoomSetting::Guide::Transition::Trigger trigger);
    // Game time stands still until ResumeTime.
    void PauseTime();
    void ResumeTime(bool instant);
    // Drops counted per name over the run.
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
    // The run ends: the result screen opens (with a revive offer when revives are left).
    void GameOver(bool win);
    int32_t gameOvers = 0;
    void RecordPlayerDamageTaken(int32_t damage) { playerDamageTaken += std::max(damage, 0); }
    int32_t playerDamageTaken = 0;

private:
    // The current cell of the floor grid; none while it is off the grid.
    const RoomCell* CurrentCell() const;
    RoomCell* CurrentCell() { return const_cast<RoomCell*>(std::as_const(*this).CurrentCell()); }
    const engine::Template* FindEffect(const std::string& name) const;
    void ResumeTime();
};

} // namespace game
