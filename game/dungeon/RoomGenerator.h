#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "game/common/EnumTraits.h"
#include "game/dungeon/Noise.h"
#include "game/dungeon/RoomData.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/VoxelSetting.h"

namespace engine {
class GameObject;
class JsonReader;
}

namespace game {

class MonsterLotterySetting;

// Turns a room's authored layout and a procedural fill into its terrain
// plan. GenerateRoomData runs on a worker thread: it reads only this
// component's fields and the layout asset and writes the new grids and
// monsterLotteryMaps, which the main thread reads after the hand-off.
class RoomGenerator : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    ENGINE_ENUM(DrawMode, int32_t, Names, ColourMap = 0, NoiseMap = 1, FalloffMap = 2, RoadMap = 3);

    // One band of the fill: cells whose height reaches `height` get `voxel`.
    struct TerrainType {
        std::string name;
        VoxelSetting::VoxelType voxel = VoxelSetting::VoxelType::None;
        float height = 0.0f;
        engine::Color colour;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("voxel", voxel);
            v("height", height);
            v("colour", colour);
        }
    };

    // Lottery per monster and clear-reward cell, keyed by the cell (x, y).
    using MonsterLotteryMap = std::map<std::pair<float, float>, std::shared_ptr<MonsterLotterySetting>>;

    RoomGenerator() { made_.fetch_add(1, std::memory_order_relaxed); }
    // Counts the generators ever made, so a room that found none below it
    // can tell that none has been made since.
    static uint64_t Made() { return made_.load(std::memory_order_relaxed); }

    DrawMode drawMode = DrawMode::ColourMap;
    Noise::NormalizeMode normalizeMode = Noise::NormalizeMode::Local;
    int32_t width = 10;
    int32_t height = 10;
    int32_t editorPreviewLOD = 0;
    float noiseScale = 0.0f;
    int32_t octaves = 0;
    float persistance = 0.0f;
    float lacunarity = 0.0f;
    // The noise never comes from the run's seeded generators: a floor built
    // again from the same run seed may get a different fill.
    int32_t seed = DrawSeed();
    engine::Vector2 offset;
    bool toLeft = false;
    bool toTop = false;
    bool toRight = false;
    bool toDown = false;
    bool useEditor = false;
    bool useNoise = false;
    bool useFalloff = false;
    bool useRoad = false;
    bool autoUpdate = false;
    std::vector<TerrainType> regions;  // ascending heights
    MonsterLotteryMap monsterLotteryMaps;

    template <class V>
    void Fields(V& v) {
        v("drawMode", drawMode);
        v("normalizeMode", normalizeMode);
        v("width", width);
        v("height", height);
        v("editorPreviewLOD", editorPreviewLOD);
        v("noiseScale", noiseScale);
        v("octaves", octaves);
        v("persistance", persistance);
        v("lacunarity", lacunarity);
        v("offset", offset);
        v("toLeft", toLeft);
        v("toTop", toTop);
        v("toRight", toRight);
        v("toDown", toDown);
        v("useEditor", useEditor);
        v("useNoise", useNoise);
        v("useFalloff", useFalloff);
        v("useRoad", useRoad);
        v("autoUpdate", autoUpdate);
        v("regions", regions);
    }

    // `room` is the layout text (none or empty for no layout); `variety`
    // and `settings` may be none. Throws std::runtime_error for a layout
    // that cannot be parsed (a cell that is no integer, a layer mark that is
    // no digit): the room build reports it as the room's failure.
    RoomData GenerateRoomData(const std::string* room, const RoomSetting::Variety* variety,
                              const RoomSetting* settings);
    void LoadEditorMap(RoomGrid<VoxelSetting::VoxelType>& editorMap, const std::string& room,
                       const RoomSetting::Variety* variety, const RoomSetting* settings);
    // The layout grid [width, height, 2] of a layout text alone (no variant,
    // no lotteries), read as LoadEditorMap reads it; throws as it does.
    static RoomGrid<VoxelSetting::VoxelType> ReadLayout(const std::string& room, int32_t width, int32_t height);
    // The authored size and fill within what a room can build.
    void OnAfterRead(engine::JsonReader& reader);
    void GenerateFillMap(RoomGrid<VoxelSetting::VoxelType>& fillMap, bool useNoise, bool useFalloff,
                         bool useRoad) const;
    static void GenerateFalloffMap(RoomGrid<float>& map, int32_t width, int32_t height);
    static void GenerateRoadMap(RoomGrid<float>& map, int32_t width, int32_t height, bool toLeft, bool toTop,
                                bool toRight, bool toDown);
    // The falloff curve: 0 at the centre, 1 on the border ring.
    static float Evaluate(float value);
    // Editor tile index + 1 to the terrain kind; None outside 1..19.
    static VoxelSetting::VoxelType MapEditorTileIndexToVoxelType(int32_t index);

    // Authoring preview: the road or falloff map on the scene's room display.
    void DrawMapInEditor();

    // The lottery recorded for a cell, or none.
    std::shared_ptr<MonsterLotterySetting> LotteryAt(int32_t x, int32_t y) const;

private:
    static inline std::atomic<uint64_t> made_{0};
    static int32_t DrawSeed();
    // LoadEditorMap's reading; lotteries, when given, receive the layers' lotteries.
    static void ReadEditorMap(RoomGrid<VoxelSetting::VoxelType>& editorMap, const std::string& room,
                              const RoomSetting::Variety* variety, const RoomSetting* settings,
                              MonsterLotteryMap* lotteries);
    static void SetLottery(int32_t x, int32_t y, VoxelSetting::VoxelType kind, const RoomSetting* settings,
                           int32_t layer, MonsterLotteryMap* lotteries);
    void OnParticleCollision(engine::GameObject* other);
};

} // namespace game
