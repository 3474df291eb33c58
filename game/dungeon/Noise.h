#pragma once
#include <cstdint>

#include "engine/io/EnumList.h"
#include "engine/math/Vector2.h"
#include "game/dungeon/RoomData.h"

namespace game {

// Octave noise heights for the room fill, from their own seeded generator
// (never the engine's shared random source, since it runs on workers).
class Noise {
public:
    ENGINE_ENUM(NormalizeMode, int32_t, Names, Local = 0, Global = 1);

    Noise() = delete;
    static void GenerateNoiseMap(RoomGrid<float>& noiseMap, int32_t mapWidth, int32_t mapHeight, int32_t seed, float scale,
                                 int32_t octaves, float persistance, float lacunarity, const engine::Vector2& offset,
                                 NormalizeMode normalizeMode);
};

} // namespace game
