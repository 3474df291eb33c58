#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SeededRandom.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "game/common/SingletonComponent.h"
#include "engine/physics/Collider.h"
#include "game/data/DataManagerTypes.h"
#include "game/data/GameData.h"
#include "game/settings/GameManagerTypes.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Collider;
class GameObject;
class Template;
class Transform;
} // namespace engine

namespace game {

class CameraController;
class MonsterController;
class Room;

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

    void SlowDown(float speed);
    void LongTimeSlowDown() { SlowDown(0.5f); }
    // Global hit-stop for GameSetting.globalHardStandStillFactor x strength seconds.
    void StandStill(float strength);
    void QueryCircle(float x, float y, float radius, const QueryHandler& handler) const;
    // Hands an analytics event to the data manager, which sends it later;
    // nothing while the run has no data manager.
    void SendTEvent(const std::string& name, const std::map<std::string, std::string>& data);

private:
    // The current cell of the floor grid; none while it is off the grid.
    const RoomCell* CurrentCell() const;
    RoomCell* CurrentCell() { return const_cast<RoomCell*>(std::as_const(*this).CurrentCell()); }
    const engine::Template* FindEffect(const std::string& name) const;
    void ResumeTime();
};

} // namespace game
